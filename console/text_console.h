#pragma once

// The text console on a real terminal: the screen model shown through the
// renderer, the keyboard through the key decoder (or as the keystrokes a
// terminal of key events gives), the key queue, the traps, the break flag
// and the line input.
//
// The terminal is read only when its last wait said it had input, and only
// while the key queue has room for what one read can bring (KeyQueue): a
// flood of keys waits in the terminal, held back by its flow control, and is
// taken in as the queue empties. Trapped keys and the Ctrl-Break flag are
// classified as they are taken in, in the order the keys arrived, so an F1
// or F2 behind a flood is seen once the keys before it have been taken.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/key_event.h"
#include "console/key_queue.h"
#include "console/key_traps.h"
#include "console/line_editor.h"
#include "console/renderer.h"
#include "console/screen_model.h"
#include "console/terminal_port.h"

namespace kova {

class TextConsole final : public Console, private LineInputHost {
 public:
  // Bytes one read of the terminal takes at most; a read is made only while
  // the queue has room for this many keys. What a read brings beyond the room
  // (a byte gives at most two keys) waits, decoded, until there is room.
  static constexpr std::size_t kReadBytes = 512;
  // While keys are taken out of a full queue, the screen is brought up to
  // date at least once per this many keys.
  static constexpr int kKeysPerFlush = 256;
  // What discardTypeAhead reads and drops at most, in reads.
  static constexpr int kDiscardReads = 16;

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
  bool keyWaiting() override;
  std::string readLine(std::string_view prompt) override;

  void bindTrap(int key) override;
  void enableTrap(int key) override;
  int pollTrap() override;
  void checkBreak() override;

  void showNow() override { flush(); }
  void showTextCursor(bool shown) override {
    shape_ = shown ? CursorShape::kUnderline : CursorShape::kHidden;
  }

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
  // Takes in the keystrokes that have arrived, as far as the key queue has
  // room: to a trap, the break flag or the key queue.
  void readArrivedKeys();
  // Routes the decoded keys not yet routed, in order, while the queue has room.
  void routeDecoded();
  void handleEvents();
  void routeKey(const KeyEvent& key);  // to a trap or the key queue
  // Waits for input or a signal, at most limitMs (-1: no limit).
  void waitForInput(int limitMs);
  // The oldest queued key; now and then the screen is brought up to date.
  KeyEvent takeQueued();

  KeyEvent nextKey() override;
  void showCursor(bool insertMode) override;
  void hideCursor() override;

  TerminalPort& port_;
  ScreenModel screen_;
  Renderer renderer_;
  KeyDecoder decoder_;
  KeyTraps traps_;
  KeyQueue keys_;
  std::vector<KeyEvent> decoded_;  // keys of the last read, reused
  std::size_t decodedNext_ = 0;    // the first of them not yet routed
  TermSize size_;
  CursorShape shape_ = CursorShape::kHidden;
  bool readable_ = true;  // the terminal may have input: the last wait said so
  int keysSinceFlush_ = 0;
  bool breakFlag_ = false;
  bool anyKeyArrived_ = false;  // for waitForKey: trapped keys count too
  bool terminating_ = false;    // a TerminationRequest has been thrown
  bool released_ = false;
  bool passthrough_ = false;  // a report went straight to the undrawn terminal
};

}  // namespace kova
