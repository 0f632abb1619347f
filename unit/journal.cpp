/*
 * Stamps records with time and process id and appends them as lines to one file. write is the way
 * in: it encodes the record, has ready open the file or move it aside, then appends. A failure on
 * the way ends in fail, which clears enabled_, so later writes return at once. The failure's text
 * goes to sink_, or waits in warning_ until a sink is set or it is taken.
 */
#include "unit/journal.h"

namespace kova {
namespace {

// `value` as `width` decimal digits at the end of `text`.
void appendDigits(std::string& text, unsigned value, int width) {
  // Filled from the right, so missing places become zeros and digits beyond `width` are dropped: 7
  // in width 3 gives "007".
  text.resize(text.size() + static_cast<std::size_t>(width));
  for (std::size_t at = text.size(); width-- > 0; value /= 10)
    text[--at] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string journalTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor, unlike a cast, rounds times before 1970 down as well, so ms - day is never negative.
  const auto ms = floor<milliseconds>(time);
  const auto day = floor<days>(ms);
  const year_month_day date(day);
  const hh_mm_ss clock(ms - day);
  std::string text;
  appendDigits(text, static_cast<unsigned>(static_cast<int>(date.year())), 4);
  text += '-';
  appendDigits(text, static_cast<unsigned>(date.month()), 2);
  text += '-';
  appendDigits(text, static_cast<unsigned>(date.day()), 2);
  text += 'T';
  appendDigits(text, static_cast<unsigned>(clock.hours().count()), 2);
  text += ':';
  appendDigits(text, static_cast<unsigned>(clock.minutes().count()), 2);
  text += ':';
  appendDigits(text, static_cast<unsigned>(clock.seconds().count()), 2);
  text += '.';
  appendDigits(text, static_cast<unsigned>(clock.subseconds().count()), 3);
  text += 'Z';
  return text;
}

Journal::Journal(std::string path, std::unique_ptr<JournalFile> file, Clock clock,
                 std::uint64_t limit)
    : path_(std::move(path)),
      file_(std::move(file)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      limit_(limit),
      pid_(currentProcessId()),
      enabled_(true) {}

Journal Journal::none() {
  // enabled_ stays false here, so write returns before it would use the null file_ or the empty
  // clock_.
  return Journal();
}

void Journal::setWarningSink(std::function<void(std::string_view)> sink) {
  sink_ = std::move(sink);
  if (sink_ && !warning_.empty()) sink_(takeWarning());
}

std::string Journal::takeWarning() {
  return std::exchange(warning_, std::string());
}

void Journal::fail(const std::string& why) {
  enabled_ = false;
  if (file_) file_->close();
  open_ = false;
  const std::string text = "kova4: journal " + why + "; nothing more is recorded in this run\n";
  if (sink_) {
    sink_(text);
  } else {
    warning_ = text;
  }
}

// Opens the file at the first record, and moves it aside when `adding`
// bytes would take it past the limit.
bool Journal::ready(std::size_t adding) {
  std::string error;
  if (!open_) {
    if (path_.empty()) {
      fail("has no place: neither XDG_STATE_HOME nor HOME is set (--journal FILE names one)");
      return false;
    }
    if (!file_->open(path_, error)) {
      fail(error);  // it names the file or folder that failed
      return false;
    }
    open_ = true;
    size_ = file_->size().value_or(0);
  }
  // size_ may lag behind the file, so a sum past the limit (90 + 20 against 100) first asks for
  // the real size.
  if (size_ + adding <= limit_) return true;
  size_ = file_->size().value_or(size_);  // what the other programs added too
  // An empty file is never moved aside: a line longer than limit_ goes into it whole.
  if (size_ == 0 || size_ + adding <= limit_) return true;
  if (!file_->rotate(path_, path_ + ".1", error)) {
    fail(error);
    return false;
  }
  // Asked again, not set to 0: another program may already have written to the new file.
  size_ = file_->size().value_or(0);
  return true;
}

void Journal::write(JournalRecord record, bool durable) {
  if (!enabled_) return;
  record.time = journalTime(clock_());
  record.pid = pid_;
  const std::string line = encodeRecord(record);
  if (!ready(line.size())) return;
  std::string error;
  if (!file_->append(line, error) || (durable && !file_->sync(error))) {
    fail(path_ + ": " + error);
    return;
  }
  size_ += line.size();
}

}  // namespace kova
