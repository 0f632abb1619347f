/*
 * Turns journal lines into a readable table and then a summary per device. Lines go one at a time
 * through take, which prints a row, updates the device's summary and pairs a send with the later
 * result of the same process id. Because that pairing and the summary build up from line to line,
 * the lines must come in journal order, and finish belongs after the last of them. Simulated
 * records get rows but do not enter the summary.
 */
#include "script/history.h"

#include <algorithm>

#include "unit/printable_bytes.h"

namespace kova {
namespace {

// Enough of a reply to see what it was.
constexpr std::size_t kShownReply = 60;

// `text` and blanks after it up to `width`.
void appendPadded(std::string& out, std::string_view text, std::size_t width) {
  // Longer text is not cut; it pushes the columns after it to the right.
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// "word 2ABB4D86 (8388608.00 Hz)" or "offset -330 (-224.4 ppt)" from a
// record's fields; nothing when it holds neither.
void appendValue(std::string& out, const JournalRecord& record) {
  // A record holding both a word and an offset is shown by its word.
  const bool word = !record.word.empty();
  if (!word && record.offset.empty()) return;
  out += word ? "word " : "offset ";
  out += word ? record.word : record.offset;
  const std::string& figure = word ? record.hz : record.ppt;
  if (figure.empty()) return;
  out += " (";
  out += figure;
  out += word ? " Hz)" : " ppt)";
}

std::string valueText(const JournalRecord& record) {
  std::string text;
  appendValue(text, record);
  return text;
}

std::string restoreOptions(const JournalRecord& record) {
  // The quotes are needed because a shell would take a bare # at the start of a word for a comment
  // and drop the rest of the command.
  if (!record.word.empty()) return "--send '#" + record.word + "' --save";
  if (!record.offset.empty()) return "--binary --offset " + record.offset + " --save";
  return "";
}

// The sent bytes are shown in hexadecimal if the record has them so, otherwise as printable text,
// padded to 28 places. Padding left at the end of the row is trimmed; the loop stops at the ">" at
// the latest.
void appendIntent(std::string& out, const JournalRecord& intent) {
  out += "> ";
  appendPadded(
      out, intent.hex.empty() ? printableBytes(intent.bytes, std::string::npos) : intent.hex, 28);
  const std::string value = valueText(intent);
  const std::string& op = intent.op;
  if (op == "set" || op == "store") {
    out += ' ';
    out += op;
    // A store without a value saves what the unit already has, hence "the setting"; a set without
    // one adds nothing.
    out += value.empty() ? (op == "set" ? "" : " the setting") : " " + value;
  } else if (op == "read") {
    out += intent.hex.empty() ? " read the status" : " read the offset";
  } else if (op == "line end") {
    out += " end a half line";
  }
  while (out.back() == ' ') out.pop_back();
}

void appendResult(std::string& out, const JournalRecord& result) {
  const std::string& outcome = result.outcome;
  out += "< ";
  out += outcome;
  // The branches run from the most specific outcome to the general one: "ok" stands alone, while
  // other outcomes show the reply, with its hexadecimal form preferred over its text.
  if (outcome == "read") {
    out += ' ';
    appendValue(out, result);
  } else if (outcome == "stop" || outcome == "signal") {
    out += ": ";
    out += result.detail;
  } else if (outcome != "ok" && !result.replyHex.empty()) {
    out += ": ";
    out += result.replyHex;
  } else if (outcome != "ok" && !result.reply.empty()) {
    out += ": \"";
    out += printableBytes(result.reply, kShownReply);
    out += result.reply.size() > kShownReply ? "...\"" : "\"";
  }
}

// A word for a POSIX shell: as it stands when it needs no quotes.
std::string shellWord(std::string_view word) {
  // An empty word is not plain: it must become '' or the shell would lose the argument.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._:+,=@%-") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the string is closed, an escaped
      // quote added and the string opened again: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace

// Only the device is quoted here; restore must already be fit for a shell, as restoreOptions makes
// it.
std::string restoreCommand(std::string_view restore, std::string_view device) {
  return "kova4 " + std::string(restore) + " --port " + shellWord(device);
}

HistoryReport::HistoryReport(std::vector<std::string> devices,
                             std::function<void(std::string_view)> out)
    : devices_(std::move(devices)), out_(std::move(out)) {}

// An empty device list selects everything. Otherwise a name may match the record's device or its
// path; a missing path matches nothing.
bool HistoryReport::wanted(const JournalRecord& record) const {
  if (devices_.empty()) return true;
  const std::string& path = record.path;
  return std::any_of(devices_.begin(), devices_.end(), [&](const std::string& name) {
    return name == record.device || (!path.empty() && name == path);
  });
}

void HistoryReport::take(std::string_view line) {
  // Blank lines are passed over without being counted as unreadable.
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
  std::optional<JournalRecord> record = decodeRecord(line);
  if (!record) {
    ++unreadable_;
    return;
  }
  if (!wanted(*record)) return;
  row(*record);
  // Must come before the pending list changes below: account looks up the send that this result
  // answers, and that entry is about to be removed.
  account(*record);
  JournalRecord* pending = pendingOf(record->pid);
  if (record->event == "send") {
    // A new send from the same process replaces one that got no result, so a process has at most
    // one entry waiting.
    if (pending != nullptr) {
      *pending = std::move(*record);
    } else {
      pending_.push_back(std::move(*record));
    }
  } else if (pending != nullptr) {
    // Removal by moving the last entry into the gap, as order does not matter here; the test
    // avoids moving an entry onto itself.
    if (pending != &pending_.back()) *pending = std::move(pending_.back());
    pending_.pop_back();
  }
}

void HistoryReport::row(const JournalRecord& record) {
  std::string line;
  // The heading is printed with the first row, so a journal without a wanted record gives no table
  // at all.
  if (shown_ == 0) line += "TIME (UTC)                    PID  MODE      WHAT\n";
  // A device line appears when the device differs from the row before, so it can recur where the
  // records of two devices alternate.
  if (record.device != lastDevice_) {
    line += "device ";
    line += record.device;
    line += record.simulated.empty() ? "\n" : " (simulated)\n";
    lastDevice_ = record.device;
  }
  appendPadded(line, record.time, 26);
  const std::string pid = std::to_string(record.pid);
  // The process id is aligned to the right in 7 places: 1234 gets three blanks before it.
  if (pid.size() < 7) line.append(7 - pid.size(), ' ');
  line += pid;
  line += "  ";
  appendPadded(line, record.mode, 9);
  line += ' ';
  if (record.event == "send") {
    appendIntent(line, record);
  } else {
    appendResult(line, record);
  }
  line += '\n';
  out_(line);
  ++shown_;
}

// The pointer leads into pending_, so it must not be used after an entry is added or removed.
JournalRecord* HistoryReport::pendingOf(long long pid) {
  for (JournalRecord& record : pending_) {
    if (record.pid == pid) return &record;
  }
  return nullptr;
}

// Adds the device when it is new, at the end, so the summary follows the order of first
// appearance.
HistoryReport::Device& HistoryReport::deviceNamed(const std::string& name) {
  for (auto& [known, device] : summary_) {
    if (known == name) return device;
  }
  return summary_.emplace_back(name, Device()).second;
}

// Brings one record into its device's summary. A send merely makes the device known; the rest is
// settled when the result arrives, because the send holds what was ordered and the result how it
// ended. A result without a waiting send changes nothing further.
void HistoryReport::account(const JournalRecord& record) {
  if (!record.simulated.empty()) return;
  Device& device = deviceNamed(record.device);
  if (record.event == "send") return;

  const JournalRecord* found = pendingOf(record.pid);
  if (found == nullptr) return;
  const JournalRecord& intent = *found;
  const std::string& outcome = record.outcome;
  const std::string& op = intent.op;
  const bool wentOut = outcome != "stop" && outcome != "signal";

  // The first read with a value is kept and later ones ignored, since it is nearest to the unit's
  // state before the journal's changes. device.changed is copied before this record is counted, so
  // it tells of earlier changes.
  if (outcome == "read" && !device.firstRead) {
    if (std::string value = valueText(record); !value.empty()) {
      device.firstRead =
          Value{record.time, std::move(value), restoreOptions(record), device.changed};
    }
  }
  // A set counts as a change even after "no reply", as the order went out; a store below must also
  // not have ended in "refused" or "no reply".
  if (op == "set" && wentOut) {
    device.changed = true;
    if (!intent.word.empty()) device.lastWord = valueText(intent);
  }
  if (op == "store" && wentOut && outcome != "refused" && outcome != "no reply") {
    device.changed = true;
    std::string value = valueText(intent);
    // A store that names no value is shown with the last word set on this device, or with empty
    // text if there was none, which finish words differently.
    device.lastStored =
        Value{record.time, value.empty() ? device.lastWord : std::move(value), "", false};
  }
}

void HistoryReport::finish() {
  for (const auto& [name, device] : summary_) {
    JournalRecord named;
    named.device = name;
    if (!wanted(named)) continue;
    std::string text = "\ndevice ";
    text += name;
    text += "\n  first read   ";
    if (device.firstRead) {
      appendPadded(text, device.firstRead->time, 26);
      text += device.firstRead->text;
      // The restore command is still offered in this case, but it leads back to a value read after
      // a change, so the note warns the reader.
      if (device.firstRead->afterChange) {
        text += " (after a change: what it held before is not recorded)";
      }
    } else {
      text += "none";
    }
    text += "\n  last stored  ";
    if (device.lastStored) {
      appendPadded(text, device.lastStored->time, 26);
      text += device.lastStored->text.empty() ? "the setting it then had" : device.lastStored->text;
    } else {
      text += "none";
    }
    text += "\n  restore      ";
    text += device.firstRead ? restoreCommand(device.firstRead->restore, name)
                             : std::string("none: nothing was read from it");
    text += '\n';
    out_(text);
  }
}

}  // namespace kova
