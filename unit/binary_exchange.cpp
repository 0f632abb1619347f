/*
 * Asks a unit for its offset, sets or stores a new one, and words the failures. A request goes out
 * after waiting input is dropped, and the reply is searched for a frame as it arrives. A set or
 * store frame gets no answer, so it is followed by a pause and a fresh read, and that read-back is
 * the evidence that it was taken. The store sequence gathers its frames and read-backs in one
 * StoreConfirmation, from which the message functions build a single line without needing the
 * link.
 */
#include "unit/binary_exchange.h"

#include <limits>

#include "numtext/hex.h"
#include "unit/binary_frame.h"

namespace kova {
namespace {

// Enough of a binary reply to see what went wrong, as hex (three characters
// a byte, about as long as kShownTextReplyBytes of a text reply); the rest is
// counted. " ..." goes on the list of bytes as one more item.
constexpr std::size_t kShownFrameBytes = 64;

// A reply of 70 bytes shows its first 64 and ends in " ... (70 bytes)"; substr stops at the end of
// a shorter one.
std::string shownBytes(const Reply& reply) {
  const std::string_view bytes(reply.bytes);
  std::string text = hexBytes(bytes.substr(0, kShownFrameBytes));
  if (bytes.size() > kShownFrameBytes) text += " ...";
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

// The bytes of an offset frame as messages show them: "2E 09 00 27 ...".
std::string frameHex(std::uint8_t command, std::int32_t offset) {
  const std::string frame = offsetFrame(command, offset);
  return hexBytes(frame);
}

// Arriving bytes are taken for `time` and thrown away (a break still ends it).
void pass(SerialLink& link, std::chrono::milliseconds time) {
  // The predicate refuses whatever arrives, so no content can complete the read early and the time
  // runs out instead.
  link.readReply([](std::string_view) { return false; }, time);
}

}  // namespace

OffsetReading readOffset(SerialLink& link, std::chrono::milliseconds timeLimit) {
  // Without this, a late reply to an earlier request could be taken as the answer to this one.
  link.discardInput();
  link.writeBytes(readOffsetFrame());
  OffsetReading reading;
  reading.reply = link.readReply(
      [](std::string_view bytes) { return findFrame(bytes, kOffsetReply).has_value(); }, timeLimit);
  if (reading.reply.end == ReplyEnd::kComplete) {
    // The same search as in the predicate is run again, so kComplete has to mean that a frame was
    // found; otherwise the dereference has nothing to read.
    reading.offset = frameOffset(findFrame(reading.reply.bytes, kOffsetReply)->data);
  }
  return reading;
}

void sendOffset(SerialLink& link, std::uint8_t command, std::int32_t offset) {
  const std::string frame = offsetFrame(command, offset);
  link.writeBytes(frame);
  pass(link, kSettleTime);
}

std::string secondsText(std::chrono::milliseconds time) {
  const auto ms = time.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    // Adding 1000 keeps the leading zeros: 50 ms gives "1050", then "050", then "05", so "0.05 s".
    // The remainder is not zero here, so the trimming loop stops at a digit.
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

namespace {

// Why `reading` holds no offset: "no reply to WHAT within 2 s", or what is
// wrong with the reply to WHAT.
std::string readFailureText(const OffsetReading& reading, std::chrono::milliseconds timeLimit,
                            std::string_view what) {
  // An empty reply is ruled out first, then an overfull one, and just the remainder is examined
  // byte by byte. For example, 2D 09 00 24 00 00 has a good header for nine bytes but holds six,
  // so it is reported as cut short.
  const std::string to = "reply to " + std::string(what);
  const Reply& reply = reading.reply;
  if (reply.bytes.empty()) return "no " + to + " within " + secondsText(timeLimit);
  if (reply.end == ReplyEnd::kFull) {
    return to + " too long (no frame in " + std::to_string(reply.bytes.size()) +
           " bytes): " + shownBytes(reply);
  }
  return to + " " + std::string(troubleText(frameTrouble(reply.bytes, kOffsetReply))) +
         " (no frame within " + secondsText(timeLimit) + "): " + shownBytes(reply);
}

std::string readBackName() {
  return "the read-back (" + hexBytes(readOffsetFrame()) + ")";
}

// "sent offset 6 (2E ...), read back 6"
std::string stepText(const OffsetStep& step, std::chrono::milliseconds timeLimit) {
  std::string text = "sent " + stepFrameText(step) + ", ";
  if (step.readBack.offset) return text + "read back " + std::to_string(*step.readBack.offset);
  return text + readFailureText(step.readBack, timeLimit, readBackName());
}

}  // namespace

std::string offsetFailureMessage(const OffsetReading& reading, std::chrono::milliseconds timeLimit,
                                 std::string_view port) {
  return "kova4: " + std::string(port) + ": " +
         readFailureText(reading, timeLimit, hexBytes(readOffsetFrame())) + "\n";
}

OffsetStep setOffset(SerialLink& link, std::int32_t offset, std::chrono::milliseconds timeLimit) {
  sendOffset(link, kSetOffsetCommand, offset);
  return OffsetStep{kSetOffsetCommand, offset, readOffset(link, timeLimit)};
}

// A stop during the first read passes to the caller, as nothing has been sent to change the unit
// yet. From the first exchange on, a stop is caught and returned in the result, so that the frames
// already sent can still be reported.
StoreConfirmation storeConfirmed(SerialLink& link, std::int32_t value,
                                 std::optional<std::int32_t> held,
                                 std::chrono::milliseconds timeLimit) {
  StoreConfirmation store;
  store.value = value;
  store.before = held;
  if (!store.before) {
    store.held = readOffset(link, timeLimit);
    store.before = store.held.offset;
    if (!store.before) return store;  // kHeldNotRead
  }
  // Each frame is recorded before it goes, so that a stop on the way
  // leaves it listed.
  const auto exchange = [&](std::uint8_t command, std::int32_t offset) -> const OffsetStep& {
    // The returned reference points into the vector, so it holds only until the next exchange,
    // whose push_back may move the steps.
    store.steps.push_back(OffsetStep{command, offset, {}});
    sendOffset(link, command, offset);
    store.steps.back().readBack = readOffset(link, timeLimit);
    return store.steps.back();
  };
  try {
    // A unit that holds the value already would read it back whether or
    // not it took the store frame: it is moved off it first.
    const bool moved = *store.before == value;
    if (moved) {
      // With 2147483647 the neighbour is 2147483646, because adding 1 would overflow the signed
      // type.
      const std::int32_t neighbour =
          value == std::numeric_limits<std::int32_t>::max() ? value - 1 : value + 1;
      const OffsetStep& set = exchange(kSetOffsetCommand, neighbour);
      if (!set.readBack.offset) {
        store.end = StoreEnd::kNoReadBack;
        return store;
      }
      // If the unit still reads back something else, a later match could not be credited to the
      // store frame, so the sequence ends before sending it.
      if (!set.readBackMatches()) {
        store.end = StoreEnd::kSetNotTaken;
        return store;
      }
    }
    const OffsetStep& stored = exchange(kStoreOffsetCommand, value);
    if (!stored.readBack.offset) {
      store.end = StoreEnd::kNoReadBack;
    } else if (stored.readBackMatches()) {
      store.end = StoreEnd::kConfirmed;
    } else {
      // The end is set before the put-back, whose own read-back is only listed among the steps.
      // Only a link stop during the put-back changes the end, to kLinkStopped.
      store.end = StoreEnd::kStoreNotTaken;
      // The unit holds the neighbour now: it is given its value back.
      if (moved) exchange(kSetOffsetCommand, value);
    }
  } catch (const FatalStop& stop) {
    // A break is passed on to the caller, and the steps gathered so far are lost with it.
    if (stop.isBreak()) throw;
    store.stop = stop;
    store.end = StoreEnd::kLinkStopped;
  }
  return store;
}

std::string stepFrameText(const OffsetStep& step) {
  return "offset " + std::to_string(step.offset) + " (" + frameHex(step.command, step.offset) + ")";
}

std::string storeFailureMessage(const StoreConfirmation& store, std::chrono::milliseconds timeLimit,
                                std::string_view port) {
  const std::string value = std::to_string(store.value);
  const std::string sentTo = " sent to " + std::string(port) + ": ";
  switch (store.end) {
    case StoreEnd::kConfirmed:
      return "";
    case StoreEnd::kHeldNotRead:
      return offsetFailureMessage(store.held, timeLimit, port);
    case StoreEnd::kNoReadBack: {
      // There is a last step here, because this end is set only after an exchange.
      const OffsetStep& last = store.steps.back();
      const std::string frame = frameHex(last.command, last.offset);
      const std::string readBack = readFailureText(last.readBack, timeLimit, readBackName());
      // The store frame went out, so the value may be in the unit although nothing confirms it. If
      // a neighbour was set first, that step is added in brackets.
      if (last.command == kStoreOffsetCommand) {
        std::string text = "kova4: offset " + value + sentTo + frame + ", and stored? " + readBack;
        if (store.steps.size() > 1)
          text += " (before it: " + stepText(store.steps[0], timeLimit) + ")";
        return text + "\n";
      }
      if (store.steps.size() == 1) {
        return "kova4: offset " + std::to_string(last.offset) + sentTo + frame + ", and set? " +
               readBack + "; offset " + value + " not stored (no 2C sent)\n";
      }
      break;  // the put-back's read-back: listed with the rest
    }
    case StoreEnd::kLinkStopped: {
      // The stop came from inside an exchange, which lists its step before sending, so back() is
      // the frame in doubt.
      std::string text = linkStoppedMessage(store.steps.back(), port);
      // The message ends in a newline, which has to go for the earlier steps to follow on the same
      // line.
      text.pop_back();
      // The last step is left out, as the message already names it; the sum i + 1 avoids
      // subtracting from an unsigned size.
      for (std::size_t i = 0; i + 1 < store.steps.size(); ++i) {
        text += (i == 0 ? "; before it: " : "; ") + stepText(store.steps[i], timeLimit);
      }
      return text + "; offset " + value + " not confirmed as stored\n";
    }
    case StoreEnd::kSetNotTaken:
    case StoreEnd::kStoreNotTaken:
      break;
  }
  // Both remaining ends come after the held value is known, and they list every step with its
  // read-back, including a put-back.
  std::string text = "kova4: offset " + value + " not stored in the unit on " + std::string(port) +
                     ": the unit held " + std::to_string(store.before.value_or(0));
  for (const OffsetStep& step : store.steps) text += "; " + stepText(step, timeLimit);
  if (store.end == StoreEnd::kSetNotTaken) {
    return text +
           "; the unit did not take the set, so it cannot be seen to take a store (no 2C sent)\n";
  }
  return text + "; the unit did not take the store frame\n";
}

std::string linkStoppedMessage(const OffsetStep& step, std::string_view port) {
  return "kova4: " + stepFrameText(step) + " to " + std::string(port) +
         ": the link stopped before it was read back, so whether the unit took it is not "
         "known\n";
}

std::string setFailureMessage(const OffsetStep& step, std::chrono::milliseconds timeLimit,
                              std::string_view port) {
  // An empty read-back never equals the offset, so a read that failed gets past this check and is
  // told apart from a wrong value below.
  if (step.readBackMatches()) return "";
  const std::string sent = "kova4: offset " + std::to_string(step.offset) + " sent to " +
                           std::string(port) + ": " + frameHex(step.command, step.offset);
  if (!step.readBack.offset) {
    return sent + ", and set? " + readFailureText(step.readBack, timeLimit, readBackName()) + "\n";
  }
  return sent + ", but the unit reads back " + std::to_string(*step.readBack.offset) + "\n";
}

}  // namespace kova
