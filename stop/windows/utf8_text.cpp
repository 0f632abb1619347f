/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first, given no buffer,
 * returns the length needed, and the second fills a string of that length.
 */
#include "stop/windows/utf8_text.h"

#include <windows.h>

namespace kova {

std::wstring wideFromUtf8(std::string_view text) {
  // The system call treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  // With the length given explicitly, no terminating zero is counted or written.
  const int size = static_cast<int>(text.size());
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, converted.data(), count);
  return converted;
}

std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, converted.data(), count, nullptr, nullptr);
  return converted;
}

}  // namespace kova
