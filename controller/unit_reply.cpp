#include "controller/unit_reply.h"

#include <vector>

#include "controller/word_frequency.h"

namespace kova {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::size_t kFDigits = 16;
constexpr std::size_t kWordDigits = 8;

// The lines that have ended (at a CR), each without its CR and without an LF
// that follows the previous line's CR. Empty lines are left out.
std::vector<std::string_view> endedLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t end = bytes.find(kCr); end != std::string_view::npos; end = bytes.find(kCr)) {
    std::string_view line = bytes.substr(0, end);
    if (line.starts_with(kLf)) line.remove_prefix(1);
    if (!line.empty()) lines.push_back(line);
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "R=<hertz>Hz", blanks, "F=<16 hex digits>", nothing else.
std::optional<UnitStatus> parseStatusLine(std::string_view line) {
  if (!line.starts_with("R=")) return std::nullopt;
  line.remove_prefix(2);
  const std::size_t unit = line.find("Hz");
  if (unit == std::string_view::npos) return std::nullopt;
  UnitStatus status;
  status.refHzText = std::string(line.substr(0, unit));
  line.remove_prefix(unit + 2);

  if (line.empty() || !isBlank(line.front())) return std::nullopt;
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  if (!line.starts_with("F=")) return std::nullopt;
  line.remove_prefix(2);
  if (line.size() != kFDigits) return std::nullopt;
  for (std::size_t i = 0; i < kFDigits; ++i) {
    const int digit = hexValue(line[i]);
    if (digit < 0) return std::nullopt;
    status.fText += "0123456789ABCDEF"[digit];
    if (i < kWordDigits) status.word = (status.word << 4) | static_cast<std::uint32_t>(digit);
  }

  const std::optional<std::uint64_t> centihertz =
      unitFrequencyCentihertz(status.word, status.refHzText);
  if (!centihertz) return std::nullopt;
  status.centihertz = *centihertz;
  return status;
}

}  // namespace

bool replyComplete(std::string_view bytes) {
  if (!bytes.ends_with("OK\r")) return false;
  bytes.remove_suffix(3);
  // The "OK" starts a line: the reply's start, or after a CR (and its LF).
  if (bytes.ends_with(kLf)) bytes.remove_suffix(1);
  return bytes.empty() || bytes.ends_with(kCr);
}

std::optional<UnitStatus> parseStatusReply(std::string_view bytes) {
  const std::vector<std::string_view> lines = endedLines(bytes);
  if (lines.size() != 2 || lines[1] != "OK") return std::nullopt;
  return parseStatusLine(lines[0]);
}

}  // namespace kova
