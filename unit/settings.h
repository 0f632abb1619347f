#pragma once

#include <cstdint>
#include <string>

namespace kova {

// What the setup file says, read once at start-up and never changed.
struct Settings {
  std::string portText;      // line 1, used unchanged in the port name and on screen
  std::int32_t refHz = 0;    // line 2, whole hertz
  std::string refWordText;   // line 3, shown unchanged
  std::int32_t refWord = 0;  // refWordText read as hexadecimal
  double wordsPerHz = 0.0;   // refWord / refHz
  // Where the file said it, for the messages: the file's name ("" for bytes
  // without one) and the line the reference word began on.
  std::string setupName;
  int refWordLine = 0;
};

}  // namespace kova
