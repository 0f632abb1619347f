#pragma once

// One record of the journal: one line of JSON, an object whose values are
// strings except "pid", a number. The keys come in a fixed order: "t" (UTC
// time to the millisecond, "2027-01-02T15:30:12.345Z"), "pid", "device",
// "mode", "event", then the event's own fields in a fixed order.
// Each byte outside printable ASCII is written as a JSON escape of its value
// (\r, \u00e9 for the byte E9), so a reader gets back every byte as a code
// point below 256. A line never exceeds kRecordLimit bytes, line end
// included: a value that would take it past is cut and ends in "...".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kova {

struct JournalRecord {
  // Out of line: a record is made and dropped in many places, each of its
  // strings a call rather than code of its own there.
  JournalRecord();
  ~JournalRecord();
  JournalRecord(const JournalRecord&);
  JournalRecord(JournalRecord&&) noexcept;
  JournalRecord& operator=(const JournalRecord&);
  JournalRecord& operator=(JournalRecord&&) noexcept;

  std::string time;  // "2027-01-02T15:30:12.345Z"
  long long pid = 0;
  std::string device;  // the stable name of the device the exchange went to
  std::string mode;    // "screen", "send", "status", "binary", "probe", "calibrate", "trim"
  std::string event;   // "send" (before the first byte) or "result"
  // The event's own fields, written in this order when not empty
  // (docs/journal.md says what each holds).
  std::string simulated, path, bytes, hex, op, outcome, word, hz, offset, ppt, reply, replyHex,
      replyBytes, detail;

  // The value of `key` ("t", "op", "reply_hex"); "" when absent or unknown.
  std::string field(std::string_view key) const;
  // Sets the field `key`; a key this version does not know is passed over.
  JournalRecord& add(std::string_view key, std::string value);
  // The fields that are not empty, as (key, value) in their order.
  std::vector<std::pair<std::string_view, std::string>> presentFields() const;
};

inline constexpr std::size_t kRecordLimit = 2048;
// The most of one value a record keeps, as written (escapes counted).
inline constexpr std::size_t kValueLimit = 400;

// The record as one line, '\n' last.
std::string encodeRecord(const JournalRecord& record);

// The record in one line (with or without its '\n'); nothing when the line
// is not a record of this form (a line cut short by a full disk, say).
std::optional<JournalRecord> decodeRecord(std::string_view line);

}  // namespace kova
