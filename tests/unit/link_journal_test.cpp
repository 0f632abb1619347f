// The journal's records of a link's exchanges: what each command means, what
// each reply makes of it, when the outcome is written, a store on disk
// before it goes, a stop, a signal, the simulated unit.

#include "unit/link_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/binary_frame.h"

namespace kova {
namespace {

// The journal's lines in memory, with each sync marked among them.
class MemoryFile final : public JournalFile {
 public:
  explicit MemoryFile(std::vector<std::string>& lines) : lines_(lines) {}
  bool open(const std::string&, std::string&) override { return true; }
  bool append(std::string_view line, std::string&) override {
    lines_.emplace_back(line);
    return true;
  }
  // A sync puts its own mark into the list, which makes its order among the lines testable.
  bool sync(std::string&) override {
    lines_.emplace_back("sync");
    return true;
  }
  std::optional<std::uint64_t> size() override { return 0; }
  bool rotate(const std::string&, const std::string&, std::string&) override { return true; }
  void close() override {}

 private:
  std::vector<std::string>& lines_;
};

// A record's fields after the fixed ones, as "key=value" joined by blanks.
std::string fieldsOf(const std::string& line) {
  const std::optional<JournalRecord> record = decodeRecord(line);
  // Text that is no record, such as the sync mark, passes through unchanged.
  if (!record) return line;
  std::string text = record->event;
  // Time, pid, device and mode are not shown; a test that cares about them decodes the line
  // itself.
  for (const auto& [key, value] : record->presentFields()) {
    text += " " + std::string(key) + "=" + value;
  }
  return text;
}

// A record made here, through its line form.
std::string shown(JournalRecord record) {
  // The record has not been through the journal, which would set the time. The value is arbitrary,
  // as fieldsOf does not show it.
  record.time = "2027-01-02T15:30:12.345Z";
  return fieldsOf(encodeRecord(record));
}

// A fresh journal in memory for each test. Members are built in the order declared and destroyed
// in reverse, so lines has to come before journal, whose file keeps a reference to it, and journal
// before link, which is built on it.
class LinkJournalTest : public ::testing::Test {
 protected:
  std::vector<std::string> fields() const {
    std::vector<std::string> all;
    for (const std::string& line : lines) all.push_back(fieldsOf(line));
    return all;
  }
  Reply reply(std::string bytes, ReplyEnd end = ReplyEnd::kComplete) { return Reply{bytes, end}; }

  std::vector<std::string> lines;
  Journal journal{"/j", std::make_unique<MemoryFile>(lines)};
  // Maps a device path to its lasting name. Only ttyUSB0 has a different one: its records carry
  // that name as device and the opened path as path, while ttyS1 stays as it is and gets no path
  // field.
  LinkJournal link{journal, "send", [](const std::string& path) {
                     return path == "/dev/ttyUSB0" ? std::string("/dev/serial/by-id/usb-A") : path;
                   }};
};

TEST_F(LinkJournalTest, WhatEachCommandMeans) {
  // 716918150 words for 8388608 Hz make 85.4633 words per hertz; dividing 0x32F0AA49, or
  // 854633033, by that gives the 10000000.00 Hz of the first case.
  link.setRatio(8388608, 0x2ABB4D86);
  link.opened("/dev/ttyS1");
  struct Case {
    std::string bytes;
    const char* fields;
  };
  // Text commands are recorded under bytes, binary frames under hex. A frame carries the offset as
  // a signed 32-bit number, high byte first: -190 is FF FF FF 42, and 190 x 0.68 gives 129.2 ppt.
  // Text that fits no known command is still recorded, as other.
  const Case cases[] = {
      {"F=32F0AA49\r", "send bytes=F=32F0AA49\r op=set word=32F0AA49 hz=10000000.00"},
      {"S\r", "send bytes=S\r op=read"},
      {"E\r", "send bytes=E\r op=store"},
      {"\r", "send bytes=\r op=line end"},
      {"F=12\r", "send bytes=F=12\r op=other"},
      {readOffsetFrame(), "send hex=2D 04 00 29 op=read"},
      {offsetFrame(kSetOffsetCommand, -190),
       "send hex=2E 09 00 27 FF FF FF 42 BD op=set offset=-190 ppt=-129.2"},
      {offsetFrame(kStoreOffsetCommand, -332),
       "send hex=2C 09 00 25 FF FF FE B4 4A op=store offset=-332 ppt=-225.76"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(link.commandRecord(c.bytes)), c.fields);
  }
  // Without the setup file's ratio, the word alone.
  LinkJournal bare(journal, "status", {});
  EXPECT_EQ(shown(bare.commandRecord("F=32F0AA49\r")),
            "send bytes=F=32F0AA49\r op=set word=32F0AA49");
}

TEST_F(LinkJournalTest, WhatEachReplyMakesOfIt) {
  link.opened("/dev/ttyS1");
  // No ratio is set in this test, so the frequency comes from the reply: 854633033 x 50255055 /
  // 2^32 is 9999990.02. The word is the first eight of the 16 hex digits.
  const std::string status = "R=50255055Hz F=32F0AA4900000000\r\nOK\r\n";
  // Longer than the journal keeps of a reply, so the record holds the first kJournalReplyBytes
  // bytes and the full count in reply_bytes.
  const std::string flood(100, 'x');
  struct Case {
    std::string command;
    Reply reply;
    std::string fields;
  };
  // A reply is judged by its command: OK answers a set but is not understood after a read. Silence
  // means no reply where one was due, but sent after a binary store or a lone CR. A byte before a
  // binary reply is passed over in reading the offset, yet kept in reply_hex.
  const Case cases[] = {
      {"S\r", reply(status), "result outcome=read word=32F0AA49 hz=9999990.02 reply=" + status},
      {"S\r", reply("ERR\r\n"), "result outcome=refused reply=ERR\r\n"},
      {"S\r", reply("", ReplyEnd::kTimedOut), "result outcome=no reply"},
      {"S\r", reply("R=1", ReplyEnd::kTimedOut), "result outcome=cut short reply=R=1"},
      {"S\r", reply(flood, ReplyEnd::kFull),
       "result outcome=too long reply=" + flood.substr(0, kJournalReplyBytes) + " reply_bytes=100"},
      {"S\r", reply("OK\r\n"), "result outcome=not understood reply=OK\r\n"},
      {"F=32F0AA49\r", reply("OK\r\n"), "result outcome=ok reply=OK\r\n"},
      {"E\r", reply("", ReplyEnd::kTimedOut), "result outcome=no reply"},
      {readOffsetFrame(), reply("\x01" + offsetFrame(kReadOffsetCommand, -330)),
       "result outcome=read offset=-330 ppt=-224.4 reply_hex=01 2D 09 00 24 FF FF FE B6 48"},
      {readOffsetFrame(), reply("", ReplyEnd::kTimedOut), "result outcome=no reply"},
      {readOffsetFrame(), reply("\x2D\x09", ReplyEnd::kTimedOut),
       "result outcome=cut short reply_hex=2D 09"},
      {offsetFrame(kStoreOffsetCommand, 5), reply("", ReplyEnd::kTimedOut), "result outcome=sent"},
      {"\r", reply("?\r\n", ReplyEnd::kTimedOut), "result outcome=sent reply=?\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(link.resultRecord(link.commandRecord(c.command), c.reply)), c.fields);
  }
}

TEST_F(LinkJournalTest, EachOutcomeWhenItIsKnown) {
  link.opened("/dev/ttyS1");
  link.sending("F=32F0AA49\r");
  link.written();
  link.replied(reply("OK\r\n"));
  link.sending("E\r");  // a store: on disk before it goes
  link.written();
  link.replied(reply("OK\r\n"));
  link.replied(reply("late"));  // no command awaits it
  link.sending("S\r");
  link.written();
  // A new command settles the one still open: the outcome of S is written first, then this send.
  link.sending("F=00000000\r");  // the one before was answered by nothing read
  link.closing();
  link.closing();
  EXPECT_EQ(fields(), (std::vector<std::string>{
                          "send bytes=F=32F0AA49\r op=set word=32F0AA49",
                          "result outcome=ok reply=OK\r\n",
                          "send bytes=E\r op=store",
                          "sync",
                          "result outcome=ok reply=OK\r\n",
                          "send bytes=S\r op=read",
                          "result outcome=sent",
                          "send bytes=F=00000000\r op=set word=00000000",
                          "result outcome=sent",
                      }));
}

TEST_F(LinkJournalTest, AStopASignalAndTheSendOnlyProgram) {
  link.opened("/dev/ttyUSB0");
  link.setSendOnly(true);
  link.sending("F=00000001\r");
  link.written();
  link.sending("F=00000002\r");
  // The stop comes before written is called for this command, yet the command still gets its
  // result, with the stop's text as detail.
  link.stopped(FatalStop::breakStop());
  link.setSendOnly(false);
  link.sending("S\r");
  // The two arguments become the outcome and the detail of the open command.
  link.ended("signal", "SIGTERM");
  link.ended("signal", "SIGTERM");  // nothing left in flight
  EXPECT_EQ(fields(), (std::vector<std::string>{
                          "send path=/dev/ttyUSB0 bytes=F=00000001\r op=set word=00000001",
                          "result path=/dev/ttyUSB0 outcome=sent",
                          "send path=/dev/ttyUSB0 bytes=F=00000002\r op=set word=00000002",
                          "result path=/dev/ttyUSB0 outcome=stop detail=*Break*",
                          "send path=/dev/ttyUSB0 bytes=S\r op=read",
                          "result path=/dev/ttyUSB0 outcome=signal detail=SIGTERM",
                      }));
  const std::optional<JournalRecord> first = decodeRecord(lines[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->device, "/dev/serial/by-id/usb-A");
  EXPECT_EQ(first->mode, "send");
}

TEST_F(LinkJournalTest, TheSimulatedUnit) {
  // The name is recorded as the device in place of /dev/pts/7, and the result is marked as
  // simulated.
  link.setSimulated("simulator");
  link.opened("/dev/pts/7");
  link.sending("F=2ABB4D86\r");
  // Neither written nor a reply followed the command; closing still gives it an outcome, so the
  // send is not left without a result.
  link.closing();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(decodeRecord(lines[0])->device, "simulator");
  EXPECT_EQ(fieldsOf(lines[1]), "result simulated=yes outcome=sent");
}

}  // namespace
}  // namespace kova
