#pragma once

// The operations of the text console that the screens and the program flow
// use. TextConsole is the real one; tests drive the screens and the flow
// through fakes of this interface.

#include <string>
#include <string_view>

namespace kova {

class Console {
 public:
  virtual ~Console() = default;

  // Screen output. Rows 1-25, columns 1-80; colours 0-31 (16-31 blink).
  // Arguments out of range stop with "Illegal function call".
  virtual void clearScreen() = 0;
  virtual void setForeground(int colour) = 0;
  virtual void moveCursor(int row, int column) = 0;
  virtual void writeText(std::string_view text) = 0;
  virtual void writeTextLine(std::string_view text) = 0;
  virtual void keyLabelsOff() = 0;

  // Keyboard. pollKey returns "" when no key is waiting, one character for a
  // key with a character code, or "\0" + scan code. With no key waiting it
  // may give the processor away until a key or a signal arrives.
  virtual std::string pollKey() = 0;
  // Takes in the keys that have arrived and tells whether one waits, so that
  // the next pollKey returns it at once. Never waits itself.
  virtual bool keyWaiting() = 0;
  // Prompted line input with editing; returns the one field of the line.
  virtual std::string readLine(std::string_view prompt) = 0;

  // Function-key traps, keys 1-10.
  virtual void bindTrap(int key) = 0;
  virtual void enableTrap(int key) = 0;
  virtual int pollTrap() = 0;  // 0 when no trap fired; the trap is then held

  // Takes in arrived keys; a pending Ctrl-Break ends the program ("*Break*").
  virtual void checkBreak() = 0;

  // Brings the terminal up to date with the screen now, before a wait that
  // is not for a key (pollKey does so itself before it waits).
  virtual void showNow() = 0;
  // Shows the text cursor (an underline) at its place, or hides it again; the
  // line input shows and hides it by itself.
  virtual void showTextCursor(bool shown) = 0;

  // For the fatal report: characters written at the cursor without changing
  // the colours of the cells they land on (CR: column 1, LF: next row,
  // scrolling rows 1-24). Before the console has drawn anything the text goes
  // to the terminal as it is.
  virtual void writeReport(std::string_view text) = 0;
  // Drops every key typed so far.
  virtual void discardTypeAhead() = 0;
  // Waits for one key press, which is not echoed and not used.
  virtual void waitForKey() = 0;
};

}  // namespace kova
