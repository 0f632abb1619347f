/*
 * Rewrites bytes as visible text for messages. printableBytes() holds the escaping rules, and the
 * other two functions call it, so a change there shows in all three.
 */
#include "unit/printable_bytes.h"

namespace kova {

std::string printableBytes(std::string_view bytes, std::size_t limit) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes.substr(0, limit)) {
    // Unsigned, since a char may be negative: the byte E9 must give indexes 14 and 9 below, for
    // "\xE9".
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\r':
        text += "\\r";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '"':
        text += "\\\"";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7F) {
          text += c;
        } else {
          text += "\\x";
          text += kHex[byte >> 4];
          text += kHex[byte & 0x0F];
        }
    }
  }
  return text;
}

std::string withoutControls(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are no controls here, which leaves UTF-8 sequences whole.
    const bool control = (byte < 0x20 && c != '\n') || byte == 0x7F;
    shown += control ? printableBytes(std::string_view(&c, 1), 1) : std::string(1, c);
  }
  return shown;
}

std::string quotedArgument(std::string_view text) {
  std::string quoted = "'" + printableBytes(text, kShownArgumentBytes) + "'";
  // The raw length counts, not the escaped one: 80 line feeds take 160 characters and are still
  // not cut.
  if (text.size() > kShownArgumentBytes) {
    quoted += "... (" + std::to_string(text.size()) + " bytes)";
  }
  return quoted;
}

}  // namespace kova
