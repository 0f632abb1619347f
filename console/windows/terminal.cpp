#include "console/windows/terminal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <vector>

#include "console/console_keys.h"
#include "stop/windows/utf8_text.h"

namespace kova {
namespace {

// What the control handler recorded, and the event that wakes wait().
std::atomic<bool> breakPressed{false};
std::atomic<int> endSignal{0};
HANDLE wakeEvent = nullptr;

// For the crash filter: the console as it must be left.
HANDLE crashInput = INVALID_HANDLE_VALUE;
HANDLE crashOutput = INVALID_HANDLE_VALUE;
DWORD crashInputMode = 0;

// Windows ends the process once the handler of a closing event returns: it
// waits, so that the program gives the port back first.
constexpr DWORD kClosingGraceMs = 4000;

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:  // only while input is processed: before the console is taken
    case CTRL_BREAK_EVENT:
      breakPressed = true;
      if (wakeEvent != nullptr) ::SetEvent(wakeEvent);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      endSignal = event == CTRL_CLOSE_EVENT ? SIGHUP : SIGTERM;
      if (wakeEvent != nullptr) ::SetEvent(wakeEvent);
      ::Sleep(kClosingGraceMs);
      return TRUE;
    default:
      return FALSE;
  }
}

void restoreAfterCrash() {
  if (crashInput != INVALID_HANDLE_VALUE) ::SetConsoleMode(crashInput, crashInputMode);
  if (crashOutput != INVALID_HANDLE_VALUE) ::SetConsoleActiveScreenBuffer(crashOutput);
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  restoreAfterCrash();
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort(), std::terminate included.
void onAbort(int) {
  restoreAfterCrash();
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

void writeText(HANDLE output, const std::wstring& text) {
  DWORD written = 0;
  ::WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

CHAR_INFO charInfoOf(const ConsoleCell& cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
  // The PC attribute's bits are the console's; the console cannot blink.
  info.Attributes = static_cast<WORD>(cell.attr & 0x7F);
  return info;
}

// The console's cursor size for the DECSCUSR style: underline, the insert
// mode's half block, or the default.
DWORD cursorSizeOf(int style) {
  switch (style) {
    case 4:
      return 15;
    case 2:
      return 50;
    default:
      return 25;
  }
}

}  // namespace

std::unique_ptr<WindowsTerminal> WindowsTerminal::openConsole() {
  const HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE output =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD inputMode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
      !::GetConsoleMode(input, &inputMode) || !::GetConsoleScreenBufferInfo(output, &info)) {
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    return nullptr;
  }
  return std::unique_ptr<WindowsTerminal>(new WindowsTerminal(input, output, inputMode));
}

WindowsTerminal::WindowsTerminal(HANDLE input, HANDLE output, DWORD inputMode)
    : input_(input), output_(output), inputMode_(inputMode) {
  if (wakeEvent == nullptr) wakeEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  crashInput = input;
  crashOutput = output;
  crashInputMode = inputMode;
  ::SetUnhandledExceptionFilter(onCrash);
  std::signal(SIGABRT, onAbort);
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  // Key events as they are: Ctrl-C is a key, no line editing or echo, no
  // selection with the mouse (quick edit) holding up the output. Ctrl-Break
  // still comes as a console event.
  ::SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
}

WindowsTerminal::~WindowsTerminal() {
  release();
  ::CloseHandle(input_);
  ::CloseHandle(output_);
}

void WindowsTerminal::write(std::string_view bytes) {
  if (hungUp_ || released_) return;
  if (screen_ == INVALID_HANDLE_VALUE) {
    // Until the renderer erases the screen for its first picture, what comes
    // is either plain text (a report before anything was drawn), which goes
    // to the user's screen, or the cursor changes around it, kept in step.
    if (bytes.find("\x1b[2J") == std::string_view::npos) {
      cells_.feed(bytes);
      if (bytes.find('\x1b') == std::string_view::npos) writeText(output_, wideFromUtf8(bytes));
      cells_.takeChanges();
      cells_.takeBells();
      return;
    }
    takeScreen();
  }
  cells_.feed(bytes);
  showChanges();
}

void WindowsTerminal::takeScreen() {
  screen_ =
      ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen_ == INVALID_HANDLE_VALUE) {
    hungUp_ = true;  // nothing to draw on: the run goes on without a screen
    return;
  }
  fitScreen();
  if (!::SetConsoleActiveScreenBuffer(screen_)) {
    ::CloseHandle(screen_);
    screen_ = INVALID_HANDLE_VALUE;
    hungUp_ = true;
  }
}

// 80 x 25 from whatever size the new buffer starts at. A buffer may never
// be smaller than its window, nor a window larger than the console can
// show: a window above 80 x 25 in either direction is made smaller first,
// then the buffer is set, then the window grown to it as far as the
// console allows. A console that sizes its own window (a terminal program
// hosting it) refuses some of it; size() tells what came of it, and a
// window below 80 x 25 shows the size notice.
void WindowsTerminal::fitScreen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) return;
  const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  if (width > kColumns || height > kRows) {
    const SMALL_RECT smaller{0, 0, static_cast<SHORT>(std::min<SHORT>(width, kColumns) - 1),
                             static_cast<SHORT>(std::min<SHORT>(height, kRows) - 1)};
    if (!::SetConsoleWindowInfo(screen_, TRUE, &smaller)) return;
  }
  if (!::SetConsoleScreenBufferSize(screen_, COORD{kColumns, kRows})) return;
  const COORD largest = ::GetLargestConsoleWindowSize(screen_);
  const SHORT columns = largest.X > 0 ? std::min<SHORT>(largest.X, kColumns) : kColumns;
  const SHORT rows = largest.Y > 0 ? std::min<SHORT>(largest.Y, kRows) : kRows;
  const SMALL_RECT whole{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  ::SetConsoleWindowInfo(screen_, TRUE, &whole);
}

void WindowsTerminal::showChanges() {
  if (screen_ == INVALID_HANDLE_VALUE) return;
  std::vector<CHAR_INFO> row;
  for (const ChangedSpan& span : cells_.takeChanges()) {
    row.clear();
    for (int column = span.first; column <= span.last; ++column) {
      row.push_back(charInfoOf(cells_.cell(span.row, column)));
    }
    SMALL_RECT area{static_cast<SHORT>(span.first - 1), static_cast<SHORT>(span.row - 1),
                    static_cast<SHORT>(span.last - 1), static_cast<SHORT>(span.row - 1)};
    ::WriteConsoleOutputW(screen_, row.data(), COORD{static_cast<SHORT>(row.size()), 1},
                          COORD{0, 0}, &area);
  }
  for (int bells = cells_.takeBells(); bells > 0; --bells) writeText(screen_, L"\a");
  const CONSOLE_CURSOR_INFO cursor{cursorSizeOf(cells_.cursorStyle()), cells_.cursorVisible()};
  ::SetConsoleCursorInfo(screen_, &cursor);
  ::SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(cells_.cursorColumn() - 1),
                                            static_cast<SHORT>(cells_.cursorRow() - 1)});
}

std::size_t WindowsTerminal::readKeys(std::vector<KeyEvent>& out, std::size_t most) {
  while (pending_.size() < most) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) break;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!::ReadConsoleInputW(input_, records, waiting < 64 ? waiting : 64, &got) || got == 0) break;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      const ConsoleKey key{k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode,
                           static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
      appendConsoleKeys(key, pendingHigh_, pending_);
    }
  }
  const std::size_t count = pending_.size() < most ? pending_.size() : most;
  out.insert(out.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

// True when the console holds input records (keys or others) or key bytes
// are waiting.
bool WindowsTerminal::wait(int timeoutMs) {
  if (!pending_.empty()) return true;
  if (breakPressed || endSignal != 0) return false;
  const HANDLE handles[2] = {input_, wakeEvent};
  const DWORD woken = ::WaitForMultipleObjects(
      2, handles, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  return woken == WAIT_OBJECT_0;
}

TerminalEvents WindowsTerminal::takeEvents() {
  TerminalEvents events;
  events.interrupt = breakPressed.exchange(false);
  events.terminate = endSignal.exchange(0);
  // A closed window takes nothing more.
  if (events.terminate == SIGHUP) hungUp_ = true;
  events.resize = resized_;
  resized_ = false;
  return events;
}

TermSize WindowsTerminal::size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_ != INVALID_HANDLE_VALUE ? screen_ : output_, &info)) {
    return TermSize{};
  }
  return TermSize{info.srWindow.Bottom - info.srWindow.Top + 1,
                  info.srWindow.Right - info.srWindow.Left + 1};
}

std::int64_t WindowsTerminal::nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The last screen goes into the user's buffer below what it held, written
// as text in runs of one attribute, the cursor under it, as a program
// leaves its last screen in a terminal.
void WindowsTerminal::leaveScreen() {
  ::SetConsoleActiveScreenBuffer(output_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!hungUp_ && ::GetConsoleScreenBufferInfo(output_, &info)) {
    if (info.dwCursorPosition.X != 0) writeText(output_, L"\r\n");
    // A buffer of exactly 80 columns moves to the next row by itself.
    const bool wraps = info.dwSize.X <= kColumns;
    for (int row = 1; row <= kRows; ++row) {
      int column = 1;
      while (column <= kColumns) {
        const std::uint8_t attr = cells_.cell(row, column).attr;
        std::wstring run;
        for (; column <= kColumns && cells_.cell(row, column).attr == attr; ++column) {
          run += static_cast<wchar_t>(cells_.cell(row, column).ch);
        }
        ::SetConsoleTextAttribute(output_, static_cast<WORD>(attr & 0x7F));
        writeText(output_, run);
      }
      ::SetConsoleTextAttribute(output_, info.wAttributes);
      if (!wraps) writeText(output_, L"\r\n");
    }
  }
  ::CloseHandle(screen_);
  screen_ = INVALID_HANDLE_VALUE;
}

bool WindowsTerminal::isConsole(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

void WindowsTerminal::release() {
  if (released_) return;
  released_ = true;
  if (screen_ != INVALID_HANDLE_VALUE) leaveScreen();
  ::SetConsoleMode(input_, inputMode_);
  ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  std::signal(SIGABRT, SIG_DFL);
  crashInput = INVALID_HANDLE_VALUE;
  crashOutput = INVALID_HANDLE_VALUE;
}

}  // namespace kova
