#pragma once

// The journal's records of a link's exchanges: the link's observer. Before
// the first byte of a command goes, a "send" record says what it is (the
// bytes, text as text and binary frames as hex, and what they mean: the word
// and the frequency it gives, or the offset in counts and parts per 10^12);
// once its outcome is known, a "result" record says what came of it: the
// unit's OK or refusal, the value read, no reply, a stop, a signal, or
// "sent" when no reply was awaited. An EEPROM store's record is on disk
// before its first byte goes.
//
// A command's outcome is known when the reply to it has been read, when
// the next command goes or the link is closed with none read, or, in the
// full-screen program, which reads nothing, as soon as it is in the port.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "serial/link_observer.h"
#include "unit/binary_offset.h"
#include "unit/journal.h"
#include "unit/journal_record.h"

namespace kova {

// The most of a reply a record keeps; the rest is counted.
inline constexpr std::size_t kJournalReplyBytes = 64;

class LinkJournal final : public LinkObserver {
 public:
  // `mode`: the program's mode as records name it ("screen", "send", ...).
  // `stableName`: the name a device path is recorded under.
  LinkJournal(Journal& journal, std::string mode,
              std::function<std::string(const std::string&)> stableName);

  // Every device is recorded as `name`, marked as simulated.
  void setSimulated(std::string name);
  // The setup file's reference frequency and word, for the frequency a word gives.
  void setRatio(std::int32_t refHz, std::int32_t refWord);
  // The offset's scale, for its parts per 10^12 (the default scale until then).
  void setScale(const OffsetScale& scale);
  // Each command's outcome as soon as it is in the port: nothing is read.
  void setSendOnly(bool sendOnly) { sendOnly_ = sendOnly; }
  // The program ends with a command's outcome unknown: it is `outcome`
  // ("signal"), with `detail` ("SIGTERM").
  void ended(std::string_view outcome, std::string_view detail);

  void opened(const std::string& path) override;
  void sending(std::string_view bytes) override;
  void written() override;
  void replied(const Reply& reply) override;
  void stopped(const FatalStop& stop) override;
  void closing() override;

  // The fields of a "send" record for `bytes`.
  JournalRecord commandRecord(std::string_view bytes) const;
  // The fields of the "result" record of `command` (a "send" record) answered by `reply`.
  JournalRecord resultRecord(const JournalRecord& command, const Reply& reply) const;

 private:
  JournalRecord record(std::string event) const;
  void finish(JournalRecord result);
  void finishSent();
  std::string pptText(std::int32_t offset) const;

  Journal& journal_;
  std::string mode_;
  std::function<std::string(const std::string&)> stableName_;
  std::optional<std::string> simulated_;
  std::optional<std::pair<std::int32_t, std::int32_t>> ratio_;
  std::optional<OffsetScale> scale_;
  bool sendOnly_ = false;
  std::string device_;
  std::string path_;
  std::optional<JournalRecord> pending_;  // the command whose outcome is not yet recorded
};

}  // namespace kova
