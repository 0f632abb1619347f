#include "script/history.h"

#include <algorithm>

#include "unit/printable_bytes.h"

namespace kova {
namespace {

// Enough of a reply to see what it was.
constexpr std::size_t kShownReply = 60;

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string rightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// "word 2ABB4D86 (8388608.00 Hz)" or "offset -330 (-224.4 ppt)" from a
// record's fields; "" when it holds neither.
std::string valueText(const JournalRecord& record) {
  if (const std::string word = record.word; !word.empty()) {
    const std::string hz = record.hz;
    return "word " + word + (hz.empty() ? "" : " (" + hz + " Hz)");
  }
  if (const std::string offset = record.offset; !offset.empty()) {
    const std::string ppt = record.ppt;
    return "offset " + offset + (ppt.empty() ? "" : " (" + ppt + " ppt)");
  }
  return "";
}

std::string restoreOptions(const JournalRecord& record) {
  if (const std::string word = record.word; !word.empty()) {
    return "--send '#" + word + "' --save";
  }
  if (const std::string offset = record.offset; !offset.empty()) {
    return "--binary --offset " + offset + " --save";
  }
  return "";
}

std::string bytesText(const JournalRecord& intent) {
  if (const std::string hex = intent.hex; !hex.empty()) return hex;
  return printableBytes(intent.bytes, std::string::npos);
}

std::string intentText(const JournalRecord& intent) {
  const std::string op = intent.op;
  const std::string value = valueText(intent);
  std::string meaning;
  if (op == "set") {
    meaning = value.empty() ? "set" : "set " + value;
  } else if (op == "store") {
    meaning = value.empty() ? "store the setting" : "store " + value;
  } else if (op == "read") {
    meaning = intent.hex.empty() ? "read the status" : "read the offset";
  } else if (op == "line end") {
    meaning = "end a half line";
  }
  std::string text = "> " + padded(bytesText(intent), 28) + " " + meaning;
  while (text.back() == ' ') text.pop_back();
  return text;
}

std::string resultText(const JournalRecord& result) {
  const std::string outcome = result.outcome;
  std::string reply = result.replyHex;
  if (reply.empty() && !result.reply.empty()) {
    reply = "\"" + printableBytes(result.reply, kShownReply) +
            (result.reply.size() > kShownReply ? "...\"" : "\"");
  }
  std::string text = "< " + outcome;
  if (outcome == "read") {
    text += " " + valueText(result);
  } else if (outcome == "stop" || outcome == "signal") {
    text += ": " + result.detail;
  } else if (outcome != "ok" && !reply.empty()) {
    text += ": " + reply;
  }
  return text;
}

// A word for a POSIX shell: as it stands when it needs no quotes.
std::string shellWord(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._:+,=@%-") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string restoreCommand(std::string_view restore, std::string_view device) {
  return "kova4 " + std::string(restore) + " --port " + shellWord(device);
}

HistoryReport::HistoryReport(std::vector<std::string> devices,
                             std::function<void(std::string_view)> out)
    : devices_(std::move(devices)), out_(std::move(out)) {}

bool HistoryReport::wanted(const JournalRecord& record) const {
  if (devices_.empty()) return true;
  const std::string path = record.path;
  return std::any_of(devices_.begin(), devices_.end(), [&](const std::string& name) {
    return name == record.device || (!path.empty() && name == path);
  });
}

void HistoryReport::take(std::string_view line) {
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
  std::optional<JournalRecord> record = decodeRecord(line);
  if (!record) {
    ++unreadable_;
    return;
  }
  if (!wanted(*record)) return;
  row(*record);
  account(*record);
  JournalRecord* pending = pendingOf(record->pid);
  if (record->event == "send") {
    if (pending != nullptr) {
      *pending = std::move(*record);
    } else {
      pending_.push_back(std::move(*record));
    }
  } else if (pending != nullptr) {
    if (pending != &pending_.back()) *pending = std::move(pending_.back());
    pending_.pop_back();
  }
}

void HistoryReport::row(const JournalRecord& record) {
  if (shown_ == 0) out_(padded("TIME (UTC)", 26) + rightAligned("PID", 7) + "  MODE      WHAT\n");
  if (record.device != lastDevice_) {
    out_("device " + record.device + (record.simulated.empty() ? "" : " (simulated)") + "\n");
    lastDevice_ = record.device;
  }
  const std::string what = record.event == "send" ? intentText(record) : resultText(record);
  out_(padded(record.time, 26) + rightAligned(std::to_string(record.pid), 7) + "  " +
       padded(record.mode, 9) + " " + what + "\n");
  ++shown_;
}

JournalRecord* HistoryReport::pendingOf(long long pid) {
  for (JournalRecord& record : pending_) {
    if (record.pid == pid) return &record;
  }
  return nullptr;
}

HistoryReport::Device& HistoryReport::deviceNamed(const std::string& name) {
  for (auto& [known, device] : summary_) {
    if (known == name) return device;
  }
  return summary_.emplace_back(name, Device()).second;
}

void HistoryReport::account(const JournalRecord& record) {
  if (!record.simulated.empty()) return;
  Device& device = deviceNamed(record.device);
  if (record.event == "send") return;

  const JournalRecord* found = pendingOf(record.pid);
  if (found == nullptr) return;
  const JournalRecord& intent = *found;
  const std::string outcome = record.outcome;
  const std::string op = intent.op;
  const bool wentOut = outcome != "stop" && outcome != "signal";

  if (outcome == "read" && !device.firstRead && !valueText(record).empty()) {
    device.firstRead =
        Value{record.time, valueText(record), restoreOptions(record), device.changed};
  }
  if (op == "set" && wentOut) {
    device.changed = true;
    if (!intent.word.empty()) device.lastWord = valueText(intent);
  }
  if (op == "store" && wentOut && outcome != "refused" && outcome != "no reply") {
    device.changed = true;
    const std::string value = valueText(intent);
    device.lastStored = Value{record.time, value.empty() ? device.lastWord : value, "", false};
  }
}

void HistoryReport::finish() {
  for (const auto& [name, device] : summary_) {
    JournalRecord named;
    named.device = name;
    if (!wanted(named)) continue;
    std::string text = "\ndevice " + name + "\n";
    if (device.firstRead) {
      text += "  first read   " + padded(device.firstRead->time, 26) + device.firstRead->text;
      if (device.firstRead->afterChange)
        text += " (after a change: what it held before is not recorded)";
      text += "\n";
    } else {
      text += "  first read   none\n";
    }
    if (device.lastStored) {
      text +=
          "  last stored  " + padded(device.lastStored->time, 26) +
          (device.lastStored->text.empty() ? "the setting it then had" : device.lastStored->text) +
          "\n";
    } else {
      text += "  last stored  none\n";
    }
    text += device.firstRead
                ? "  restore      " + restoreCommand(device.firstRead->restore, name) + "\n"
                : "  restore      none: nothing was read from it\n";
    out_(text);
  }
}

}  // namespace kova
