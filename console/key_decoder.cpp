#include "console/key_decoder.h"

#include <algorithm>
#include <optional>

#include "console/cp437.h"
#include "console/key_table.h"

namespace kova {
namespace {

constexpr char kEsc = '\x1b';

// What the bytes at the front of the pending input make.
struct Decoded {
  enum Kind { kPartial, kKey, kDrop };
  Kind kind = kPartial;
  std::size_t length = 0;  // bytes it takes; the rest is decoded again
  KeyEvent event{};
  const ExpandedSequence* sequence = nullptr;  // the table row it matched, if any
};

Decoded partialInput() {
  return Decoded{};
}
Decoded keyOf(std::size_t length, KeyEvent event) {
  return {Decoded::kKey, length, std::move(event)};
}
Decoded dropOf(std::size_t length) {
  return {Decoded::kDrop, length, {}};
}
Decoded keyOrDrop(std::size_t length, std::optional<KeyEvent> event) {
  return event ? keyOf(length, std::move(*event)) : dropOf(length);
}

// ECMA-48 byte classes of a control sequence. Parameter and intermediate
// bytes (0x20-0x3F) are taken in any order, so that no byte of a malformed
// sequence comes out as a typed character.
bool isInside(unsigned char c) {
  return c >= 0x20 && c <= 0x3F;
}
bool isFinal(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

unsigned char byteAt(std::string_view p, std::size_t i) {
  return static_cast<unsigned char>(p[i]);
}

// One UTF-8 character at the front of `s` (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF).
struct Utf8Char {
  bool partial = false;
  std::size_t length = 1;             // bytes taken; a bad byte is not taken
  std::optional<char32_t> codePoint;  // none: invalid, dropped
};

Utf8Char decodeUtf8(std::string_view s) {
  const unsigned char lead = byteAt(s, 0);
  std::size_t continuation = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
  if (lead < 0x80) return {false, 1, lead};
  if (lead < 0xC2) return {};
  if (lead < 0xE0) {
    continuation = 1;
    cp = lead & 0x1F;
  } else if (lead < 0xF0) {
    continuation = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead < 0xF5) {
    continuation = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {};
  }
  for (std::size_t i = 1; i <= continuation; ++i) {
    if (i >= s.size()) return {true, 0, std::nullopt};
    const unsigned char c = byteAt(s, i);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return {false, i, std::nullopt};
    cp = (cp << 6) | (c & 0x3F);
  }
  return {false, continuation + 1, cp};
}

// A typed character beyond ASCII: its code page 437 code. Characters whose
// code is a control code (the glyphs of codes 1-31) are dropped, so that no
// pasted glyph acts as Enter or Esc.
std::optional<KeyEvent> cp437Key(char32_t codePoint) {
  const std::optional<std::uint8_t> code = cp437FromUnicode(codePoint);
  if (!code || *code < 0x20) return std::nullopt;
  return charKey(static_cast<char>(*code));
}

// Input that does not start with ESC.
Decoded decodeText(std::string_view p, bool utf8) {
  const unsigned char first = byteAt(p, 0);
  if (first < 0x80) return keyOf(1, byteKeyEvent(first));
  if (!utf8) return keyOf(1, charKey(static_cast<char>(first)));
  const Utf8Char u = decodeUtf8(p);
  if (u.partial) return partialInput();
  return u.codePoint ? keyOrDrop(u.length, cp437Key(*u.codePoint)) : dropOf(u.length);
}

// A sequence of the table that is, or may become, the pending input.
std::optional<Decoded> matchTable(std::string_view p) {
  const auto& rows = expandedKeySequences();
  const auto it = std::lower_bound(rows.begin(), rows.end(), p,
                                   [](const ExpandedSequence& row, std::string_view bytes) {
                                     return std::string_view(row.bytes) < bytes;
                                   });
  if (it == rows.end() || !std::string_view(it->bytes).starts_with(p)) return std::nullopt;
  if (it->bytes.size() > p.size()) return partialInput();
  Decoded front = keyOf(p.size(), pcKeyEvent(it->key, it->modifiers));
  front.sequence = &*it;
  return front;
}

// ESC [ or ESC O not in the table: taken up to its final byte and dropped. A
// byte that cannot belong to a sequence ends it early and is decoded again;
// right after the ESC [ or ESC O that makes them Alt-[ or Alt-O.
Decoded decodeControlSequence(std::string_view p) {
  std::size_t i = 2;
  while (i < p.size() && isInside(byteAt(p, i))) ++i;
  if (i == p.size()) return partialInput();
  if (isFinal(byteAt(p, i))) return dropOf(i + 1);
  if (i == 2) return keyOrDrop(2, altKeyEvent(byteAt(p, 1)));
  return dropOf(i);
}

// The Linux console's ESC [ [ x, always four bytes.
Decoded decodeLinuxFunctionKey(std::string_view p) {
  if (p.size() == 3) return partialInput();
  return dropOf(isFinal(byteAt(p, 3)) ? 4 : 3);
}

// ESC and one key: Alt with it. A character beyond ASCII has no Alt code;
// it is taken whole and dropped.
Decoded decodeAlt(std::string_view p, bool utf8) {
  const unsigned char key = byteAt(p, 1);
  if (key < 0x80) return keyOrDrop(2, altKeyEvent(key));
  if (!utf8) return dropOf(2);
  const Utf8Char u = decodeUtf8(p.substr(1));
  return u.partial ? partialInput() : dropOf(1 + u.length);
}

Decoded decodeFront(std::string_view p, bool utf8);

// ESC ESC: an ESC before a sequence or key adds Alt to it (rxvt, xterm's
// metaSendsEscape). A third ESC makes the first a lone Esc.
Decoded decodeMeta(std::string_view p, bool utf8) {
  if (p.size() > 2 && p[2] == kEsc) return keyOf(1, charKey(kEsc));
  Decoded inner = decodeFront(p.substr(1), utf8);
  if (inner.kind == Decoded::kPartial) return inner;
  inner.length += 1;
  if (inner.sequence)
    inner.event = pcKeyEvent(inner.sequence->key, inner.sequence->modifiers | kAlt);
  return inner;
}

Decoded decodeFront(std::string_view p, bool utf8) {
  if (p[0] != kEsc) return decodeText(p, utf8);
  if (p.size() == 1) return partialInput();
  if (p[1] == kEsc) return decodeMeta(p, utf8);
  if (std::optional<Decoded> known = matchTable(p)) return *known;
  if (p[1] == '[' && p.size() > 2 && p[2] == '[') return decodeLinuxFunctionKey(p);
  if (p[1] == '[' || p[1] == 'O') return decodeControlSequence(p);
  return decodeAlt(p, utf8);
}

// A partial input that waited kEscapeWaitMs: a lone ESC is the Esc key (two
// of them two Esc keys), ESC [ and ESC O are Alt-[ and Alt-O, anything longer
// is an unfinished sequence and dropped.
Decoded resolveTimedOut(std::string_view p) {
  if (p[0] == kEsc && p.size() <= 2) {
    if (p.size() == 1 || p[1] == kEsc) return keyOf(1, charKey(kEsc));
    return keyOrDrop(2, altKeyEvent(byteAt(p, 1)));
  }
  return dropOf(p.size());
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyEvent>& out) {
  // One byte at a time, so a sequence split across reads decodes as if read whole.
  for (const char byte : bytes) {
    if (pending_.empty()) pendingSince_ = nowMs;
    pending_.push_back(byte);
    if (resolve(out, false) && !pending_.empty()) pendingSince_ = nowMs;
  }
}

void KeyDecoder::elapse(std::int64_t nowMs, std::vector<KeyEvent>& out) {
  if (!pending_.empty() && nowMs - pendingSince_ >= kEscapeWaitMs) resolve(out, true);
}

int KeyDecoder::msUntilTimeout(std::int64_t nowMs) const {
  if (pending_.empty()) return -1;
  const std::int64_t left = pendingSince_ + kEscapeWaitMs - nowMs;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kEscapeWaitMs));
}

bool KeyDecoder::resolve(std::vector<KeyEvent>& out, bool timedOut) {
  bool consumed = false;
  while (!pending_.empty()) {
    Decoded front = decodeFront(pending_, utf8_);
    if (front.kind == Decoded::kPartial) {
      if (!timedOut) break;
      front = resolveTimedOut(pending_);
    }
    if (front.kind == Decoded::kKey) out.push_back(std::move(front.event));
    pending_.erase(0, front.length);
    consumed = true;
  }
  return consumed;
}

}  // namespace kova
