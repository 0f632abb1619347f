// The journal's line form: every byte back as it was, the fixed key order,
// the size bound, and lines that are not records.

#include "unit/journal_record.h"

#include <gtest/gtest.h>

#include <string>

namespace kova {
namespace {

JournalRecord sample() {
  JournalRecord record;
  record.time = "2027-01-02T15:30:12.345Z";
  record.pid = 4242;
  record.device = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
  record.mode = "send";
  record.event = "send";
  record.bytes = "F=32F0AA49\r";
  record.op = "set";
  record.word = "32F0AA49";
  return record;
}

TEST(JournalRecord, LineFormAndKeyOrder) {
  EXPECT_EQ(
      encodeRecord(sample()),
      "{\"t\":\"2027-01-02T15:30:12.345Z\",\"pid\":4242,"
      "\"device\":\"/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\",\"mode\":\"send\","
      "\"event\":\"send\",\"bytes\":\"F=32F0AA49\\r\",\"op\":\"set\",\"word\":\"32F0AA49\"}\n");
}

TEST(JournalRecord, EveryByteComesBack) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  JournalRecord record = sample();
  record.op = record.word = "";
  record.reply = all.substr(0, 64);
  record.hex = all.substr(64, 64);
  record.bytes = all.substr(128, 64);
  record.detail = all.substr(192);
  const std::string line = encodeRecord(record);
  // One line, printable ASCII only: readable with less, no byte a terminal acts on.
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    EXPECT_TRUE(line[i] >= 0x20 && line[i] < 0x7F) << i;
  }
  const std::optional<JournalRecord> back = decodeRecord(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->reply + back->hex + back->bytes + back->detail, all);
  EXPECT_EQ(back->time, record.time);
  EXPECT_EQ(back->pid, 4242);
  EXPECT_EQ(back->device, record.device);
  EXPECT_EQ(back->field("mode"), "send");
  EXPECT_EQ(back->field("absent"), "");
}

TEST(JournalRecord, LongValuesStayWithinTheBound) {
  JournalRecord record = sample();
  record.device = std::string(5000, 'd');
  record.reply = std::string(3000, '\x01');
  record.replyHex = std::string(3000, '"');
  record.detail = "kept";
  const std::string line = encodeRecord(record);
  EXPECT_LE(line.size(), kRecordLimit);
  const std::optional<JournalRecord> back = decodeRecord(line);
  ASSERT_TRUE(back) << line;
  EXPECT_TRUE(back->device.ends_with("...")) << back->device.size();
  EXPECT_EQ(back->device.substr(0, 10), std::string(10, 'd'));
  EXPECT_TRUE(back->reply.ends_with("..."));
  EXPECT_EQ(back->detail, "kept");
  // A value within the bound is never cut.
  EXPECT_EQ(decodeRecord(encodeRecord(sample()))->field("bytes"), "F=32F0AA49\r");
}

TEST(JournalRecord, LinesThatAreNotRecords) {
  const std::string line = encodeRecord(sample());
  // A line cut anywhere (a full disk) is not read as a record.
  for (std::size_t length = 0; length + 1 < line.size(); ++length) {
    EXPECT_FALSE(decodeRecord(line.substr(0, length))) << line.substr(0, length);
  }
  for (const char* text : {"", "{}", "[1]", "{\"t\":\"x\",\"pid\":1}", "not json",
                           "{\"t\":\"x\",\"pid\":1,\"event\":\"send\"} trailing",
                           "{\"t\":\"x\",\"pid\":1,\"event\":\"send\",\"a\":\"\\u0100\"}",
                           "{\"t\":\"x\",\"pid\":\"1\",\"event\":\"send\"}"}) {
    EXPECT_FALSE(decodeRecord(text)) << text;
  }
  // A key of a later version is passed over.
  const auto later =
      decodeRecord("{\"t\":\"x\",\"pid\":1,\"event\":\"send\",\"new\":\"v\",\"op\":\"read\"}");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->op, "read");
  EXPECT_EQ(later->field("new"), "");
  // Blanks between the parts, and a CR LF line end, as another writer may leave them.
  const auto spaced = decodeRecord("{ \"t\" : \"x\" , \"pid\" : -1 , \"event\" : \"result\" }\r\n");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->pid, -1);
}

}  // namespace
}  // namespace kova
