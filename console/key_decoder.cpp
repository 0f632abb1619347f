#include "console/key_decoder.h"

#include <algorithm>
#include <optional>

#include "console/cp437.h"
#include "console/key_table.h"

namespace kova {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kStC1 = 0x9C;  // ST as a C1 control
constexpr unsigned char kBackslash = '\\';

// ECMA-48 byte classes of a control sequence. Parameter and intermediate
// bytes (0x20-0x3F) are taken in any order, so that no byte of a malformed
// sequence comes out as a typed character.
bool isInside(unsigned char c) {
  return c >= 0x20 && c <= 0x3F;
}
bool isFinal(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

// The byte after ESC that opens a control string: OSC ], DCS P, SOS X, PM ^, APC _.
bool isStringIntroducer(unsigned char c) {
  return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_';
}

// A C1 control (0x80-0x9F) is ESC and the byte 0x40 below it. Those that
// open a sequence (CSI, SS3) or a string start it as their ESC forms do; the
// others stand for nothing.
bool isIntroducerC1(char32_t c) {
  if (c < 0x80 || c > 0x9F) return false;
  const auto fe = static_cast<unsigned char>(c - 0x40);
  return fe == '[' || fe == 'O' || isStringIntroducer(fe);
}

// A typed character beyond ASCII: its code page 437 code. Characters whose
// code is a control code (the glyphs of codes 1-31) are dropped, so that no
// pasted glyph acts as Enter or Esc.
std::optional<KeyEvent> cp437Key(char32_t codePoint) {
  const std::optional<std::uint8_t> code = cp437FromUnicode(codePoint);
  if (!code || *code < 0x20) return std::nullopt;
  return charKey(static_cast<char>(*code));
}

void pushAlt(unsigned char byte, std::vector<KeyEvent>& out) {
  if (std::optional<KeyEvent> alt = altKeyEvent(byte)) out.push_back(std::move(*alt));
}

// What the table makes of a pending sequence.
struct TableMatch {
  enum Kind { kNone, kPrefix, kKey };
  Kind kind = kNone;
  const ExpandedSequence* row = nullptr;
};

TableMatch matchTable(std::string_view bytes) {
  const auto& rows = expandedKeySequences();
  const auto it = std::lower_bound(rows.begin(), rows.end(), bytes,
                                   [](const ExpandedSequence& row, std::string_view b) {
                                     return std::string_view(row.bytes) < b;
                                   });
  if (it == rows.end() || !std::string_view(it->bytes).starts_with(bytes)) return {};
  if (it->bytes.size() > bytes.size()) return {TableMatch::kPrefix, nullptr};
  return {TableMatch::kKey, &*it};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyEvent>& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    while (!take(byte, out)) {
    }
  }
  if (!bytes.empty()) lastByteMs_ = nowMs;
}

void KeyDecoder::elapse(std::int64_t nowMs, std::vector<KeyEvent>& out) {
  if (state_ == State::kGround || nowMs - lastByteMs_ < kEscapeWaitMs) return;
  switch (state_) {
    case State::kEscape:  // Esc, and Esc again for the ESC before it
      out.push_back(charKey(static_cast<char>(kEsc)));
      if (meta_) out.push_back(charKey(static_cast<char>(kEsc)));
      break;
    case State::kSequence:  // ESC [ and ESC O alone are Alt-[ and Alt-O
      if (heldLength_ == 2 && !meta_ && !c1_) pushAlt(static_cast<unsigned char>(held_[1]), out);
      break;
    case State::kIntroducer:  // Alt-], Alt-P, Alt-X, Alt-^, Alt-_
      if (!meta_) pushAlt(introducer_, out);
      break;
    default:  // anything unfinished is dropped
      break;
  }
  reset();
}

int KeyDecoder::msUntilTimeout(std::int64_t nowMs) const {
  if (state_ == State::kGround) return -1;
  const std::int64_t left = lastByteMs_ + kEscapeWaitMs - nowMs;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kEscapeWaitMs));
}

bool KeyDecoder::take(unsigned char byte, std::vector<KeyEvent>& out) {
  ++steps_;
  switch (state_) {
    case State::kGround:
      return takeGround(byte, out);
    case State::kUtf8:
      return takeUtf8(byte, out);
    case State::kEscape:
      return takeEscape(byte, out);
    case State::kSequence:
      return takeSequence(byte, out);
    case State::kSkip:
      // A byte that cannot belong to a sequence ends it early and is decoded again.
      if (isInside(byte)) return true;
      reset();
      return isFinal(byte);
    case State::kMouse:
      // The report's bytes are 32 and up; a control code cannot be one of them.
      if (byte < 0x20) {
        reset();
        return false;
      }
      if (--mouseLeft_ == 0) reset();
      return true;
    case State::kIntroducer:
      // A byte right after the introducer: a string, this byte its first.
      startString(introducer_ == ']' ? StringKind::kOsc : StringKind::kOther);
      return false;
    case State::kString:
      return takeString(byte);
    case State::kStringEscape:
      if (byte == kBackslash) {
        reset();
        return true;
      }
      // An ESC inside a string starts nothing: the string goes on.
      state_ = State::kString;
      return false;
  }
  return true;
}

bool KeyDecoder::takeGround(unsigned char byte, std::vector<KeyEvent>& out) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    return true;
  }
  if (byte < 0x80) {
    out.push_back(byteKeyEvent(byte));
  } else if (isIntroducerC1(byte)) {
    startC1(byte);
  } else if (!utf8_) {
    out.push_back(charKey(static_cast<char>(byte)));
  } else {
    startUtf8(byte, false);  // a byte that starts no character is dropped
  }
  return true;
}

bool KeyDecoder::startUtf8(unsigned char lead, bool afterEscape) {
  // RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
  utf8Low_ = 0x80;
  utf8High_ = 0xBF;
  if (lead < 0xC2 || lead >= 0xF5) return false;
  if (lead < 0xE0) {
    utf8Left_ = 1;
    codePoint_ = lead & 0x1F;
  } else if (lead < 0xF0) {
    utf8Left_ = 2;
    codePoint_ = lead & 0x0F;
    if (lead == 0xE0) utf8Low_ = 0xA0;   // overlong
    if (lead == 0xED) utf8High_ = 0x9F;  // surrogates
  } else {
    utf8Left_ = 3;
    codePoint_ = lead & 0x07;
    if (lead == 0xF0) utf8Low_ = 0x90;   // overlong
    if (lead == 0xF4) utf8High_ = 0x8F;  // above U+10FFFF
  }
  state_ = State::kUtf8;
  afterEscape_ = afterEscape;
  return true;
}

bool KeyDecoder::takeUtf8(unsigned char byte, std::vector<KeyEvent>& out) {
  if (byte < utf8Low_ || byte > utf8High_) {
    reset();  // a broken character is dropped; the byte that broke it is decoded again
    return false;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  utf8Low_ = 0x80;
  utf8High_ = 0xBF;
  if (--utf8Left_ > 0) return true;
  const char32_t codePoint = codePoint_;
  const bool afterEscape = afterEscape_;
  reset();
  if (isIntroducerC1(codePoint)) {
    startC1(codePoint);
  } else if (!afterEscape) {
    if (std::optional<KeyEvent> key = cp437Key(codePoint)) out.push_back(std::move(*key));
  }
  // Alt with a character beyond ASCII has no code: taken whole and dropped.
  return true;
}

bool KeyDecoder::takeEscape(unsigned char byte, std::vector<KeyEvent>& out) {
  if (byte == kEsc) {
    // ESC ESC: an ESC before a sequence or key adds Alt to it (rxvt, xterm's
    // metaSendsEscape). A third ESC makes the first a lone Esc.
    if (meta_) out.push_back(charKey(static_cast<char>(kEsc)));
    meta_ = true;
    return true;
  }
  if (byte == '[' || byte == 'O') {
    held_[0] = static_cast<char>(kEsc);
    held_[1] = static_cast<char>(byte);
    heldLength_ = 2;
    state_ = State::kSequence;
    return true;
  }
  if (isStringIntroducer(byte)) {
    introducer_ = byte;
    state_ = State::kIntroducer;
    return true;
  }
  if (byte < 0x80) {  // ESC and one key: Alt with it
    pushAlt(byte, out);
    reset();
    return true;
  }
  if (isIntroducerC1(byte)) {  // the ESC before it stands for nothing
    reset();
    startC1(byte);
    return true;
  }
  reset();
  if (utf8_) startUtf8(byte, true);
  return true;
}

// While the held bytes are a proper prefix of a table row the sequence is
// held; once no row can match, ECMA-48 decides where it ends and it is dropped.
bool KeyDecoder::takeSequence(unsigned char byte, std::vector<KeyEvent>& out) {
  if (heldLength_ < kMaxSequenceBytes) {
    held_[heldLength_] = static_cast<char>(byte);
    const TableMatch match = matchTable(std::string_view(held_.data(), heldLength_ + 1));
    if (match.kind == TableMatch::kKey) {
      const std::uint8_t modifiers = match.row->modifiers | (meta_ ? kAlt : kNoModifier);
      out.push_back(pcKeyEvent(match.row->key, modifiers));
      reset();
      return true;
    }
    if (match.kind == TableMatch::kPrefix) {
      ++heldLength_;
      return true;
    }
  }
  const std::size_t after = heldLength_ - 2;  // bytes after ESC [ or ESC O
  if (after == 1 && held_[1] == '[' && held_[2] == '[') {
    // The Linux console's ESC [ [ x, always four bytes.
    reset();
    return isFinal(byte);
  }
  if (isInside(byte)) {
    state_ = State::kSkip;
    heldLength_ = 0;
    return true;
  }
  if (isFinal(byte)) {
    // CSI M right after the introducer is an X10 mouse report: three raw bytes follow.
    const bool mouse = after == 0 && held_[1] == '[' && byte == 'M';
    reset();
    if (mouse) {
      state_ = State::kMouse;
      mouseLeft_ = 3;
    }
    return true;
  }
  // A byte that cannot belong to a sequence ends it early and is decoded
  // again; right after ESC [ or ESC O that makes them Alt-[ or Alt-O.
  if (after == 0 && !c1_) pushAlt(static_cast<unsigned char>(held_[1]), out);
  reset();
  return false;
}

// A string ends at ST (ESC \ or the C1 ST) and an OSC also at BEL; CAN and
// SUB cancel it. Everything else in it is dropped.
bool KeyDecoder::takeString(unsigned char byte) {
  if (stringUtf8Left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      const bool st = stringAfterC2_ && byte == kStC1;  // U+009C
      --stringUtf8Left_;
      stringAfterC2_ = false;
      if (st) reset();
      return true;
    }
    stringUtf8Left_ = 0;
    stringAfterC2_ = false;
  }
  switch (byte) {
    case kEsc:
      state_ = State::kStringEscape;
      return true;
    case kCan:
    case kSub:
    case kStC1:
      reset();
      return true;
    case kBel:
      if (stringKind_ == StringKind::kOsc) reset();
      return true;
    default:
      break;
  }
  if (utf8_ && byte >= 0xC2 && byte < 0xF5) {
    stringUtf8Left_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    stringAfterC2_ = byte == 0xC2;
  }
  return true;
}

void KeyDecoder::startC1(char32_t control) {
  const auto fe = static_cast<unsigned char>(control - 0x40);
  if (fe == '[' || fe == 'O') {
    held_[0] = static_cast<char>(kEsc);
    held_[1] = static_cast<char>(fe);
    heldLength_ = 2;
    c1_ = true;
    state_ = State::kSequence;
  } else {
    startString(fe == ']' ? StringKind::kOsc : StringKind::kOther);
  }
}

void KeyDecoder::startString(StringKind kind) {
  state_ = State::kString;
  stringKind_ = kind;
  stringUtf8Left_ = 0;
  stringAfterC2_ = false;
}

void KeyDecoder::reset() {
  state_ = State::kGround;
  meta_ = false;
  c1_ = false;
  afterEscape_ = false;
  heldLength_ = 0;
}

}  // namespace kova
