#pragma once

// A push parser from terminal input bytes to PC keystrokes, with no I/O:
// feed() takes bytes as they arrive, elapse() tells it how much time has
// passed, and both append the keys completed so far. The sequences it knows
// are one table (key_table.cpp): xterm CSI and SS3 forms with modifiers,
// VT220/rxvt, tmux/screen and the Linux console.
//
// It is a state machine that looks at each byte once (a byte that breaks off
// a sequence is looked at once more, as the start of what follows), so any
// input is decoded in time proportional to its length. It holds at most
// kMaxSequenceBytes of a pending sequence: a control sequence that can no
// longer be a key is skipped to its end without being stored, and control
// strings (OSC, DCS, SOS, PM, APC) are never stored at all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace kova {

class KeyDecoder {
 public:
  // How long a pending sequence waits for its next byte, counted from its last
  // byte: then a lone ESC is the Esc key, ESC and a string introducer is Alt
  // with that key, and anything unfinished is dropped.
  static constexpr int kEscapeWaitMs = 50;
  // The longest pending sequence held, in bytes. Every key sequence of the
  // table is shorter; a longer control sequence is never a key.
  static constexpr std::size_t kMaxSequenceBytes = 16;

  // utf8: input characters beyond ASCII arrive as UTF-8 and are mapped to
  // their code page 437 codes (characters without one are dropped); otherwise
  // bytes 128-255 are taken as they are. Either way the C1 controls that
  // introduce a sequence or string (CSI, SS3, DCS, SOS, OSC, PM, APC), as
  // bytes 0x80-0x9F or as UTF-8 U+0080-U+009F, start it as their ESC forms do.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Bytes read from the terminal at time nowMs (any monotonic clock).
  void feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyEvent>& out);
  // No input up to nowMs: a pending sequence whose last byte is kEscapeWaitMs
  // old or more is resolved.
  void elapse(std::int64_t nowMs, std::vector<KeyEvent>& out);
  // Milliseconds until elapse() would resolve something, or -1 when nothing is partial.
  int msUntilTimeout(std::int64_t nowMs) const;
  bool partial() const { return state_ != State::kGround; }

  // Bytes of the pending sequence held in memory (never above kMaxSequenceBytes).
  std::size_t heldBytes() const { return heldLength_; }
  // Bytes looked at so far, those looked at twice counted twice: at most two
  // for each byte fed.
  std::uint64_t steps() const { return steps_; }

 private:
  enum class State : std::uint8_t {
    kGround,        // nothing pending
    kUtf8,          // a character beyond ASCII, continuation bytes to come
    kEscape,        // ESC (with meta_: ESC ESC)
    kSequence,      // ESC [ or ESC O and what followed, while a table row may match
    kSkip,          // a control sequence that is no key, up to its final byte
    kMouse,         // the three bytes of an X10 mouse report
    kIntroducer,    // ESC and a string introducer: a string, or Alt with that key
    kString,        // inside a control string
    kStringEscape,  // an ESC inside a control string: ST if a backslash follows
  };
  enum class StringKind : std::uint8_t { kOsc, kOther };

  // Takes one byte in the current state; false when the byte is to be taken
  // again in the state it left behind.
  bool take(unsigned char byte, std::vector<KeyEvent>& out);
  bool takeGround(unsigned char byte, std::vector<KeyEvent>& out);
  bool takeUtf8(unsigned char byte, std::vector<KeyEvent>& out);
  bool takeEscape(unsigned char byte, std::vector<KeyEvent>& out);
  bool takeSequence(unsigned char byte, std::vector<KeyEvent>& out);
  bool takeString(unsigned char byte);

  // The lead byte of a UTF-8 character: false if it cannot start one.
  bool startUtf8(unsigned char lead, bool afterEscape);
  // A C1 control that starts a sequence or a string (isIntroducerC1).
  void startC1(char32_t control);
  void startString(StringKind kind);
  void reset();

  bool utf8_;
  State state_ = State::kGround;
  bool meta_ = false;         // an ESC came before the pending ESC (rxvt's Alt)
  bool c1_ = false;           // the pending sequence began with a C1 control
  bool afterEscape_ = false;  // the pending UTF-8 character follows an ESC

  std::array<char, kMaxSequenceBytes> held_{};  // ESC [ or ESC O and its bytes so far
  std::size_t heldLength_ = 0;

  char32_t codePoint_ = 0;  // of the pending UTF-8 character
  std::uint8_t utf8Left_ = 0;
  std::uint8_t utf8Low_ = 0x80, utf8High_ = 0xBF;  // range of the next continuation byte

  std::uint8_t mouseLeft_ = 0;
  unsigned char introducer_ = 0;
  StringKind stringKind_ = StringKind::kOther;
  // UTF-8 inside a string, so that ST as U+009C is seen and a 0x9C
  // continuation byte is not taken for ST.
  std::uint8_t stringUtf8Left_ = 0;
  bool stringAfterC2_ = false;

  std::int64_t lastByteMs_ = 0;
  std::uint64_t steps_ = 0;
};

}  // namespace kova
