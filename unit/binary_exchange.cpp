#include "unit/binary_exchange.h"

#include "unit/binary_frame.h"

namespace kova {
namespace {

// Enough of a reply to see what went wrong; the rest is counted.
constexpr std::size_t kShownReplyBytes = 64;

std::string shownBytes(const Reply& reply) {
  const std::string_view bytes(reply.bytes);
  std::string text = hexBytes(bytes.substr(0, kShownReplyBytes));
  if (bytes.size() > kShownReplyBytes) text += " ...";
  return text + " (" + std::to_string(bytes.size()) + " bytes)";
}

std::string_view troubleText(FrameTrouble trouble) {
  switch (trouble) {
    case FrameTrouble::kNoBytes:
    case FrameTrouble::kNoHeader:
      return "holds no frame header";
    case FrameTrouble::kWrongLength:
      return "has a frame of another length";
    case FrameTrouble::kCutShort:
      return "cut short";
    case FrameTrouble::kBadDataCheck:
      break;
  }
  return "has a bad check byte";
}

// Arriving bytes are taken for `time` and thrown away (a break still ends it).
void pass(SerialLink& link, std::chrono::milliseconds time) {
  link.readReply([](std::string_view) { return false; }, time);
}

}  // namespace

OffsetReading readOffset(SerialLink& link, std::chrono::milliseconds timeLimit) {
  link.discardInput();
  link.writeBytes(readOffsetFrame());
  OffsetReading reading;
  reading.reply = link.readReply(
      [](std::string_view bytes) { return findFrame(bytes, kOffsetReply).has_value(); }, timeLimit);
  if (reading.reply.end == ReplyEnd::kComplete) {
    reading.offset = frameOffset(findFrame(reading.reply.bytes, kOffsetReply)->data);
  }
  return reading;
}

void sendOffset(SerialLink& link, std::uint8_t command, std::int32_t offset) {
  link.writeBytes(offsetFrame(command, offset));
  pass(link, kSettleTime);
}

std::string secondsText(std::chrono::milliseconds time) {
  const auto ms = time.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

std::string offsetFailureMessage(const OffsetReading& reading,
                                 std::chrono::milliseconds timeLimit) {
  const std::string to = "reply to " + hexBytes(readOffsetFrame());
  const Reply& reply = reading.reply;
  if (reply.bytes.empty()) return "kova4: no " + to + " within " + secondsText(timeLimit) + "\n";
  if (reply.end == ReplyEnd::kFull) {
    return "kova4: " + to + " too long (no frame in " + std::to_string(reply.bytes.size()) +
           " bytes): " + shownBytes(reply) + "\n";
  }
  return "kova4: " + to + " " + std::string(troubleText(frameTrouble(reply.bytes, kOffsetReply))) +
         " (no frame within " + secondsText(timeLimit) + "): " + shownBytes(reply) + "\n";
}

}  // namespace kova
