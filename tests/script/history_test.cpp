// --history's table and summary from journal lines: the first value read and
// the last stored per device, the restore command, one device, the lines
// that are no records.

#include "script/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova {
namespace {

// Turns literal records into journal lines, runs them through HistoryReport and compares the
// printed text with what is expected. lineOf does the encoding with encodeRecord, and report
// collects the output and the count of unreadable lines. Three tests share kSession, so a changed
// record there also changes the long expected text of the table test. The store test brings its
// own lines, because it needs stores that failed, and the last test calls restoreCommand directly.
struct Line {
  const char* time;
  long long pid;
  const char* device;
  const char* mode;
  const char* event;
  // Pairs in a vector rather than a map, so they reach the record in the order written here.
  std::vector<std::pair<std::string, std::string>> fields;
};

// The line comes from the real encoder and is not spelled out as text, so these tests follow a
// change of the journal's format without being edited.
std::string lineOf(const Line& l) {
  JournalRecord record;
  record.time = l.time;
  record.pid = l.pid;
  record.device = l.device;
  record.mode = l.mode;
  record.event = l.event;
  for (const auto& [key, value] : l.fields) record.add(key, value);
  return encodeRecord(record);
}

// An empty device list means no filter: the table test passes none and gets all three devices of
// kSession. The count of unreadable lines is handed out only to a caller that passes a pointer.
std::string report(const std::vector<std::string>& lines, std::vector<std::string> devices = {},
                   int* unreadable = nullptr) {
  std::string text;
  // The report hands its text over piece by piece, so the callback appends. It holds text by
  // reference, which is why text is declared first and outlives the report.
  HistoryReport history(std::move(devices), [&](std::string_view t) { text += t; });
  for (const std::string& line : lines) history.take(line);
  // Must follow the last take: which value was stored last is settled only when no more lines can
  // come.
  history.finish();
  if (unreadable != nullptr) *unreadable = history.unreadable();
  return text;
}

// The two devices take different paths through the summary. This one is described by offset and
// ppt and restored with --binary --offset; kText is described by word and hz and restored with
// --send.
constexpr const char* kBinary = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
constexpr const char* kText = "/dev/ttyS1";

// Five exchanges, each a send and its result under one pid, 11 to 15. The two real devices
// alternate, so the table has to repeat a device heading whenever the device changes. The ppt
// figures keep one ratio to the offsets, 0.68: -330 gives -224.4 and -190 gives -129.2.
const std::vector<std::string> kSession{
    lineOf({"2027-01-02T10:00:00.000Z",
            11,
            kBinary,
            "binary",
            "send",
            {{"hex", "2D 04 00 29"}, {"op", "read"}}}),
    lineOf({"2027-01-02T10:00:00.020Z",
            11,
            kBinary,
            "binary",
            "result",
            {{"outcome", "read"},
             {"reply_hex", "2D 09 00 24 FF FF FE B6 48"},
             {"offset", "-330"},
             {"ppt", "-224.4"}}}),
    lineOf(
        {"2027-01-02T10:01:00.000Z",
         12,
         kText,
         "screen",
         "send",
         {{"bytes", "F=32F0AA49\r"}, {"op", "set"}, {"word", "32F0AA49"}, {"hz", "10000000.00"}}}),
    lineOf({"2027-01-02T10:01:00.001Z", 12, kText, "screen", "result", {{"outcome", "sent"}}}),
    lineOf({"2027-01-02T10:02:00.000Z",
            13,
            kBinary,
            "binary",
            "send",
            {{"hex", "2C 09 00 25 FF FF FF 42 BF"},
             {"op", "store"},
             {"offset", "-190"},
             {"ppt", "-129.2"}}}),
    lineOf({"2027-01-02T10:02:00.110Z", 13, kBinary, "binary", "result", {{"outcome", "sent"}}}),
    lineOf({"2027-01-02T10:03:00.000Z",
            14,
            kText,
            "status",
            "send",
            {{"bytes", "S\r"}, {"op", "read"}}}),
    lineOf({"2027-01-02T10:03:00.050Z",
            14,
            kText,
            "status",
            "result",
            {{"outcome", "read"},
             {"reply", "R=50255055Hz F=32F0AA4900000000\r\nOK\r\n"},
             {"word", "32F0AA49"},
             {"hz", "10000000.00"}}}),
    lineOf({"2027-01-02T10:04:00.000Z",
            15,
            "simulator",
            "screen",
            "send",
            {{"simulated", "yes"}, {"bytes", "F=2ABB4D86\r"}, {"op", "set"}}}),
    lineOf({"2027-01-02T10:04:00.001Z",
            15,
            "simulator",
            "screen",
            "result",
            {{"simulated", "yes"}, {"outcome", "sent"}}}),
};

// The summary joins records. For the binary device the first read is the result of pid 11, -330,
// while the last stored value takes -190 from the send of pid 13 and its time from the result,
// 10:02:00.110. The text device was set at 10:01 and first read at 10:03, hence the remark that
// its earlier value is unknown. The simulator appears in the table but gets no summary and no
// restore command.
TEST(History, TableAndSummaryOfEveryDevice) {
  // Compared as one string, so column widths, blank lines and the escaped carriage return are
  // pinned too.
  EXPECT_EQ(report(kSession),
            "TIME (UTC)                    PID  MODE      WHAT\n"
            "device /dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\n"
            "2027-01-02T10:00:00.000Z       11  binary    > 2D 04 00 29                  read the "
            "offset\n"
            "2027-01-02T10:00:00.020Z       11  binary    < read offset -330 (-224.4 ppt)\n"
            "device /dev/ttyS1\n"
            "2027-01-02T10:01:00.000Z       12  screen    > F=32F0AA49\\r                 set word "
            "32F0AA49 (10000000.00 Hz)\n"
            "2027-01-02T10:01:00.001Z       12  screen    < sent\n"
            "device /dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\n"
            "2027-01-02T10:02:00.000Z       13  binary    > 2C 09 00 25 FF FF FF 42 BF   store "
            "offset -190 (-129.2 ppt)\n"
            "2027-01-02T10:02:00.110Z       13  binary    < sent\n"
            "device /dev/ttyS1\n"
            "2027-01-02T10:03:00.000Z       14  status    > S\\r                          read the "
            "status\n"
            "2027-01-02T10:03:00.050Z       14  status    < read word 32F0AA49 (10000000.00 Hz)\n"
            "device simulator (simulated)\n"
            "2027-01-02T10:04:00.000Z       15  screen    > F=2ABB4D86\\r                 set\n"
            "2027-01-02T10:04:00.001Z       15  screen    < sent\n"
            "\n"
            "device /dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\n"
            "  first read   2027-01-02T10:00:00.020Z  offset -330 (-224.4 ppt)\n"
            "  last stored  2027-01-02T10:02:00.110Z  offset -190 (-129.2 ppt)\n"
            "  restore      kova4 --binary --offset -330 --save --port "
            "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\n"
            "\n"
            "device /dev/ttyS1\n"
            "  first read   2027-01-02T10:03:00.050Z  word 32F0AA49 (10000000.00 Hz) (after a "
            "change: what it held before is not recorded)\n"
            "  last stored  none\n"
            "  restore      kova4 --send '#32F0AA49' --save --port /dev/ttyS1\n");
}

TEST(History, OneDeviceByEitherName) {
  const std::string one = report(kSession, {"/dev/ttyS1"});
  // Searching for the other device's name covers both the table and the summary.
  EXPECT_EQ(one.find(kBinary), std::string::npos) << one;
  EXPECT_NE(one.find("  restore      kova4 --send '#32F0AA49' --save --port /dev/ttyS1\n"),
            std::string::npos)
      << one;
  // A record names the device by its stable name and keeps the path it was opened by.
  const std::string byPath = report({lineOf({"2027-01-02T10:00:00.000Z",
                                             1,
                                             kBinary,
                                             "binary",
                                             "send",
                                             {{"path", "/dev/ttyUSB0"}, {"op", "read"}}})},
                                    {"/dev/ttyUSB0"});
  // The filter matched the path field, yet the heading still shows the stable name.
  EXPECT_NE(byPath.find("device " + std::string(kBinary)), std::string::npos) << byPath;
  // A device without records gives no text at all, not even the column header.
  EXPECT_EQ(report(kSession, {"/dev/ttyUSB9"}), "");
}

// The store command E carries no value, so the report has to remember the word set before it. Pid
// 2 sets 2ABB4D86 and its store is answered ok, which makes that word the stored one. Pid 3 sets
// 00000001, but its store gets no reply; if that store counted, the summary would show 00000001.
TEST(History, TextStoreKeepsTheWordSetBeforeIt) {
  const std::string text = report({
      lineOf({"2027-01-02T10:00:00.000Z",
              2,
              kText,
              "send",
              "send",
              {{"bytes", "F=2ABB4D86\r"}, {"op", "set"}, {"word", "2ABB4D86"}}}),
      lineOf({"2027-01-02T10:00:00.010Z", 2, kText, "send", "result", {{"outcome", "ok"}}}),
      lineOf({"2027-01-02T10:00:00.020Z",
              2,
              kText,
              "send",
              "send",
              {{"bytes", "E\r"}, {"op", "store"}}}),
      lineOf({"2027-01-02T10:00:00.030Z", 2, kText, "send", "result", {{"outcome", "ok"}}}),
      // A store the unit did not confirm, and one a signal ended, store nothing.
      lineOf({"2027-01-02T10:00:01.000Z",
              3,
              kText,
              "send",
              "send",
              {{"bytes", "F=00000001\r"}, {"op", "set"}, {"word", "00000001"}}}),
      lineOf({"2027-01-02T10:00:01.010Z", 3, kText, "send", "result", {{"outcome", "ok"}}}),
      lineOf({"2027-01-02T10:00:01.020Z",
              3,
              kText,
              "send",
              "send",
              {{"bytes", "E\r"}, {"op", "store"}}}),
      lineOf({"2027-01-02T10:00:03.020Z", 3, kText, "send", "result", {{"outcome", "no reply"}}}),
      lineOf({"2027-01-02T10:00:04.020Z",
              4,
              kText,
              "send",
              "send",
              {{"bytes", "E\r"}, {"op", "store"}}}),
      lineOf({"2027-01-02T10:00:04.021Z",
              4,
              kText,
              "send",
              "result",
              {{"outcome", "signal"}, {"detail", "SIGTERM"}}}),
  });
  // The time is that of the confirming result, .030, not of the send at .020. No hz was recorded,
  // so no frequency follows the word.
  EXPECT_NE(text.find("  last stored  2027-01-02T10:00:00.030Z  word 2ABB4D86\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("< signal: SIGTERM\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  first read   none\n"), std::string::npos) << text;
  // The restore command is built from the first value read. A known stored word does not stand in
  // for it.
  EXPECT_NE(text.find("  restore      none: nothing was read from it\n"), std::string::npos);
}

TEST(History, LinesThatAreNoRecordsArePassedOver) {
  std::vector<std::string> lines = kSession;
  // A record cut off in the middle, placed between a send and its result to show that the pair
  // still belongs together afterwards.
  lines.insert(lines.begin() + 1, "{\"t\":\"2027-01-02T10:00:00.010Z\",\"pid\":11,\"dev");
  lines.insert(lines.begin() + 1, "");
  int unreadable = 0;
  EXPECT_EQ(report(lines, {}, &unreadable), report(kSession));
  // Two lines were inserted but one is counted: the empty line is skipped without being called
  // unreadable.
  EXPECT_EQ(unreadable, 1);
}

// Only the port is quoted, and only when it needs it: COM3 stays bare. The options go in as given,
// since they may hold quotes of their own.
TEST(History, RestoreCommandQuotedForTheShell) {
  EXPECT_EQ(restoreCommand("--binary --offset 5 --save", "COM3"),
            "kova4 --binary --offset 5 --save --port COM3");
  // A single-quoted shell word cannot contain an apostrophe, so the quote is closed, an escaped
  // apostrophe added and the quote opened again.
  EXPECT_EQ(restoreCommand("--send '#1' --save", "/dev/serial/by-id/it's here"),
            "kova4 --send '#1' --save --port '/dev/serial/by-id/it'\\''s here'");
}

}  // namespace
}  // namespace kova
