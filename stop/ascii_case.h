#pragma once

// ASCII letter case, the same in every locale: the number scanner's letters,
// the port name's "COM" and the setup file's name compare this way.

namespace kova {

// `c` with a-z made A-Z; every other byte, 128-255 included, unchanged.
constexpr char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace kova
