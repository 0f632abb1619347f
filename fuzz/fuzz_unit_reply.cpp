// Feeds arbitrary bytes to the reply reader's checks as they would arrive:
// a reply ends at the first byte that makes it whole, within the byte
// limit; an OK reply that ended is confirmed or refused, never both; a
// status that parses must hold 16 upper-case hex digits, its word and
// frequency must agree with them, and the same figures written out again,
// with or without "R=" and after the bytes read, must parse to the same
// status. Whatever arrived, its shown form is printable ASCII only.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "unit/printable_bytes.h"
#include "unit/unit_reply.h"
#include "unit/word_frequency.h"

namespace {

constexpr std::size_t kReplyLimit = 512;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_unit_reply: %s\n", what);
  std::abort();
}

bool upperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void checkStatus(const kova::UnitStatus& status) {
  if (status.fText.size() != 16) fail("F is not 16 digits");
  for (const char c : status.fText) {
    if (!upperHex(c)) fail("F holds a character that is no upper-case hex digit");
  }
  if (status.wordText() != status.fText.substr(0, 8)) fail("the word is not F's first 8 digits");
  if (status.word != static_cast<std::uint32_t>(std::stoul(status.wordText(), nullptr, 16))) {
    fail("the word's value differs from its digits");
  }
  if (kova::unitFrequencyCentihertz(status.word, status.refHzText) != status.centihertz) {
    fail("the frequency differs from the word and R");
  }
  const std::string again = "R=" + status.refHzText + "Hz F=" + status.fText + "\rOK\r";
  const std::optional<kova::UnitStatus> reparsed = kova::parseStatusReply(again);
  if (!reparsed || reparsed->fText != status.fText || reparsed->refHzText != status.refHzText) {
    fail("the figures written out again do not parse to the same status");
  }
}

// The bytes until `ended` holds for them, at most kReplyLimit; whether it did.
template <typename Ended>
bool readUntil(std::string_view bytes, Ended ended, std::string& reply) {
  for (const char c : bytes.substr(0, kReplyLimit)) {
    reply.push_back(c);
    if (ended(reply)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string okReply;
  if (readUntil(bytes, kova::okReplyEnded, okReply)) {
    if (kova::replyConfirmed(okReply) == kova::replyRefused(okReply)) {
      fail("an OK reply that ended is not exactly one of confirmed and refused");
    }
    if (okReply.back() != '\r' && okReply.back() != '\n') fail("a reply ended inside a line");
  }
  std::string reply;
  if (readUntil(bytes, kova::statusReplyEnded, reply)) {
    if (reply.back() != '\r' && reply.back() != '\n') fail("a reply ended inside a line");
    if (const std::optional<kova::UnitStatus> status = kova::parseStatusReply(reply)) {
      checkStatus(*status);
      // Lines before it do not change what a status line says.
      const std::string later =
          reply + "\n" + status->refHzText + "Hz F=" + status->fText + "\nOK\n";
      const std::optional<kova::UnitStatus> again = kova::parseStatusReply(later);
      if (!again || again->fText != status->fText) fail("a status after a reply is not read");
    }
  } else if (kova::parseStatusReply(reply)) {
    fail("a status parsed from a reply that has not ended");
  }
  for (const char c : kova::printableBytes(reply, reply.size())) {
    if (c < 0x20 || c > 0x7E) fail("a byte shown that is not printable");
  }
  return 0;
}
