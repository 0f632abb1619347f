#include "script/history.h"

#include <algorithm>

namespace kova {
namespace {

// Enough of a reply to see what it was.
constexpr std::size_t kShownReply = 60;

// Bytes as a terminal may show them: printable ASCII as it stands, the rest
// escaped ("\r", "\x1B").
std::string printable(std::string_view bytes, std::size_t limit = std::string::npos) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\') {
      text += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      text += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  if (bytes.size() > limit) text += "...";
  return text;
}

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
  if (const std::string word = record.field("word"); !word.empty()) {
    const std::string hz = record.field("hz");
    return "word " + word + (hz.empty() ? "" : " (" + hz + " Hz)");
  }
  if (const std::string offset = record.field("offset"); !offset.empty()) {
    const std::string ppt = record.field("ppt");
    return "offset " + offset + (ppt.empty() ? "" : " (" + ppt + " ppt)");
  }
  return "";
}

std::string restoreOptions(const JournalRecord& record) {
  if (const std::string word = record.field("word"); !word.empty()) {
    return "--send '#" + word + "' --save";
  }
  if (const std::string offset = record.field("offset"); !offset.empty()) {
    return "--binary --offset " + offset + " --save";
  }
  return "";
}

std::string bytesText(const JournalRecord& intent) {
  if (const std::string hex = intent.field("hex"); !hex.empty()) return hex;
  return printable(intent.field("bytes"));
}

std::string intentText(const JournalRecord& intent) {
  const std::string op = intent.field("op");
  const std::string value = valueText(intent);
  std::string meaning;
  if (op == "set") {
    meaning = value.empty() ? "set" : "set " + value;
  } else if (op == "store") {
    meaning = value.empty() ? "store the setting" : "store " + value;
  } else if (op == "read") {
    meaning = intent.field("hex").empty() ? "read the status" : "read the offset";
  } else if (op == "line end") {
    meaning = "end a half line";
  }
  std::string text = "> " + padded(bytesText(intent), 28) + " " + meaning;
  while (text.back() == ' ') text.pop_back();
  return text;
}

std::string resultText(const JournalRecord& result) {
  const std::string outcome = result.field("outcome");
  std::string reply = result.field("reply_hex");
  if (reply.empty() && !result.field("reply").empty()) {
    reply = "\"" + printable(result.field("reply"), kShownReply) + "\"";
  }
  std::string text = "< " + outcome;
  if (outcome == "read") {
    text += " " + valueText(result);
  } else if (outcome == "stop" || outcome == "signal") {
    text += ": " + result.field("detail");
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
  const std::string path = record.field("path");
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
  if (record->event == "send") {
    account(*record);
    pending_[record->pid] = std::move(*record);
  } else {
    account(*record);
    pending_.erase(record->pid);
  }
}

void HistoryReport::row(const JournalRecord& record) {
  if (shown_ == 0) out_(padded("TIME (UTC)", 26) + rightAligned("PID", 7) + "  MODE      WHAT\n");
  if (record.device != lastDevice_) {
    out_("device " + record.device + (record.field("simulated").empty() ? "" : " (simulated)") +
         "\n");
    lastDevice_ = record.device;
  }
  const std::string what = record.event == "send" ? intentText(record) : resultText(record);
  out_(padded(record.time, 26) + rightAligned(std::to_string(record.pid), 7) + "  " +
       padded(record.mode, 9) + " " + what + "\n");
  ++shown_;
}

void HistoryReport::account(const JournalRecord& record) {
  if (!record.field("simulated").empty()) return;
  if (!summary_.contains(record.device)) order_.push_back(record.device);
  Device& device = summary_[record.device];
  if (record.event == "send") return;

  const auto found = pending_.find(record.pid);
  if (found == pending_.end()) return;
  const JournalRecord& intent = found->second;
  const std::string outcome = record.field("outcome");
  const std::string op = intent.field("op");
  const bool wentOut = outcome != "stop" && outcome != "signal";

  if (outcome == "read" && !device.firstRead && !valueText(record).empty()) {
    device.firstRead =
        Value{record.time, valueText(record), restoreOptions(record), device.changed};
  }
  if (op == "set" && wentOut) {
    device.changed = true;
    if (!intent.field("word").empty()) device.lastWord = valueText(intent);
  }
  if (op == "store" && wentOut && outcome != "refused" && outcome != "no reply") {
    device.changed = true;
    const std::string value = valueText(intent);
    device.lastStored = Value{record.time, value.empty() ? device.lastWord : value, "", false};
  }
}

void HistoryReport::finish() {
  for (const std::string& name : order_) {
    if (!wanted(JournalRecord{"", 0, name, "", "", {}})) continue;
    const Device& device = summary_[name];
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
