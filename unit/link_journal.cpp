#include "unit/link_journal.h"

#include "numtext/exact_decimal.h"
#include "unit/binary_frame.h"
#include "unit/unit_reply.h"
#include "unit/word_frequency.h"

namespace kova {
namespace {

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
    record.add("reply_hex", hexBytes(kept));
  } else {
    record.add("reply", std::string(kept));
  }
  if (reply.bytes.size() > kept.size()) record.add("reply_bytes", std::to_string(reply.bytes.size()));
}

// What a reply that is no whole answer is: none, cut short, too long.
std::string troubleOf(const Reply& reply) {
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
  if (simulated_) r.add("simulated", "yes");
  if (!simulated_ && path_ != device_) r.add("path", path_);
  return r;
}

JournalRecord LinkJournal::commandRecord(std::string_view bytes) const {
  JournalRecord r = record("send");
  if (isBinary(bytes)) {
    r.add("hex", hexBytes(bytes));
    const auto command = static_cast<std::uint8_t>(bytes[0]);
    if (command == kReadOffsetCommand) {
      r.add("op", "read");
      return r;
    }
    r.add("op", command == kStoreOffsetCommand ? "store" : "set");
    if (const std::optional<FoundFrame> frame = findFrame(bytes, FrameShape{command, kOffsetDataBytes});
        frame && frame->start == 0) {
      const std::int32_t offset = frameOffset(frame->data);
      r.add("offset", std::to_string(offset));
      if (const std::string ppt = pptText(offset); !ppt.empty()) r.add("ppt", ppt);
    }
    return r;
  }
  r.add("bytes", std::string(bytes));
  const std::string_view line = bytes.ends_with('\r') ? bytes.substr(0, bytes.size() - 1) : bytes;
  if (line.size() == 10 && line.starts_with("F=") &&
      line.substr(2).find_first_not_of("0123456789ABCDEF") == std::string_view::npos) {
    r.add("op", "set");
    const std::string word(line.substr(2));
    r.add("word", word);
    if (ratio_) {
      const auto value = static_cast<std::int32_t>(std::stoul(word, nullptr, 16));
      if (const auto centihertz = setupFrequencyCentihertz(value, ratio_->first, ratio_->second)) {
        r.add("hz", centihertzText(*centihertz));
      }
    }
  } else if (line == kStatusCommand) {
    r.add("op", "read");
  } else if (line == kSaveCommand) {
    r.add("op", "store");
  } else if (line.empty() && bytes.ends_with('\r')) {
    r.add("op", "line end");
  } else {
    r.add("op", "other");
  }
  return r;
}

JournalRecord LinkJournal::resultRecord(const JournalRecord& command, const Reply& reply) const {
  JournalRecord r = record("result");
  const std::string op = command.field("op");
  const bool binary = !command.field("hex").empty();
  if (binary && op == "read") {
    const std::optional<FoundFrame> frame =
        reply.end == ReplyEnd::kComplete ? findFrame(reply.bytes, kOffsetReply) : std::nullopt;
    if (frame) {
      const std::int32_t offset = frameOffset(frame->data);
      r.add("outcome", "read").add("offset", std::to_string(offset));
      if (const std::string ppt = pptText(offset); !ppt.empty()) r.add("ppt", ppt);
    } else {
      r.add("outcome", reply.end == ReplyEnd::kComplete ? "not understood" : troubleOf(reply));
    }
    addReply(r, reply, true);
    return r;
  }
  // Binary sets and stores, and a half line's end, await no answer.
  if (binary || op == "line end" || op == "other") {
    r.add("outcome", "sent");
    addReply(r, reply, binary);
    return r;
  }
  if (reply.end != ReplyEnd::kComplete) {
    r.add("outcome", troubleOf(reply));
  } else if (replyRefused(reply.bytes)) {
    r.add("outcome", "refused");
  } else if (op == "read") {
    if (const std::optional<UnitStatus> status = parseStatusReply(reply.bytes)) {
      r.add("outcome", "read").add("word", status->wordText());
      r.add("hz", centihertzText(static_cast<std::int64_t>(status->centihertz)));
    } else {
      r.add("outcome", "not understood");
    }
  } else {
    r.add("outcome", replyConfirmed(reply.bytes) ? "ok" : "not understood");
  }
  addReply(r, reply, false);
  return r;
}

void LinkJournal::finish(JournalRecord result) {
  pending_.reset();
  journal_.write(std::move(result));
}

void LinkJournal::finishSent() {
  if (pending_) finish(record("result").add("outcome", "sent"));
}

void LinkJournal::opened(const std::string& path) {
  path_ = path;
  device_ = simulated_ ? *simulated_ : stableName_ ? stableName_(path) : path;
}

void LinkJournal::sending(std::string_view bytes) {
  finishSent();
  JournalRecord command = commandRecord(bytes);
  journal_.write(command, command.field("op") == "store");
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
  std::string detail = stop.isBreak() ? "*Break*" : std::string(errorMessage(stop.code()));
  if (!stop.isBreak() && !stop.detail().empty()) detail += ": " + stop.detail();
  finish(record("result").add("outcome", "stop").add("detail", detail));
}

void LinkJournal::closing() {
  finishSent();
}

void LinkJournal::ended(std::string_view outcome, std::string_view detail) {
  if (pending_) {
    finish(record("result").add("outcome", std::string(outcome)).add("detail", std::string(detail)));
  }
}

}  // namespace kova
