#include "unit/protocol_probe.h"

namespace kova {
namespace {

// After the CR that ends the half line: what a text unit answers to that
// line arrives and is thrown away before "S" goes.
constexpr std::chrono::milliseconds kHalfLineTime{100};

}  // namespace

ProbeAnswer probeProtocol(SerialLink& link, std::chrono::milliseconds replyTime) {
  ProbeAnswer answer;
  answer.binary = readOffset(link, kProbeBinaryTime);
  if (answer.binary.offset) return answer;
  link.writeBytes("\r");
  link.readReply([](std::string_view) { return false; }, kHalfLineTime);
  link.discardInput();
  link.writeLine(kStatusCommand);
  link.waitSent();
  answer.text = link.readReply(statusReplyEnded, replyTime);
  const bool complete = answer.text.end == ReplyEnd::kComplete;
  answer.textUnit = complete || okReplyEnded(answer.text.bytes);
  if (complete) answer.status = parseStatusReply(answer.text.bytes);
  return answer;
}

}  // namespace kova
