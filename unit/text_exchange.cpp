/*
 * Handles one command's round trip with a text-protocol unit. A command is written and waited out
 * of the port, a reply is read until its end test is met, and a reply that will not do becomes a
 * line of explanation. Saving builds on these steps: it takes up after the setting has been sent,
 * awaits its OK, and only then sends the save command and awaits a second OK. The link must be
 * open, and its replies are read in the order the commands went out.
 */
#include "unit/text_exchange.h"

#include "unit/binary_exchange.h"
#include "unit/printable_bytes.h"
#include "unit/unit_reply.h"

namespace kova {
namespace {

// Enough of a text reply to see what went wrong; the rest is counted. "..."
// follows the quoted text.
constexpr std::size_t kShownTextReplyBytes = 160;

// The count in brackets is of the whole reply, not of the part quoted. A reply of exactly 160
// bytes gets no "...".
std::string shownReply(const Reply& reply) {
  std::string text = "\"" + printableBytes(reply.bytes, kShownTextReplyBytes) + "\"";
  if (reply.bytes.size() > kShownTextReplyBytes) text += "...";
  return text + " (" + std::to_string(reply.bytes.size()) + " bytes)";
}

// A complete reply is not yet a good one: okReplyEnded is met by a refusal as well, so the last
// line has to be "OK" too.
bool confirmed(const Reply& reply) {
  return reply.end == ReplyEnd::kComplete && replyConfirmed(reply.bytes);
}

}  // namespace

void sendCommand(SerialLink& link, std::string_view command, const std::function<void()>& sent) {
  // Outside the try: if the write itself throws, `sent` is not called.
  link.writeLine(command);
  try {
    link.waitSent();
  } catch (const FatalStop&) {
    // This handler has to stand before the catch-all, or a stop would also report the command as
    // sent.
    throw;
  } catch (...) {
    // Tested first because `sent` is empty by default, and calling an empty std::function throws.
    if (sent) sent();
    throw;
  }
  if (sent) sent();
}

std::string replyFailureText(std::string_view command, const Reply& reply, std::string_view awaited,
                             std::chrono::milliseconds timeLimit) {
  const std::string seconds = secondsText(timeLimit);
  const std::string to = "reply to " + std::string(command);
  switch (reply.end) {
    case ReplyEnd::kTimedOut:
      if (reply.bytes.empty()) return "no " + to + " within " + seconds;
      return to + " cut short (no " + std::string(awaited) + " within " + seconds +
             "): " + shownReply(reply);
    case ReplyEnd::kFull:
      return to + " too long (no " + std::string(awaited) + " in " +
             std::to_string(reply.bytes.size()) + " bytes): " + shownReply(reply);
    // A reply that ended as it should can still be a refusal or have a form the caller could not
    // use; the lines after the switch tell the two apart.
    case ReplyEnd::kComplete:
      break;
  }
  if (replyRefused(reply.bytes)) return to + " refused: " + shownReply(reply);
  return to + " not understood: " + shownReply(reply);
}

std::string replyFailureMessage(std::string_view command, const Reply& reply,
                                std::string_view awaited, std::chrono::milliseconds timeLimit,
                                std::string_view port) {
  return "kova4: " + std::string(port) + ": " +
         replyFailureText(command, reply, awaited, timeLimit) + "\n";
}

SaveOutcome saveSetting(SerialLink& link, std::string_view command, std::string_view port,
                        std::chrono::milliseconds timeLimit) {
  const std::string sentTo = "kova4: " + std::string(command) + " sent to " + std::string(port);
  // `outcome` brings its own leading comma or space, since it is joined straight to "... sent to
  // <port>".
  const auto notSaved = [&](std::string_view outcome, const std::string& why) {
    return SaveOutcome{false, std::nullopt, sentTo + std::string(outcome) + why + "\n"};
  };
  bool saveSent = false;
  try {
    const Reply sent = link.readReply(okReplyEnded, timeLimit);
    if (!confirmed(sent)) {
      // An unconfirmed setting ends here, before the save command, so that E is not sent for a
      // value the unit did not accept.
      return notSaved(", not saved: ",
                      replyFailureText(command, sent, "OK", timeLimit) + " (E not sent)");
    }
    sendCommand(link, kSaveCommand);
    // Set only once E has left the port. It picks the wording if the link stops: before this ",
    // not saved", after it "saved?", as the unit may have acted on E without its OK arriving.
    saveSent = true;
    const Reply saved = link.readReply(okReplyEnded, timeLimit);
    if (!confirmed(saved)) {
      // A refusal says it is not saved; silence or a flood leaves it open.
      return notSaved(
          saved.end == ReplyEnd::kComplete ? " and E sent, not saved: " : " and E sent, saved? ",
          replyFailureText(kSaveCommand, saved, "OK", timeLimit));
    }
  } catch (const FatalStop& stop) {
    // Only a FatalStop becomes an outcome, handed on in `stop` for the caller to act on; other
    // exceptions pass through.
    SaveOutcome outcome =
        notSaved(saveSent ? " and E sent, saved? " : ", not saved: ", "the link stopped");
    outcome.stop = stop;
    return outcome;
  }
  return SaveOutcome{true, std::nullopt, {}};
}

}  // namespace kova
