#include "console/text_console.h"

#include <algorithm>
#include <csignal>

#include "console/termination.h"
#include "stop/fatal_stop.h"

namespace kova {

TextConsole::TextConsole(TerminalPort& port, ColourMode colours)
    : port_(port), renderer_(port.utf8(), colours), decoder_(port.utf8()), size_(port.size()) {
  // The screen is taken over as it is: only the cursor is hidden until the
  // first clear or write.
  port_.write(Renderer::startSequence());
}

TextConsole::~TextConsole() { release(); }

void TextConsole::clearScreen() { screen_.clearScreen(); }
void TextConsole::setForeground(int colour) { screen_.setForeground(colour); }
void TextConsole::moveCursor(int row, int column) { screen_.moveCursor(row, column); }
void TextConsole::writeText(std::string_view text) { screen_.writeText(text); }
void TextConsole::writeTextLine(std::string_view text) { screen_.writeTextLine(text); }
void TextConsole::keyLabelsOff() { screen_.keyLabelsOff(); }

std::string TextConsole::pollKey() {
  readArrivedKeys();
  if (keys_.empty()) {
    // Nothing waits: show what changed, then give the processor away until
    // input arrives or the idle wait ends.
    flush();
    waitForInput(kIdleWaitMs);
    readArrivedKeys();
    if (keys_.empty()) return {};
  }
  std::string code = std::move(keys_.front().code);
  keys_.pop_front();
  return code;
}

std::string TextConsole::readLine(std::string_view prompt) {
  return kova::readLine(screen_, *this, prompt);
}

void TextConsole::bindTrap(int key) { traps_.bindTrap(key); }
void TextConsole::enableTrap(int key) { traps_.enableTrap(key); }

int TextConsole::pollTrap() {
  readArrivedKeys();
  return traps_.pollTrap();
}

void TextConsole::checkBreak() {
  readArrivedKeys();
  if (breakFlag_) {
    breakFlag_ = false;
    breakStop();
  }
}

void TextConsole::writeReport(std::string_view text) {
  if (!screen_.drawn() || passthrough_) {
    // Nothing of ours is on the screen yet: the report goes to the terminal
    // at its own cursor, as plain text.
    passthrough_ = true;
    port_.write(text);
    return;
  }
  for (const char c : text) screen_.writeReportChar(static_cast<std::uint8_t>(c));
}

void TextConsole::discardTypeAhead() {
  readArrivedKeys();
  keys_.clear();
}

void TextConsole::waitForKey() {
  flush();
  anyKeyArrived_ = false;
  while (!anyKeyArrived_) {
    waitForInput(-1);
    readArrivedKeys();
  }
  keys_.clear();
}

void TextConsole::flush() {
  if (hungUp_ || released_ || passthrough_) return;
  if (!screen_.drawn()) return;
  port_.write(renderer_.update(screen_, shape_, screen_.takeBells(), size_));
}

void TextConsole::release() {
  if (released_) return;
  if (!hungUp_) {
    if (screen_.drawn() && !passthrough_) {
      flush();
      port_.write(Renderer::endSequence(screen_.cursorRow(), std::min(screen_.cursorColumn(), kColumns)));
    } else {
      port_.write(Renderer::crashResetSequence());
    }
  }
  released_ = true;
}

void TextConsole::readArrivedKeys() {
  handleEvents();
  char buffer[4096];
  decoded_.clear();
  for (;;) {
    const std::size_t got = port_.read(buffer, sizeof buffer);
    if (got == 0) break;
    decoder_.feed(std::string_view(buffer, got), port_.nowMs(), decoded_);
    // A paste that goes on and on still lets a signal end the program at once.
    handleEvents();
  }
  decoder_.elapse(port_.nowMs(), decoded_);
  for (const KeyEvent& key : decoded_) routeKey(key);
}

void TextConsole::handleEvents() {
  const TerminalEvents events = port_.takeEvents();
  if (events.terminate != 0 && !terminating_) {
    terminating_ = true;
    if (events.terminate == SIGHUP) {
      hungUp_ = true;
      port_.hangUp();
    }
    throw TerminationRequest{events.terminate};
  }
  if (events.interrupt) {
    breakFlag_ = true;  // the Ctrl-Break keystroke
    anyKeyArrived_ = true;
  }
  if (events.stop) {
    port_.suspend();
    renderer_.invalidate();
  } else if (events.resumed) {
    port_.resume();
    renderer_.invalidate();
  }
  if (events.resize || events.stop || events.resumed) {
    size_ = port_.size();
    flush();
  }
}

void TextConsole::routeKey(const KeyEvent& key) {
  anyKeyArrived_ = true;
  if (key.functionKey != 0 && traps_.intercept(key.functionKey)) return;
  keys_.push_back(key);
}

// A partial key sequence shortens the wait: a lone ESC becomes the Esc key
// once the decoder's wait for the rest is over, not when the next key comes.
void TextConsole::waitForInput(int limitMs) {
  if (decoder_.partial()) {
    const int escapeWait = decoder_.msUntilTimeout(port_.nowMs());
    if (limitMs < 0 || escapeWait < limitMs) limitMs = escapeWait;
  }
  port_.wait(limitMs);
}

KeyEvent TextConsole::nextKey() {
  for (;;) {
    readArrivedKeys();
    if (breakFlag_) {
      breakFlag_ = false;
      return KeyEvent{{}, 0, true};
    }
    if (!keys_.empty()) {
      KeyEvent key = std::move(keys_.front());
      keys_.pop_front();
      return key;
    }
    flush();
    waitForInput(-1);
  }
}

void TextConsole::showCursor(bool insertMode) {
  shape_ = insertMode ? CursorShape::kHalfBlock : CursorShape::kUnderline;
}

void TextConsole::hideCursor() { shape_ = CursorShape::kHidden; }

}  // namespace kova
