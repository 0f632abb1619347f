#pragma once

// Keys the tests press, as the console's key service gives them.

#include "console/key_event.h"

namespace kova::test {

// F1-F10: NUL and scan code 59-68.
inline KeyEvent functionKey(int number) {
  return scanKey(58 + number, number);
}
inline const KeyEvent kF1 = functionKey(1);
inline const KeyEvent kF2 = functionKey(2);
inline const KeyEvent kEnter = charKey('\r');
inline const KeyEvent kEsc = charKey('\x1b');
inline const KeyEvent kCtrlBreak{"", 0, true};

}  // namespace kova::test
