#pragma once

// The Windows console as the console's terminal: the renderer's output
// taken back to cells (console/cell_screen.h) and written with
// WriteConsoleOutputW into a screen buffer of the program's own, only what
// changed, in the console's 16 colours; key events read with
// ReadConsoleInputW and taken straight as keystrokes (console/console_keys.h),
// with no escape sequences between. Ctrl-Break, a closed window, a log-off or a
// shutdown arrive through SetConsoleCtrlHandler as the POSIX signals would.
// The user's screen buffer, its window, cursor and the input modes are left
// as they were and given back on every ending; the last screen is copied
// into the user's buffer then, so it stays in sight.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/terminal_port.h"

namespace kova {

class WindowsTerminal final : public TerminalPort {
 public:
  // The process's console (CONIN$ and CONOUT$, whatever the standard handles
  // are), taken over; nullptr when the process has none.
  static std::unique_ptr<WindowsTerminal> openConsole();
  ~WindowsTerminal() override;

  void write(std::string_view bytes) override;
  // The console takes what it is given at once: the same as write.
  void writeFinal(std::string_view bytes) override { write(bytes); }
  // The keyboard comes as keys only (readKeys).
  std::size_t read(char*, std::size_t) override { return 0; }
  bool givesKeys() const override { return true; }
  std::size_t readKeys(std::vector<KeyEvent>& out, std::size_t most) override;
  bool wait(int timeoutMs) override;
  TerminalEvents takeEvents() override;
  TermSize size() override;
  std::int64_t nowMs() override;
  bool utf8() const override { return true; }
  void suspend() override {}  // a console program is not stopped from outside
  void resume() override {}
  void release() override;

  // Whether the standard handle `which` (STD_OUTPUT_HANDLE, ...) is this console.
  static bool isConsole(DWORD which);

 private:
  WindowsTerminal(HANDLE input, HANDLE output, DWORD inputMode);
  // The program's own screen buffer, 80 x 25 where the console allows it.
  void takeScreen();
  void fitScreen();
  void showChanges();
  void leaveScreen();

  HANDLE input_;
  HANDLE output_;  // the user's screen buffer
  DWORD inputMode_;
  HANDLE screen_ = INVALID_HANDLE_VALUE;  // ours, once drawing has begun
  CellScreen cells_;
  std::vector<KeyEvent> pending_;  // keystrokes of events read, not yet taken
  char16_t pendingHigh_ = 0;
  bool resized_ = false;
  bool hungUp_ = false;  // the window was closed, or there is nothing to draw on
  bool released_ = false;
};

}  // namespace kova
