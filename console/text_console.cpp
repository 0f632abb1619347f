#include "console/text_console.h"

#include <algorithm>

#include "console/termination.h"
#include "stop/fatal_stop.h"

namespace kova {

TextConsole::TextConsole(TerminalPort& port, ColourMode colours)
    : port_(port), renderer_(port.utf8(), colours), decoder_(port.utf8()), size_(port.size()) {
  // The screen is taken over as it is: only the cursor is hidden until the
  // first clear or write.
  port_.write(Renderer::startSequence());
}

TextConsole::~TextConsole() {
  release();
}

void TextConsole::clearScreen() {
  screen_.clearScreen();
}
void TextConsole::setForeground(int colour) {
  screen_.setForeground(colour);
}
void TextConsole::moveCursor(int row, int column) {
  screen_.moveCursor(row, column);
}
void TextConsole::writeText(std::string_view text) {
  screen_.writeText(text);
}
void TextConsole::writeTextLine(std::string_view text) {
  screen_.writeTextLine(text);
}
void TextConsole::keyLabelsOff() {
  screen_.keyLabelsOff();
}

std::string TextConsole::pollKey() {
  readArrivedKeys();
  if (keys_.empty()) {
    // Nothing waits: show what changed, then give the processor away until
    // input or a signal arrives, or a pending key sequence is due.
    flush();
    waitForInput(-1);
    readArrivedKeys();
    if (keys_.empty()) return {};
  }
  return std::move(takeQueued().code);
}

bool TextConsole::keyWaiting() {
  readArrivedKeys();
  return !keys_.empty();
}

KeyEvent TextConsole::takeQueued() {
  if (++keysSinceFlush_ >= kKeysPerFlush) flush();
  return keys_.pop();
}

std::string TextConsole::readLine(std::string_view prompt) {
  return kova::readLine(screen_, *this, prompt);
}

void TextConsole::bindTrap(int key) {
  traps_.bindTrap(key);
}
void TextConsole::enableTrap(int key) {
  traps_.enableTrap(key);
}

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

// What the terminal holds is read and dropped too, up to kDiscardReads
// reads: a flood that goes on cannot hold the program here.
void TextConsole::discardTypeAhead() {
  readable_ = true;
  for (int pass = 0; pass < kDiscardReads && readable_; ++pass) {
    keys_.clear();
    decoded_.clear();
    decodedNext_ = 0;
    readArrivedKeys();
  }
  keys_.clear();
  decoded_.clear();
  decodedNext_ = 0;
}

void TextConsole::waitForKey() {
  flush();
  anyKeyArrived_ = false;
  while (!anyKeyArrived_) {
    keys_.clear();  // not used: room for whatever arrives
    waitForInput(-1);
    readArrivedKeys();
  }
  keys_.clear();
}

void TextConsole::flush() {
  keysSinceFlush_ = 0;
  if (released_ || passthrough_) return;
  if (!screen_.drawn()) return;
  port_.write(renderer_.update(screen_, shape_, screen_.takeBells(), size_));
}

// The last screen and the end sequence go out as one final write: a terminal
// that has stopped reading makes the program give them up, not wait.
void TextConsole::release() {
  if (released_) return;
  released_ = true;
  if (screen_.drawn() && !passthrough_) {
    std::string bytes = renderer_.update(screen_, shape_, screen_.takeBells(), size_);
    bytes += Renderer::endSequence(screen_.cursorRow(), std::min(screen_.cursorColumn(), kColumns));
    port_.writeFinal(bytes);
  } else {
    port_.writeFinal(Renderer::crashResetSequence());
  }
}

void TextConsole::readArrivedKeys() {
  handleEvents();
  routeDecoded();
  // Nothing is read while keys of the last read wait for room in the queue,
  // or while the queue has no room for what a read may bring.
  while (decodedNext_ == decoded_.size() && keys_.room() >= kReadBytes) {
    decoded_.clear();
    decodedNext_ = 0;
    if (!readable_) {
      // No input: a pending sequence may be due all the same.
      if (decoder_.partial()) decoder_.elapse(port_.nowMs(), decoded_);
      routeDecoded();
      return;
    }
    if (port_.givesKeys()) {
      readable_ = port_.readKeys(decoded_, kReadBytes) == kReadBytes;
    } else {
      char buffer[kReadBytes];
      const std::size_t got = port_.read(buffer, sizeof buffer);
      readable_ = got == sizeof buffer;  // a shorter read took all there was
      if (got > 0) decoder_.feed(std::string_view(buffer, got), port_.nowMs(), decoded_);
    }
    // A paste that goes on and on still lets a signal end the program at once.
    handleEvents();
    routeDecoded();
  }
}

void TextConsole::routeDecoded() {
  while (decodedNext_ < decoded_.size() && !keys_.full()) routeKey(decoded_[decodedNext_++]);
}

// A SIGHUP is handled as SIGTERM is: the terminal is given back as long as it
// is there. Only a terminal really gone (the port reports it) takes nothing more.
void TextConsole::handleEvents() {
  const TerminalEvents events = port_.takeEvents();
  if (events.terminate != 0 && !terminating_) {
    terminating_ = true;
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
  keys_.push(key);  // routeDecoded leaves a key for later when the queue is full
}

// A partial key sequence shortens the wait: a lone ESC becomes the Esc key
// once the decoder's wait for the rest is over, not when the next key comes.
void TextConsole::waitForInput(int limitMs) {
  if (decoder_.partial()) {
    const int escapeWait = decoder_.msUntilTimeout(port_.nowMs());
    if (limitMs < 0 || escapeWait < limitMs) limitMs = escapeWait;
  }
  if (port_.wait(limitMs)) readable_ = true;
}

KeyEvent TextConsole::nextKey() {
  for (;;) {
    readArrivedKeys();
    if (breakFlag_) {
      breakFlag_ = false;
      return KeyEvent{{}, 0, true};
    }
    if (!keys_.empty()) return takeQueued();
    flush();
    waitForInput(-1);
  }
}

void TextConsole::showCursor(bool insertMode) {
  shape_ = insertMode ? CursorShape::kHalfBlock : CursorShape::kUnderline;
}

void TextConsole::hideCursor() {
  shape_ = CursorShape::kHidden;
}

}  // namespace kova
