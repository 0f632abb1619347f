/*
 * Writes UTF-8 text to standard output or error and picks the route anew on each call: a console
 * gets UTF-16 through WriteConsoleW, anything else gets CR LF text through writeAll.
 */
#include "stop/windows/standard_streams.h"

#include <windows.h>

#include "stop/line_ends.h"
#include "stop/windows/utf8_text.h"
#include "stop/write_all.h"

namespace kova {
namespace {

// GetConsoleMode fails for files and pipes, which is what tells them from a console.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool writeTo(int fd, DWORD which, std::string_view text) {
  const HANDLE handle = ::GetStdHandle(which);
  if (isConsole(handle)) {
    const std::wstring wide = wideFromUtf8(text);
    std::wstring_view rest(wide);
    while (!rest.empty()) {
      DWORD written = 0;
      // Long text goes in pieces: 20000 units go as 8192, 8192 and 3616 when each piece is taken
      // whole.
      const DWORD count = rest.size() > 8192 ? 8192 : static_cast<DWORD>(rest.size());
      // A success that wrote nothing also ends the loop, which would otherwise never finish.
      if (!::WriteConsoleW(handle, rest.data(), count, &written, nullptr) || written == 0) {
        return false;
      }
      rest.remove_prefix(written);
    }
    return true;
  }
  // A refusal gives up at once; writeAll itself still retries -EINTR.
  return writeAll(fd, withCrLf(text), [](long) { return false; });
}

}  // namespace

bool writeStandardOutput(std::string_view text) {
  return writeTo(1, STD_OUTPUT_HANDLE, text);
}
bool writeStandardError(std::string_view text) {
  return writeTo(2, STD_ERROR_HANDLE, text);
}

}  // namespace kova
