/*
 * Carries a script mode from its settings to the serial port and words its failures. Stops travel
 * as FatalStop exceptions up to runStopping, which turns them into one line and an exit code. A
 * bad reply is instead an ordinary return value, which the mode checks and passes to
 * replyFailureMessage.
 */
#include "app/script_steps.h"

#include "app/script_modes.h"
#include "controller/printable_bytes.h"
#include "controller/setup_file.h"
#include "controller/stream_slot.h"
#include "controller/unit_reply.h"

namespace kova {
namespace {

// Enough of a reply to see what went wrong; the rest is counted.
constexpr std::size_t kShownReplyBytes = 160;

// A 200-byte reply ends in "..." and "(200 bytes)"; one of exactly 160 bytes gets no dots.
std::string shownReply(const Reply& reply) {
  std::string text = "\"" + printableBytes(reply.bytes, kShownReplyBytes) + "\"";
  if (reply.bytes.size() > kShownReplyBytes) text += "...";
  return text + " (" + std::to_string(reply.bytes.size()) + " bytes)";
}

}  // namespace

Settings readScriptSettings(const Options& options, const std::string& directory,
                            const std::function<void()>& checkSignals) {
  StreamSlot slot;
  const Settings settings = options.setup ? readSetupFileAt(slot, *options.setup, checkSignals)
                                          : readSetupFile(slot, directory, checkSignals);
  slot.close();
  return settings;
}

void openScriptPort(SerialLink& link, const Options& options, const Settings& settings) {
  if (options.port) {
    link.openDevice(*options.port);
  } else {
    link.open(settings.portText);
  }
}

Reply askUnit(SerialLink& link, std::string_view command) {
  link.writeLine(command);
  // A timeout or an overlong reply is told by `end`, so callers test that before they use the
  // bytes.
  return link.readReply(replyComplete, kReplyTime);
}

std::string stopMessage(const FatalStop& stop) {
  return "kova4: " + std::string(stop.isBreak() ? "*Break*" : errorMessage(stop.code())) + "\n";
}

std::string replyFailureMessage(std::string_view command, const Reply& reply) {
  // Integer division drops part seconds: a count of 2000 gives "2 s", and so would 2500.
  const std::string seconds = std::to_string(kReplyTime.count() / 1000) + " s";
  const std::string to = "reply to " + std::string(command);
  switch (reply.end) {
    case ReplyEnd::kTimedOut:
      if (reply.bytes.empty()) return "kova4: no " + to + " within " + seconds + "\n";
      return "kova4: " + to + " cut short (no OK within " + seconds + "): " + shownReply(reply) +
             "\n";
    case ReplyEnd::kFull:
      return "kova4: " + to + " too long (no OK in " + std::to_string(reply.bytes.size()) +
             " bytes): " + shownReply(reply) + "\n";
    // Leaves the switch for the last return: the reply came whole, but the caller could not use
    // it.
    case ReplyEnd::kComplete:
      break;
  }
  return "kova4: " + to + " not understood: " + shownReply(reply) + "\n";
}

int runStopping(const std::function<void(std::string_view)>& writeErr,
                const std::function<int()>& mode) {
  try {
    return mode();
  } catch (const FatalStop& stop) {
    // The locals of `mode` are already destroyed here, such as the SerialLink in runSend.
    writeErr(stopMessage(stop));
    return kExitStop;
  }
}

}  // namespace kova
