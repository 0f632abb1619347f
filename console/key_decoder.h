#pragma once

// A push parser from terminal input bytes to PC keystrokes, with no I/O:
// feed() takes bytes as they arrive, elapse() tells it how much time has
// passed, and both append the keys completed so far. The sequences it knows
// are one table (key_table.cpp): xterm CSI and SS3 forms with modifiers,
// VT220/rxvt, tmux/screen and the Linux console.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace kova {

class KeyDecoder {
 public:
  // How long an ESC that may start a sequence waits for the rest.
  static constexpr int kEscapeWaitMs = 50;

  // utf8: input characters beyond ASCII arrive as UTF-8 and are mapped to
  // their code page 437 codes (characters without one are dropped); otherwise
  // bytes 128-255 are taken as they are.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Bytes read from the terminal at time nowMs (any monotonic clock).
  void feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyEvent>& out);
  // No input up to nowMs: a partial sequence older than kEscapeWaitMs is
  // resolved (a lone ESC becomes the Esc key, ESC + x becomes Alt-x, and an
  // unfinished unknown sequence is dropped).
  void elapse(std::int64_t nowMs, std::vector<KeyEvent>& out);
  // Milliseconds until elapse() would resolve something, or -1 when nothing is partial.
  int msUntilTimeout(std::int64_t nowMs) const;
  bool partial() const { return !pending_.empty(); }

 private:
  // Decodes what the pending bytes make; with timedOut a partial sequence is
  // resolved as well. True if any byte was taken.
  bool resolve(std::vector<KeyEvent>& out, bool timedOut);

  bool utf8_;
  std::string pending_;
  std::int64_t pendingSince_ = 0;
};

}  // namespace kova
