/*
 * Writes a record as one line of JSON and reads such a line back. kFieldKeys ties each optional
 * key to its string member; encoding, decoding and lookup go through it, so their keys agree.
 * encodeRecord shares kRecordLimit out among the values as it goes, and quoted cuts those that are
 * too long. decodeRecord walks the line with Parser and gives nothing at the first thing that does
 * not fit.
 */
#include "unit/journal_record.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace kova {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kCut = "...";
// Room kept for each key still to come: its quotes, colon, comma and "...".
constexpr std::size_t kKeyRoom = 32;

// The JSON form of one byte, without quotes.
std::string escaped(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  return std::string("\\u00") + kHexDigits[c >> 4] + kHexDigits[c & 15];
}

// `value` as a JSON string, at most `room` bytes with its quotes; cut at a
// whole escape, "..." marking the cut.
std::string quoted(std::string_view value, std::size_t room) {
  std::string text = "\"";
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string one = escaped(static_cast<unsigned char>(value[i]));
    const bool last = i + 1 == value.size();
    // One byte is for the closing quote and, before the last byte of `value`, three are for "...",
    // so a cut still has room. With room 10, "abcdefghijkl" keeps abcde (1 + 5 + 3 + 1 bytes); f
    // would need 11.
    const std::size_t need = text.size() + one.size() + 1 + (last ? 0 : kCut.size());
    if (need > room) {
      text += kCut;
      break;
    }
    text += one;
  }
  return text + "\"";
}

struct FieldKey {
  std::string_view key;
  std::string JournalRecord::*member;
};
// Row order is the order of the keys in the line. t, pid, device, mode and event have no row and
// are handled by name.
constexpr std::array kFieldKeys{
    FieldKey{"simulated", &JournalRecord::simulated},
    FieldKey{"path", &JournalRecord::path},
    FieldKey{"bytes", &JournalRecord::bytes},
    FieldKey{"hex", &JournalRecord::hex},
    FieldKey{"op", &JournalRecord::op},
    FieldKey{"outcome", &JournalRecord::outcome},
    FieldKey{"word", &JournalRecord::word},
    FieldKey{"hz", &JournalRecord::hz},
    FieldKey{"offset", &JournalRecord::offset},
    FieldKey{"ppt", &JournalRecord::ppt},
    FieldKey{"reply", &JournalRecord::reply},
    FieldKey{"reply_hex", &JournalRecord::replyHex},
    FieldKey{"reply_bytes", &JournalRecord::replyBytes},
    FieldKey{"detail", &JournalRecord::detail},
};

std::string JournalRecord::*memberOf(std::string_view key) {
  for (const FieldKey& row : kFieldKeys) {
    if (row.key == key) return row.member;
  }
  return nullptr;
}

// A cursor over one line. A failed string() may leave at_ in mid-text, so the caller must give up
// then; a failed take() skips blanks at most, so another character can be tried.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool take(char c) {
    skipBlanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool atEnd() {
    skipBlanks();
    return at_ == text_.size();
  }
  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string value;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return value;
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        value += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          value += e;
          break;
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case 'b':
          value += '\b';
          break;
        case 'f':
          value += '\f';
          break;
        case 'u': {
          // at_ never exceeds the size, so the subtraction cannot wrap.
          if (text_.size() - at_ < 4) return std::nullopt;
          unsigned code = 0;
          const auto [end, error] =
              std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
          // from_chars stops without an error at the first character that is no hex digit, so
          // "00g1" is refused only by the check of `end`.
          if (error != std::errc() || end != text_.data() + at_ + 4) return std::nullopt;
          at_ += 4;
          if (code > 0xFF) return std::nullopt;  // never written: a byte is at most FF
          value += static_cast<char>(code);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }
  std::optional<long long> integer() {
    skipBlanks();
    long long value = 0;
    const auto [end, error] =
        std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
    // A number too large for the type fails too. "12.5" gives 12 and leaves ".5", which
    // decodeRecord then refuses.
    if (error != std::errc()) return std::nullopt;
    at_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

JournalRecord::JournalRecord() = default;
JournalRecord::~JournalRecord() = default;
JournalRecord::JournalRecord(const JournalRecord&) = default;
JournalRecord::JournalRecord(JournalRecord&&) noexcept = default;
JournalRecord& JournalRecord::operator=(const JournalRecord&) = default;
JournalRecord& JournalRecord::operator=(JournalRecord&&) noexcept = default;

std::string JournalRecord::field(std::string_view key) const {
  if (key == "t") return time;
  if (key == "pid") return std::to_string(pid);
  if (key == "device") return device;
  if (key == "mode") return mode;
  if (key == "event") return event;
  const auto member = memberOf(key);
  // An unknown key and an empty field both give an empty string.
  return member != nullptr ? this->*member : std::string();
}

JournalRecord& JournalRecord::add(std::string_view key, std::string value) {
  if (const auto member = memberOf(key)) this->*member = std::move(value);
  return *this;
}

std::vector<std::pair<std::string_view, std::string>> JournalRecord::presentFields() const {
  std::vector<std::pair<std::string_view, std::string>> present;
  for (const FieldKey& row : kFieldKeys) {
    if (!(this->*row.member).empty()) present.emplace_back(row.key, this->*row.member);
  }
  return present;
}

std::string encodeRecord(const JournalRecord& record) {
  // These three are written even when empty, the table's fields only when not. The pointers refer
  // to `record` and are used only within this call.
  std::vector<std::pair<std::string_view, const std::string*>> pairs{
      {"device", &record.device}, {"mode", &record.mode}, {"event", &record.event}};
  for (const FieldKey& row : kFieldKeys) {
    if (!(record.*row.member).empty()) pairs.emplace_back(row.key, &(record.*row.member));
  }
  std::string line =
      "{\"t\":" + quoted(record.time, kValueLimit) + ",\"pid\":" + std::to_string(record.pid);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // A later key needs at most 20 bytes with its value cut to nothing: 15 for ,"reply_bytes": and
    // 5 for the quoted "...". With two to come, 2 * 32 + 2 = 66 bytes are held back.
    const std::size_t reserved = (pairs.size() - i - 1) * kKeyRoom + 2;  // "}\n"
    line += ",\"";
    line += pairs[i].first;
    line += "\":";
    const std::size_t left =
        kRecordLimit > line.size() + reserved ? kRecordLimit - line.size() - reserved : 0;
    // Five bytes hold the shortest cut value, "..." in its quotes; quoted would overrun a smaller
    // room.
    line += quoted(*pairs[i].second, std::max<std::size_t>(std::min(left, kValueLimit), 5));
  }
  line += "}\n";
  return line;
}

std::optional<JournalRecord> decodeRecord(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  Parser parser(line);
  if (!parser.take('{')) return std::nullopt;
  JournalRecord record;
  bool pidSeen = false;
  bool first = true;
  while (!parser.take('}')) {
    // A comma before the closing brace is refused, since a key must follow it.
    if (!first && !parser.take(',')) return std::nullopt;
    first = false;
    const std::optional<std::string> key = parser.string();
    if (!key || !parser.take(':')) return std::nullopt;
    // pid is the one number; every other key, known or not, needs a string value or the whole line
    // is refused.
    if (*key == "pid") {
      const std::optional<long long> pid = parser.integer();
      if (!pid) return std::nullopt;
      record.pid = *pid;
      pidSeen = true;
      continue;
    }
    std::optional<std::string> value = parser.string();
    if (!value) return std::nullopt;
    if (*key == "t") {
      record.time = std::move(*value);
    } else if (*key == "device") {
      record.device = std::move(*value);
    } else if (*key == "mode") {
      record.mode = std::move(*value);
    } else if (*key == "event") {
      record.event = std::move(*value);
    } else {
      record.add(*key, std::move(*value));  // a key of a later version is passed over
    }
  }
  // A pid of 0 is accepted, so pidSeen, not the value, tells whether the key was there.
  if (!parser.atEnd() || !pidSeen || record.time.empty() || record.event.empty()) {
    return std::nullopt;
  }
  return record;
}

}  // namespace kova
