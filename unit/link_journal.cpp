/*
 * Turns the calls a link makes around each exchange into pairs of journal records. sending()
 * classifies the bytes, writes a "send" record and keeps a copy in pending_; the first later call
 * that settles the outcome writes the matching "result" and empties pending_, so calls after it
 * write nothing. Each record copies device_ and path_ as they stand, so opened() has to come
 * before the first sending(), and setSimulated() before opened().
 */
#include "unit/link_journal.h"

#include "numtext/exact_decimal.h"
#include "numtext/hex.h"
#include "unit/binary_frame.h"
#include "unit/unit_reply.h"
#include "unit/word_frequency.h"

namespace kova {
namespace {

// The first byte alone decides, so a cut or malformed frame still counts as binary and is recorded
// as hex.
bool isBinary(std::string_view bytes) {
  if (bytes.empty()) return false;
  const auto command = static_cast<std::uint8_t>(bytes[0]);
  return command == kReadOffsetCommand || command == kSetOffsetCommand ||
         command == kStoreOffsetCommand;
}

// The reply's bytes, kJournalReplyBytes at most, as text or as hex.
void addReply(JournalRecord& record, const Reply& reply, bool binary) {
  if (reply.bytes.empty()) return;
  const std::string_view kept = std::string_view(reply.bytes).substr(0, kJournalReplyBytes);
  if (binary) {
    record.replyHex = hexBytes(kept);
  } else {
    record.reply = std::string(kept);
  }
  // The full length is recorded only when something was cut: a reply of 70 bytes keeps 64 and
  // notes "70", one of exactly 64 notes nothing.
  if (reply.bytes.size() > kept.size()) record.replyBytes = std::to_string(reply.bytes.size());
}

// What a reply that is no whole answer is: none, cut short, too long.
std::string troubleOf(const Reply& reply) {
  // Tested before the bytes are looked at, as an overlong reply would otherwise pass for "cut
  // short".
  if (reply.end == ReplyEnd::kFull) return "too long";
  return reply.bytes.empty() ? "no reply" : "cut short";
}

}  // namespace

LinkJournal::LinkJournal(Journal& journal, std::string mode,
                         std::function<std::string(const std::string&)> stableName)
    : journal_(journal), mode_(std::move(mode)), stableName_(std::move(stableName)) {}

void LinkJournal::setSimulated(std::string name) {
  simulated_ = std::move(name);
}

void LinkJournal::setRatio(std::int32_t refHz, std::int32_t refWord) {
  ratio_.emplace(refHz, refWord);
}

void LinkJournal::setScale(const OffsetScale& scale) {
  scale_ = scale;
}

// Gives "" when there is no scale or no exact decimal, and the callers then leave ppt out. With a
// scale of 6.8e-13 per count, an offset of -330 gives -224.4.
std::string LinkJournal::pptText(std::int32_t offset) const {
  std::string error;
  const std::optional<OffsetScale> scale =
      scale_ ? scale_ : parseOffsetScale(std::nullopt, std::nullopt, error);
  if (!scale) return "";
  return exactDecimalText(Rational(offset) * scale->perCount * Rational::powerOfTen(12))
      .value_or("");
}

JournalRecord LinkJournal::record(std::string event) const {
  JournalRecord r;
  r.device = device_;
  r.mode = mode_;
  r.event = std::move(event);
  if (simulated_) r.simulated = "yes";
  // The path is kept only where it adds something: not for a simulated device, nor when the device
  // was opened under its stable name.
  if (!simulated_ && path_ != device_) r.path = path_;
  return r;
}

JournalRecord LinkJournal::commandRecord(std::string_view bytes) const {
  JournalRecord r = record("send");
  if (isBinary(bytes)) {
    r.hex = hexBytes(bytes);
    const auto command = static_cast<std::uint8_t>(bytes[0]);
    if (command == kReadOffsetCommand) {
      r.op = "read";
      return r;
    }
    r.op = command == kStoreOffsetCommand ? "store" : "set";
    // The offset is taken only from a frame that starts at the first byte; otherwise the record
    // keeps just the hex and the op.
    if (const std::optional<FoundFrame> frame =
            findFrame(bytes, FrameShape{command, kOffsetDataBytes});
        frame && frame->start == 0) {
      const std::int32_t offset = frameOffset(frame->data);
      r.offset = std::to_string(offset);
      if (const std::string ppt = pptText(offset); !ppt.empty()) r.ppt = ppt;
    }
    return r;
  }
  r.bytes = std::string(bytes);
  // Only the comparisons below use the line without its CR; r.bytes keeps it. A lone CR leaves an
  // empty line, which the "line end" case tells from no bytes at all by looking at `bytes` again.
  const std::string_view line = bytes.ends_with('\r') ? bytes.substr(0, bytes.size() - 1) : bytes;
  // Exactly eight upper-case hex digits after "F=". Anything looser falls through to "other", and
  // std::stoul below relies on this check not to throw.
  if (line.size() == 10 && line.starts_with("F=") &&
      line.substr(2).find_first_not_of("0123456789ABCDEF") == std::string_view::npos) {
    r.op = "set";
    const std::string word(line.substr(2));
    r.word = word;
    if (ratio_) {
      // Eight digits fit an unsigned long, and the cast reads them as two's complement: FFFFFEB6
      // becomes -330.
      const auto value = static_cast<std::int32_t>(std::stoul(word, nullptr, 16));
      if (const auto centihertz = setupFrequencyCentihertz(value, ratio_->first, ratio_->second)) {
        r.hz = centihertzText(*centihertz);
      }
    }
  } else if (line == kStatusCommand) {
    r.op = "read";
  } else if (line == kSaveCommand) {
    r.op = "store";
  } else if (line.empty() && bytes.ends_with('\r')) {
    r.op = "line end";
  } else {
    r.op = "other";
  }
  return r;
}

// The reply is read in the light of the command's own record: a filled hex field marks it as
// binary, and op says which answer to expect.
JournalRecord LinkJournal::resultRecord(const JournalRecord& command, const Reply& reply) const {
  JournalRecord r = record("result");
  const std::string op = command.op;
  const bool binary = !command.hex.empty();
  if (binary && op == "read") {
    // A frame is looked for only in a complete reply; an unfinished one goes to troubleOf()
    // instead of being called "not understood".
    const std::optional<FoundFrame> frame =
        reply.end == ReplyEnd::kComplete ? findFrame(reply.bytes, kOffsetReply) : std::nullopt;
    if (frame) {
      const std::int32_t offset = frameOffset(frame->data);
      r.outcome = "read";
      r.offset = std::to_string(offset);
      if (const std::string ppt = pptText(offset); !ppt.empty()) r.ppt = ppt;
    } else {
      r.outcome = reply.end == ReplyEnd::kComplete ? "not understood" : troubleOf(reply);
    }
    addReply(r, reply, true);
    return r;
  }
  // Binary sets and stores, and a half line's end, await no answer.
  if (binary || op == "line end" || op == "other") {
    r.outcome = "sent";
    addReply(r, reply, binary);
    return r;
  }
  // Completeness comes first, so that the start of an answer is never taken for a confirmation,
  // and refusal comes before parsing, so that a refused read is not "not understood".
  if (reply.end != ReplyEnd::kComplete) {
    r.outcome = troubleOf(reply);
  } else if (replyRefused(reply.bytes)) {
    r.outcome = "refused";
  } else if (op == "read") {
    if (const std::optional<UnitStatus> status = parseStatusReply(reply.bytes)) {
      r.outcome = "read";
      r.word = status->wordText();
      r.hz = centihertzText(static_cast<std::int64_t>(status->centihertz));
    } else {
      r.outcome = "not understood";
    }
  } else {
    r.outcome = replyConfirmed(reply.bytes) ? "ok" : "not understood";
  }
  addReply(r, reply, false);
  return r;
}

void LinkJournal::finish(JournalRecord result) {
  // The result was built as a value of its own before this call, so dropping the pending command
  // cannot disturb it.
  pending_.reset();
  journal_.write(std::move(result));
}

void LinkJournal::finishSent() {
  if (!pending_) return;
  JournalRecord result = record("result");
  result.outcome = "sent";
  finish(std::move(result));
}

void LinkJournal::opened(const std::string& path) {
  path_ = path;
  // The simulated name wins over the lookup. An empty stableName_ is not called, which would
  // throw; the path itself then serves as the name.
  device_ = simulated_ ? *simulated_ : stableName_ ? stableName_(path) : path;
}

void LinkJournal::sending(std::string_view bytes) {
  // A command still pending got no reply read, so its "sent" result is written before the new
  // "send" record and the pairs stay in order.
  finishSent();
  JournalRecord command = commandRecord(bytes);
  // The second argument is true only for a store, text or binary, whose record must be on disk
  // before the command goes out.
  journal_.write(command, command.op == "store");
  pending_ = std::move(command);
}

void LinkJournal::written() {
  if (sendOnly_) finishSent();
}

void LinkJournal::replied(const Reply& reply) {
  if (pending_) finish(resultRecord(*pending_, reply));
}

void LinkJournal::stopped(const FatalStop& stop) {
  if (!pending_) return;
  // A break is recorded by its name alone; other stops give their message, followed by the detail
  // if there is one.
  std::string detail = stop.isBreak() ? "*Break*" : std::string(errorMessage(stop.code()));
  if (!stop.isBreak() && !stop.detail().empty()) detail += ": " + stop.detail();
  JournalRecord result = record("result");
  result.outcome = "stop";
  result.detail = std::move(detail);
  finish(std::move(result));
}

void LinkJournal::closing() {
  finishSent();
}

void LinkJournal::ended(std::string_view outcome, std::string_view detail) {
  if (!pending_) return;
  JournalRecord result = record("result");
  result.outcome = std::string(outcome);
  result.detail = std::string(detail);
  finish(std::move(result));
}

}  // namespace kova
