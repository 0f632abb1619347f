/*
 * Runs the trim session as one loop: open the unit, read its offset, then turn keys into edits,
 * questions or a single pending target that goes out once no key waits. ram_ is the last read-back
 * and is empty after a failed answer, so code that needs the unit's offset tests it first.
 * Storing, calibrating and quitting send the pending target before they ask, so their question is
 * about what the unit holds. Figures, record, message and entry live in members, which lets redraw
 * rebuild the screen after the help pages.
 */
#include "controller/trim_loop.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/help_pages.h"
#include "console/scan_codes.h"
#include "console/step_boundary.h"
#include "console/trim_help_text.h"
#include "console/trim_screen_map.h"
#include "controller/fatal_report.h"
#include "controller/trim_figures.h"
#include "numtext/measurement_text.h"
#include "stop/error_code.h"
#include "stop/fatal_stop.h"
#include "unit/calibration_text.h"
#include "unit/offset_calibration.h"

namespace kova {
namespace {

constexpr char kEsc = 27;
constexpr char kCr = 13;
constexpr char kBackspace = 8;
constexpr char kCtrlC = 3;

constexpr std::string_view kReadingBack = "...";
constexpr std::string_view kNoAnswer = "no answer";

// F1-F10 with or without Shift, Ctrl or Alt: the key's number; 0 for any other code.
int functionKeyOf(int code) {
  if (code >= scan_code::kF1 && code <= scan_code::kF10) return code - scan_code::kF1 + 1;
  if (code >= scan_code::kShiftF1 && code <= scan_code::kAltF10) {
    // Relies on the Shift, Ctrl and Alt codes lying in consecutive runs of ten, each starting at
    // F1: kShiftF1 + 11 is the second key of the second run and gives 2.
    return (code - scan_code::kShiftF1) % 10 + 1;
  }
  return 0;
}

// The help pages of the trim screen end only by their pauses.
class NoDiversion final : public StepBoundary {
 public:
  bool atStepBoundary() override { return true; }
};

// The error after the quoted text of parseOffsetRequest, without the option's name.
std::string offsetError(const std::string& error, std::string_view given) {
  // Must match the text parseOffsetRequest puts before its error; if the two differ, the error is
  // shown whole.
  const std::string prefix = "--offset '" + std::string(given) + "': ";
  return error.starts_with(prefix) ? error.substr(prefix.size()) : error;
}

constexpr std::string_view kName = "kova4: ";

// Messages for standard error ("kova4: ..." lines) as one text for the
// screen: the program's name dropped, the lines joined as sentences.
std::string withoutProgramName(std::string_view text) {
  // "kova4: a", "kova4: b." and "c" on three lines become "a. b. c": a full stop is added only
  // where the text so far ends in neither "." nor ")".
  std::string joined;
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The min covers a last line without a line end, where size + 1 would run past the text.
    text.remove_prefix(std::min(text.size(), line.size() + 1));
    if (line.starts_with(kName)) line.remove_prefix(kName.size());
    if (line.empty()) continue;
    if (!joined.empty())
      joined += std::string_view(".)").find(joined.back()) == std::string_view::npos ? ". " : " ";
    joined += line;
  }
  return joined;
}

}  // namespace

// guard_ is computed from setup_, not from the moved-from parameter, and so needs setup_ declared
// before it. The cap at the 32-bit maximum keeps stepped targets within what sendPending can cast
// without loss.
TrimLoop::TrimLoop(Console& console, TrimUnit& unit, TrimSetup setup)
    : console_(console),
      unit_(unit),
      setup_(std::move(setup)),
      screen_(console),
      guard_(setup_.force ? std::numeric_limits<std::int32_t>::max()
                          : std::min<std::int64_t>(guardCounts(setup_.scale),
                                                   std::numeric_limits<std::int32_t>::max())) {}

TrimEnd TrimLoop::run() {
  try {
    return session();
  } catch (const FatalStop& stop) {
    // A break leaves at once, with no ending on the screen and no wait for a key; other stops are
    // shown first. Both leave their reason in ending_ for summary.
    if (stop.isBreak()) {
      ending_ = "*Break*";
      return TrimEnd::kBreak;
    }
    std::string why(errorMessage(stop.code()));
    if (!stop.detail().empty()) why += ": " + stop.detail();
    ending_ = why;
    screen_.showEnding(why, setup_.promptAllowed ? kKeyPromptText : "");
    if (setup_.promptAllowed) {
      // Keys typed before the failure would otherwise answer the prompt, and the reason could
      // vanish unread.
      console_.discardTypeAhead();
      console_.waitForKey();
    }
    return TrimEnd::kStop;
  }
}

TrimEnd TrimLoop::session() {
  redraw();
  message("Reading the unit's offset ...");
  console_.showNow();
  const std::optional<std::string> refused = unit_.open();
  // Asked for only after open(), since the name is defined from then on; it is shown even when the
  // open was refused.
  device_ = unit_.portName();
  screen_.showDevice(device_);
  if (refused) return failAtStart(*refused);
  const std::optional<std::int32_t> held = unit_.readOffset();
  if (!held) return failAtStart(unit_.failure());
  // lastAsked_ starts at the held offset, so step has a base even if a later exchange gets no
  // answer.
  start_ = lastAsked_ = *held;
  ram_ = held;
  started_ = true;
  screen_.showAtStart(std::to_string(start_));
  showFigures();
  message("");

  for (;;) {
    console_.checkBreak();
    const std::string key = console_.pollKey();
    if (key.empty()) continue;
    if (handleKey(key) == Next::kEnd) return TrimEnd::kQuit;
    // Keys that wait are taken first: their steps join the target.
    if (pending_ && !console_.keyWaiting()) sendPending();
  }
}

// Keeps the reason in two forms: ending_ as one joined text for the screen, and startFailure_ as
// lines that begin with the program's name and end with a line end, which summary returns
// unchanged.
TrimEnd TrimLoop::failAtStart(const std::string& why) {
  ending_ = withoutProgramName(why);
  startFailure_ = why;
  if (!startFailure_.starts_with(kName)) startFailure_.insert(0, kName);
  if (!startFailure_.ends_with('\n')) startFailure_ += '\n';
  screen_.showEnding(ending_, setup_.promptAllowed ? kKeyPromptText : "");
  if (setup_.promptAllowed) {
    console_.discardTypeAhead();
    console_.waitForKey();
  }
  return TrimEnd::kNoUnit;
}

TrimLoop::Next TrimLoop::handleKey(const std::string& key) {
  // An open question takes the key before anything else, so no step or edit can change the offset
  // it asks about.
  if (question_ != Question::kNone) return answer(key);
  // Extended keys arrive as a zero byte and a scan code; the cast keeps codes from 128 up positive
  // for the range tests in functionKeyOf.
  if (key.size() == 2 && key[0] == '\0') return handleCode(static_cast<unsigned char>(key[1]));
  const char c = key[0];
  if (c == kEsc || c == kCtrlC) return quit();
  if (c == kCr) {
    typed();
  } else if (c == kBackspace) {
    if (cursor_ == 0) return Next::kGoOn;
    // The cursor moves back first, so the character to its left goes: with the cursor after the 2,
    // "123" becomes "13".
    entry_.erase(--cursor_, 1);
    showEntry();
  } else if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) {
    if (entry_.size() >= kEntryLimit) {
      bell();
      return Next::kGoOn;
    }
    entry_.insert(cursor_++, 1, c);
    showEntry();
  }
  return Next::kGoOn;
}

TrimLoop::Next TrimLoop::handleCode(int code) {
  switch (code) {
    case scan_code::kUp:
      step(1);
      return Next::kGoOn;
    case scan_code::kDown:
      step(-1);
      return Next::kGoOn;
    case scan_code::kPgUp:
      step(10);
      return Next::kGoOn;
    case scan_code::kPgDn:
      step(-10);
      return Next::kGoOn;
    case scan_code::kLeft:
    case scan_code::kRight:
    case scan_code::kHome:
    case scan_code::kEnd:
    case scan_code::kDel:
      editEntry(code);
      return Next::kGoOn;
    default:
      break;
  }
  // Reached only by codes the first switch did not take. Shifted function keys act like the plain
  // ones, because functionKeyOf drops the modifier.
  switch (functionKeyOf(code)) {
    case 1:
      help();
      break;
    case 2:
      return quit();
    case 5:
      askStore();
      break;
    case 6:
      setTarget(start_);
      break;
    case 7:
    case 8:
      // The step size stops at both ends of kSteps instead of wrapping, and the bell tells the
      // operator so.
      if (functionKeyOf(code) == 7 ? step_ == 0 : step_ + 1 == kSteps.size()) {
        bell();
      } else {
        step_ = functionKeyOf(code) == 7 ? step_ - 1 : step_ + 1;
        screen_.showStep(stepText(kSteps[step_], setup_.scale));
      }
      break;
    default:
      break;
  }
  return Next::kGoOn;
}

void TrimLoop::editEntry(int code) {
  switch (code) {
    case scan_code::kLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case scan_code::kRight:
      if (cursor_ < entry_.size()) ++cursor_;
      break;
    case scan_code::kHome:
      cursor_ = 0;
      break;
    case scan_code::kEnd:
      cursor_ = entry_.size();
      break;
    case scan_code::kDel:
      if (cursor_ < entry_.size()) entry_.erase(cursor_, 1);
      break;
    default:
      break;
  }
  showEntry();
}

TrimLoop::Next TrimLoop::answer(const std::string& key) {
  // An extended key has two bytes and becomes '\0' here, so it only rings the bell and the
  // question stays open.
  const char c = key.size() == 1 ? key[0] : '\0';
  const bool yes = c == 'y' || c == 'Y';
  const bool no = c == 'n' || c == 'N';
  const bool stay = c == kEsc;
  if (!yes && !no && !stay) {
    bell();
    return Next::kGoOn;
  }
  // Cleared before the switch, so that the messages of store and the calibration branch are not
  // wiped and the next key is handled normally.
  const Question asked = std::exchange(question_, Question::kNone);
  message("");
  switch (asked) {
    case Question::kStore:
      // ram_ has a value here: askStore asks only when it does, and no exchange runs while a
      // question is open.
      if (yes) store(*ram_);
      break;
    case Question::kCalibration:
      if (yes) {
        entry_.clear();
        cursor_ = 0;
        showEntry();
        setTarget(proposal_);
      } else {
        message("Nothing sent.");
      }
      break;
    case Question::kQuit:
      if (stay) break;
      // N ends without storing. Y ends only after a confirmed store; otherwise the session goes on
      // with the store's message on the screen.
      if (no || store(*ram_)) return Next::kEnd;
      break;
    case Question::kNone:
      break;
  }
  return Next::kGoOn;
}

void TrimLoop::step(int steps) {
  // Builds on the unsent target first, so waiting keys add up: from 100 at step size 10, three Up
  // keys make it 110, 120 and 130, and one frame with 130 goes out. Without a target or a
  // read-back, the last offset asked for serves as base.
  const std::int64_t base = pending_ ? *pending_ : ram_.value_or(lastAsked_);
  const std::int64_t wanted = base + std::int64_t{kSteps[step_]} * steps;
  // The lower bound is one further with force, because the 32-bit range reaches one deeper below
  // zero than above. The sum is 64-bit, so it cannot overflow before the clamp.
  const std::int64_t target = std::clamp(wanted, -guard_ - (setup_.force ? 1 : 0), guard_);
  if (target == base) {
    bell();
    message(setup_.force ? "The offset is at the end of its range."
                         : "The offset is at the +-" + std::string(kOffsetGuardHz) +
                               " Hz guard (--force allows more).");
    return;
  }
  setTarget(target);
}

// The target is shown at once in the record, and sent once no key waits.
void TrimLoop::setTarget(std::int64_t target) {
  pending_ = target;
  // Only the first target since the last send adds a record line; later ones overwrite its asked
  // figure, so merged keys leave one line.
  if (!recordPending_) {
    addRecord({setup_.clockText(), "", std::string(kReadingBack), ""});
    recordPending_ = true;
  }
  record_.front().asked = std::to_string(target);
  showRecord();
}

void TrimLoop::sendPending() {
  // Needs a pending target; callers test pending_ first.
  const auto target = static_cast<std::int32_t>(*pending_);
  pending_.reset();
  console_.showNow();
  lastAsked_ = target;
  // Replaces the old read-back even when no answer came: the unit may or may not have taken the
  // offset, so the former value no longer counts as known.
  ram_ = unit_.setOffset(target);
  recordPending_ = false;
  record_.front().asked = std::to_string(target);
  record_.front().readBack = ram_ ? std::to_string(*ram_) : std::string(kNoAnswer);
  showRecord();
  showFigures();
  if (!ram_) {
    message(withoutProgramName(unit_.failure()));
  } else if (*ram_ != target) {
    message("The unit read back " + std::to_string(*ram_) + ", not the " + std::to_string(target) +
            " asked for.");
  } else if (!messageIsQuestion_) {
    message("");
  }
}

void TrimLoop::typed() {
  if (entry_.empty()) return;
  // A leading "=" marks a measured value for calibration; other text is parsed as an offset.
  if (entry_.front() == '=') {
    proposeCalibration(std::string_view(entry_).substr(1));
    return;
  }
  std::string error;
  const std::optional<OffsetRequest> request =
      parseOffsetRequest(entry_, setup_.scale, setup_.force, error);
  if (!request) {
    // The entry is left as typed, so the operator can correct it; it is cleared only once a
    // request was accepted.
    message("'" + entry_ + "': " + offsetError(error, entry_) + "; nothing sent.");
    return;
  }
  entry_.clear();
  cursor_ = 0;
  showEntry();
  setTarget(request->counts);
}

void TrimLoop::proposeCalibration(std::string_view measured) {
  // The correction is computed from the unit's read-back, so an unsent target has to go out first.
  // `measured` points into entry_, which must stay unchanged until this method returns.
  if (pending_) sendPending();
  if (!ram_) {
    message("The unit's offset is not known (no answer): nothing to correct.");
    return;
  }
  const MeasurementRead read = parseMeasurement(measured);
  if (!read.measurement) {
    message("'" + std::string(measured) + "' " + read.error + "; nothing sent.");
    return;
  }
  const OffsetCalibrationResult result = calibrateOffset({*ram_, setup_.scale, *read.measurement});
  if (!result.calibration) {
    message(result.error + "; nothing sent.");
    return;
  }
  const OffsetCalibration& c = *result.calibration;
  const std::string hertz =
      signedHertzText(Rational(c.newOffset) * setup_.scale.perCount * setup_.scale.nominalHz);
  if (c.beyondGuard && !setup_.force) {
    message("The corrected offset " + std::to_string(c.newOffset) + " is " + hertz +
            " at the nominal output, beyond +-" + std::string(kOffsetGuardHz) +
            " Hz (--force allows it); nothing sent.");
    return;
  }
  // Held until the answer: Y sends this value through setTarget and clears the entry, while N and
  // ESC send nothing and leave the entry for another try.
  proposal_ = c.newOffset;
  question_ = Question::kCalibration;
  message("Measured " + read.measurement->reading + ": error " + ppbText(c.error) +
              ". Corrected offset " + std::to_string(c.newOffset) + " (change " +
              (c.change > 0 ? "+" : "") + std::to_string(c.change) + ", " + hertz +
              "). Send it? (Y/N)",
          true);
}

void TrimLoop::askStore() {
  if (pending_) sendPending();
  if (!ram_) {
    message("The unit's offset is not known (no answer): nothing to store.");
    return;
  }
  question_ = Question::kStore;
  message("Store offset " + std::to_string(*ram_) +
              " in the unit's EEPROM (kept over power-off)? (Y/N)",
          true);
}

// Needs an empty pending_: recordPending_ refers to the front record line, and the line added here
// takes that place. Returns whether the store was confirmed, which decides in answer whether a
// quit goes through.
bool TrimLoop::store(std::int32_t offset) {
  message("Storing " + std::to_string(offset) + " in the unit's EEPROM ...");
  console_.showNow();
  const StoreResult result = unit_.storeOffset(offset, ram_);
  // Taken over even without a confirmation, so the figures follow the unit's latest answer;
  // lastAsked_ changes only when there is one.
  ram_ = result.readBack;
  if (ram_) lastAsked_ = *ram_;
  addRecord({setup_.clockText(), std::to_string(offset),
             ram_ ? std::to_string(*ram_) : std::string(kNoAnswer),
             result.confirmed ? "yes" : "no"});
  if (result.confirmed) {
    stored_ = offset;
    // Copied from the record line instead of reading the clock again, so both places show the same
    // time.
    storedAt_ = record_.front().time;
    screen_.showStored(std::to_string(offset) + " at " + storedAt_);
  }
  showRecord();
  showFigures();
  message(withoutProgramName(result.text));
  return result.confirmed;
}

TrimLoop::Next TrimLoop::quit() {
  if (pending_) sendPending();
  // The offset to compare with is the last one stored in this run, or else the one read at start.
  // Start 100, stored 250: at 250 the quit goes through, at 260 it asks. An unknown offset also
  // ends at once, as there is no value to store.
  const std::int32_t kept = stored_.value_or(start_);
  if (!ram_ || *ram_ == kept) return Next::kEnd;
  question_ = Question::kQuit;
  const std::string held = stored_ ? "stored is " + std::to_string(*stored_)
                                   : "at start it held " + std::to_string(start_);
  message("The unit runs at " + std::to_string(*ram_) + " until power-off; " + held +
              ". Store now? (Y/N, ESC to stay)",
          true);
  return Next::kGoOn;
}

void TrimLoop::help() {
  // Keeps F1 and F2 from leading out of the pages; the screen is then rebuilt, since the pages
  // took its place.
  NoDiversion boundary;
  (void)showPages(console_, boundary, trim_help_text::pages(), trim_help_text::kFinalColour);
  redraw();
}

void TrimLoop::redraw() {
  screen_.drawScreen({device_, nominalText(setup_.scale), scaleText(setup_.scale),
                      setup_.force ? "off (--force)" : "+-" + std::string(kOffsetGuardHz) + " Hz"});
  console_.showTextCursor(true);
  // Before the first read, start_ is only its default and must not be shown as the unit's offset.
  if (started_) screen_.showAtStart(std::to_string(start_));
  screen_.showStored(stored_ ? std::to_string(*stored_) + " at " + storedAt_ : "none in this run");
  screen_.showStep(stepText(kSteps[step_], setup_.scale));
  showFigures();
  showRecord();
  screen_.showMessage(message_, messageIsQuestion_);
  showEntry();
}

void TrimLoop::showFigures() {
  if (ram_) {
    screen_.showFigures(offsetFiguresOf(*ram_, setup_.scale));
  } else {
    // An empty record means nothing was exchanged beyond the start, so the field stays blank;
    // later the same state means the unit did not answer.
    screen_.showFigures({record_.empty() ? "" : std::string(kNoAnswer), "", "", ""});
  }
}

void TrimLoop::showRecord() {
  const std::vector<RecordLine> lines(record_.begin(), record_.end());
  screen_.showRecord(lines);
}

// The record keeps only the lines the screen shows.
void TrimLoop::addRecord(RecordLine line) {
  record_.push_front(std::move(line));
  if (record_.size() > static_cast<std::size_t>(trim_map::kRecordRows)) record_.pop_back();
}

void TrimLoop::showEntry() {
  screen_.showEntry(entry_, cursor_);
}

void TrimLoop::message(std::string text, bool question) {
  // Kept as well as shown, so redraw can put it back after the help pages.
  message_ = std::move(text);
  messageIsQuestion_ = question;
  screen_.showMessage(message_, question);
}

void TrimLoop::bell() {
  console_.writeText("\a");
}

std::string TrimLoop::summary() const {
  // A failure at start stands alone, as no offset was read to report. Otherwise the parts join up,
  // as in "kova4: *Break*; the unit runs at offset 120 until power-off; nothing stored in this
  // run."
  if (!startFailure_.empty()) return startFailure_;
  std::string text = "kova4: ";
  if (!ending_.empty()) text += ending_ + "; ";
  if (ram_) {
    text += "the unit runs at offset " + std::to_string(*ram_) + " until power-off";
  } else {
    text += "the unit's offset is not known (it stopped answering)";
  }
  text += stored_ ? "; stored in its EEPROM in this run: " + std::to_string(*stored_)
                  : "; nothing stored in this run";
  return text + ".\n";
}

}  // namespace kova
