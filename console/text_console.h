#pragma once

// The text console on a real terminal: the screen model shown through the
// renderer, the keyboard through the key decoder, the key queue, the traps,
// the break flag and the line input.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/key_event.h"
#include "console/key_traps.h"
#include "console/line_editor.h"
#include "console/renderer.h"
#include "console/screen_model.h"
#include "console/terminal_port.h"

namespace kova {

class TextConsole final : public Console, private LineInputHost {
 public:
  // How long an idle pollKey waits in poll() for input. Input or a signal
  // ends the wait at once, so this only sets how often an idle program wakes.
  static constexpr int kIdleWaitMs = 250;

  // colours: how the renderer writes the PC colours.
  explicit TextConsole(TerminalPort& port, ColourMode colours = ColourMode::kPalette);
  ~TextConsole() override;
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  void clearScreen() override;
  void setForeground(int colour) override;
  void moveCursor(int row, int column) override;
  void writeText(std::string_view text) override;
  void writeTextLine(std::string_view text) override;
  void keyLabelsOff() override;

  std::string pollKey() override;
  std::string readLine(std::string_view prompt) override;

  void bindTrap(int key) override;
  void enableTrap(int key) override;
  int pollTrap() override;
  void checkBreak() override;

  void writeReport(std::string_view text) override;
  void discardTypeAhead() override;
  void waitForKey() override;

  // Sends what changed on the screen to the terminal.
  void flush();
  // Shows the last screen with the cursor at its position, resets attributes
  // and cursor shape (idempotent). The port's release() restores the modes.
  void release();

  const ScreenModel& screen() const { return screen_; }

 private:
  // Takes in every keystroke that has arrived: to a trap, the break flag or the key queue.
  void readArrivedKeys();
  void handleEvents();
  void routeKey(const KeyEvent& key);  // to a trap or the key queue
  // Waits for input or a signal, at most limitMs (-1: no limit).
  void waitForInput(int limitMs);

  KeyEvent nextKey() override;
  void showCursor(bool insertMode) override;
  void hideCursor() override;

  TerminalPort& port_;
  ScreenModel screen_;
  Renderer renderer_;
  KeyDecoder decoder_;
  KeyTraps traps_;
  std::deque<KeyEvent> keys_;
  std::vector<KeyEvent> decoded_;  // reused buffer
  TermSize size_;
  CursorShape shape_ = CursorShape::kHidden;
  bool breakFlag_ = false;
  bool anyKeyArrived_ = false;  // for waitForKey: trapped keys count too
  bool hungUp_ = false;
  bool terminating_ = false;  // a TerminationRequest has been thrown
  bool released_ = false;
  bool passthrough_ = false;  // a report went straight to the undrawn terminal
};

}  // namespace kova
