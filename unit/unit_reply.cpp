/*
 * Decides when a unit's reply has ended, whether it confirms or refuses, and what its status line
 * says. It all rests on one walk over the finished lines, which hands out trimmed, non-empty lines
 * until its callback has seen enough. The end tests hold no state and start from the first byte
 * each time, so they can be asked again as a reply grows. Parsing first applies the same end test,
 * then takes apart the line that test picked. Lines are views into the caller's bytes, which must
 * outlive them; the parsed status holds its own copies.
 */
#include "unit/unit_reply.h"

#include "unit/word_frequency.h"

namespace kova {
namespace {

constexpr std::size_t kFDigits = 16;
constexpr std::size_t kWordDigits = 8;

bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Spaces, tabs and NULs: what may stand around a reply's fields.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\0';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

void skipBlanks(std::string_view& text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
}

// Calls `each` with every line that has ended in `bytes`, trimmed, empty
// ones left out, until it returns false.
template <typename Each>
void forEachLine(std::string_view bytes, Each&& each) {
  // Bytes after the last CR or LF are not handed out, so a line still arriving is not judged by
  // its first half. CR LF ends two lines, the second of them empty and dropped: "S\r\nOK\r\n"
  // gives "S" and "OK".
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!isLineEnd(bytes[i])) continue;
    const std::string_view line = trimmed(bytes.substr(start, i - start));
    start = i + 1;
    if (!line.empty() && !each(line)) return;
  }
}

// Empty when no line has ended yet, which counts as neither "OK" nor a refusal.
std::string_view lastLine(std::string_view bytes) {
  std::string_view last;
  forEachLine(bytes, [&](std::string_view line) {
    last = line;
    return true;
  });
  return last;
}

bool isOk(std::string_view line) {
  return line == "OK";
}
bool isRefusal(std::string_view line) {
  return line.starts_with("ERR");
}
// "F=" is looked for from "Hz" on, so one that stands only before it does not count.
bool looksLikeStatus(std::string_view line) {
  const std::size_t unit = line.find("Hz");
  return unit != std::string_view::npos && line.find("F=", unit) != std::string_view::npos;
}

enum class StatusEnd { kOpen, kAnswered, kRefused };

// How far `bytes` got as a status reply; `statusLine` is the line the "OK" follows.
StatusEnd statusEnd(std::string_view bytes, std::string_view* statusLine = nullptr) {
  StatusEnd end = StatusEnd::kOpen;
  std::string_view candidate;
  forEachLine(bytes, [&](std::string_view line) {
    // A refusal ends the reply even after a status line. A later status line replaces an earlier
    // one, and an "OK" with no status line before it is passed over: for "OK", a status line,
    // "OK", the third line ends the reply.
    if (isRefusal(line)) {
      end = StatusEnd::kRefused;
    } else if (looksLikeStatus(line)) {
      candidate = line;
    } else if (isOk(line) && !candidate.empty()) {
      end = StatusEnd::kAnswered;
    }
    return end == StatusEnd::kOpen;
  });
  // Set whatever the end was, so a caller must check for kAnswered before using the line.
  if (statusLine != nullptr) *statusLine = candidate;
  return end;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ["R="] <hertz> "Hz" "F=" <16 hex digits>, blanks between the fields.
std::optional<UnitStatus> parseStatusLine(std::string_view line) {
  if (line.starts_with("R=")) line.remove_prefix(2);
  skipBlanks(line);
  const std::size_t unit = line.find("Hz");
  if (unit == std::string_view::npos) return std::nullopt;
  UnitStatus status;
  // Taken as it stands up to the first "Hz"; whether it is a usable decimal number is settled by
  // the frequency calculation below.
  status.refHzText = std::string(trimmed(line.substr(0, unit)));
  line.remove_prefix(unit + 2);

  skipBlanks(line);
  if (!line.starts_with("F=")) return std::nullopt;
  line.remove_prefix(2);
  skipBlanks(line);
  if (line.size() != kFDigits) return std::nullopt;  // the line is trimmed at its end
  for (std::size_t i = 0; i < kFDigits; ++i) {
    const int digit = hexValue(line[i]);
    if (digit < 0) return std::nullopt;
    status.fText += "0123456789ABCDEF"[digit];
    // Only the first eight digits, 32 bits, go into the word; the other eight are checked and kept
    // in the text alone. F=1A2B3C4D00000000 gives the word 0x1A2B3C4D.
    if (i < kWordDigits) status.word = (status.word << 4) | static_cast<std::uint32_t>(digit);
  }

  // For R "20000000" and the word 80000000 (hex), half of 2^32, this gives 1000000000 centihertz,
  // or 10 MHz. It gives nothing when R is not a plain decimal or has too many digits.
  const std::optional<std::uint64_t> centihertz =
      unitFrequencyCentihertz(status.word, status.refHzText);
  if (!centihertz) return std::nullopt;
  status.centihertz = *centihertz;
  return status;
}

}  // namespace

bool okReplyEnded(std::string_view bytes) {
  bool ended = false;
  forEachLine(bytes, [&](std::string_view line) {
    // The walk stops at the first "OK" or refusal, so a later line cannot set `ended` back to
    // false.
    ended = isOk(line) || isRefusal(line);
    return !ended;
  });
  return ended;
}

bool statusReplyEnded(std::string_view bytes) {
  return statusEnd(bytes) != StatusEnd::kOpen;
}

bool replyRefused(std::string_view bytes) {
  return isRefusal(lastLine(bytes));
}

bool replyConfirmed(std::string_view bytes) {
  return isOk(lastLine(bytes));
}

std::optional<UnitStatus> parseStatusReply(std::string_view bytes) {
  std::string_view line;
  // An answer still open is turned down like a refused one, even if its status line has arrived
  // whole.
  if (statusEnd(bytes, &line) != StatusEnd::kAnswered) return std::nullopt;
  return parseStatusLine(line);
}

std::string statusFigures(const UnitStatus& status) {
  std::string figures = "R=" + status.refHzText + "\n";
  figures += "F=" + status.fText + "\n";
  figures += "word=" + status.wordText() + "\n";
  // The cast cannot overflow for a parsed status: R has at most ten digits before its point and
  // the word is below 2^32, so the figure stays below 10^12.
  figures += "frequency=" + centihertzText(static_cast<std::int64_t>(status.centihertz)) + "\n";
  return figures;
}

}  // namespace kova
