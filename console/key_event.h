#pragma once

#include <string>

namespace kova {

// One keystroke as the PC keyboard service gives it.
struct KeyEvent {
  // What pollKey returns for it: one character for a key with a character
  // code (Enter 13, Esc 27, Ctrl-letter 1-26), or "\0" + scan code for a key
  // without one (F1 "\0;", Up "\0H", Shift-F1 "\0T", ...).
  std::string code;
  // 1-12 for F1-F12 with or without Shift, Ctrl or Alt; 0 for any other key.
  int functionKey = 0;
  // The Ctrl-Break keystroke. It arrives as SIGINT, not as bytes, and sets the
  // console's break flag; only the line input receives it as a key, from that flag.
  bool ctrlBreak = false;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline KeyEvent charKey(char c) { return KeyEvent{std::string(1, c), 0, false}; }
inline KeyEvent scanKey(int scanCode, int functionKey = 0) {
  return KeyEvent{std::string{'\0', static_cast<char>(scanCode)}, functionKey, false};
}

}  // namespace kova
