// The journal end to end: the records each mode leaves against the fake
// units, a signal between a command and its outcome, a journal that cannot
// be written, --no-journal, --journal FILE, --history, and the restore
// command it prints run against the fake unit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/answering_unit.h"
#include "argument_script.h"
#include "support/binary_unit.h"
#include "e2e_fixture.h"
#include "journal_place.h"
#include "program_run.h"
#include "unit/journal_record.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened gives an empty list, the same as an empty file, so callers that
// index into the result check its size first. A last line without its newline still counts as a
// line.
std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A record as "mode event key=value ...", the fields that say what it was.
std::string summaryOf(const JournalRecord& record) {
  // The keys are gone through in this fixed order, so a summary does not depend on the order of
  // the fields in the record. A field that is absent or empty is left out, which is why a plain
  // read comes out as just "status send op=read".
  std::string text = record.mode + " " + record.event;
  for (const char* key : {"simulated", "op", "word", "hz", "offset", "ppt", "outcome", "detail"}) {
    if (const std::string value = record.field(key); !value.empty()) {
      text += std::string(" ") + key + "=" + value;
    }
  }
  return text;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Declared ahead of its definition because the trim screen test calls it first.
std::vector<std::string> restoreArgs(const std::string& history);

class Journal : public EndToEndFixture {
 protected:
  // The script units go before the base class ends the session and removes the directory.
  // dev/serial lies outside that directory, in the tree shared by the tests. A by-id link left
  // there would change the device name that later tests expect in their records. The error_code
  // form keeps a missing folder from throwing.
  void TearDown() override {
    binaryUnit.reset();
    textUnit.reset();
    std::error_code ignored;
    fs::remove_all(fs::path(KOVA_E2E_ROOT) / "dev/serial", ignored);
    EndToEndFixture::TearDown();
  }

  // Makes the text unit the one in the tree: the full-screen run, its FakeUnit and the binary unit
  // are ended first, since all of them are built on KOVA_E2E_ROOT. A text unit that already exists
  // is kept with its wire and open counts; reset textUnit beforehand for a fresh one. The
  // reference lasts until binary() or TearDown.
  AnsweringUnit& text() {
    restart();
    binaryUnit.reset();
    if (!textUnit) textUnit = std::make_unique<AnsweringUnit>(KOVA_E2E_ROOT);
    return *textUnit;
  }
  // The counterpart of text(). The offset counts only when a unit is made: with one already there
  // the argument is ignored and the unit keeps the value it has reached.
  BinaryUnit& binary(std::int32_t offset = -330) {
    restart();
    textUnit.reset();
    if (!binaryUnit) binaryUnit = std::make_unique<BinaryUnit>(KOVA_E2E_ROOT, offset);
    return *binaryUnit;
  }

  // Runs in the test's own directory, where writeSetup puts KOVA.SET and where journalPath looks
  // for the journal afterwards.
  RunResult run(const std::vector<std::string>& args) {
    return runProgram(KOVA_E2E_BINARY, args, directory_.string());
  }

  std::string journalPath() const { return journalIn(directory_.string()); }

  // The records of the journal, each read back, as summaries; a line that
  // is no record shows as itself.
  std::vector<std::string> records(const std::string& path) const {
    // A line that does not decode stays in the list instead of being skipped, so a damaged journal
    // fails the comparison and shows the line at fault.
    std::vector<std::string> summaries;
    for (const std::string& line : fileLines(path)) {
      const std::optional<JournalRecord> record = decodeRecord(line);
      summaries.push_back(record ? summaryOf(*record) : "not a record: " + line);
    }
    return summaries;
  }
  std::vector<std::string> records() const { return records(journalPath()); }

  std::unique_ptr<AnsweringUnit> textUnit;
  std::unique_ptr<BinaryUnit> binaryUnit;
};

// Each script mode against the fake unit it talks to, and what it records.
TEST_F(Journal, EachScriptModesRecords) {
  // binaryUnit picks both the setup file and the fake unit. The records are compared as a whole
  // list, so a missing, extra or reordered one fails the case.
  struct Case {
    bool binaryUnit;
    std::vector<std::string> args;
    std::vector<std::string> records;
  };
  // In these rows one offset step is 0.68 ppt: -330 gives -224.4 and -190 gives -129.2. For
  // --calibrate, -1.2e-10 is -120 ppt, or -176 steps after rounding, and taking that from -330
  // leaves -154. The word 2ABB4D86 is expected as 8388608.00 Hz when sent but 8388599.63 Hz when
  // read from the unit; the two figures are not interchangeable.
  const std::vector<Case> cases{
      {false,
       {"--send", "10000000"},
       {"send send op=set word=32F0AA49 hz=10000000.00", "send result outcome=sent"}},
      {false,
       {"--send", "#2ABB4D86", "--save"},
       {"send send op=set word=2ABB4D86 hz=8388608.00", "send result outcome=ok",
        "send send op=store", "send result outcome=ok"}},
      {false,
       {"--status"},
       {"status send op=read", "status result word=2ABB4D86 hz=8388599.63 outcome=read"}},
      {false,
       {"--probe"},
       {"probe send op=read", "probe result outcome=no reply", "probe send op=line end",
        "probe result outcome=sent", "probe send op=read",
        "probe result word=2ABB4D86 hz=8388599.63 outcome=read"}},
      {true,
       {"--binary", "--status"},
       {"binary send op=read", "binary result offset=-330 ppt=-224.4 outcome=read"}},
      {true,
       {"--binary", "--offset", "-190"},
       {"binary send op=set offset=-190 ppt=-129.2", "binary result outcome=sent",
        "binary send op=read", "binary result offset=-190 ppt=-129.2 outcome=read"}},
      {true,
       {"--binary", "--save"},
       // The store is seen to be taken: the neighbouring value first.
       {"binary send op=read", "binary result offset=-330 ppt=-224.4 outcome=read",
        "binary send op=set offset=-329 ppt=-223.72", "binary result outcome=sent",
        "binary send op=read", "binary result offset=-329 ppt=-223.72 outcome=read",
        "binary send op=store offset=-330 ppt=-224.4", "binary result outcome=sent",
        "binary send op=read", "binary result offset=-330 ppt=-224.4 outcome=read"}},
      {true,
       {"--probe"},
       {"probe send op=read", "probe result offset=-330 ppt=-224.4 outcome=read"}},
      {true,
       {"--binary", "--calibrate", "-1.2e-10", "--apply"},
       {"calibrate send op=read", "calibrate result offset=-330 ppt=-224.4 outcome=read",
        "calibrate send op=set offset=-154 ppt=-104.72", "calibrate result outcome=sent",
        "calibrate send op=read", "calibrate result offset=-154 ppt=-104.72 outcome=read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    writeSetup(c.binaryUnit ? std::string("1\r\n") : std::string(kExampleSetupFile));
    // The unit is dropped first because binary() and text() would otherwise hand back the one from
    // the previous case. After "--offset -190", for example, it would still hold -190, while the
    // next case expects its first read to give -330.
    if (c.binaryUnit) {
      binaryUnit.reset();
      binary();
    } else {
      textUnit.reset();
      text();
    }
    // records() reads the whole journal, so what the previous case left has to go before the run.
    fs::remove_all(directory_ / kJournalState);
    const RunResult result = run(c.args);
    EXPECT_EQ(result.exitCode(), 0) << result.err;
    EXPECT_EQ(records(), c.records);
    // A second pass for the fields summaryOf leaves out. The pid and time differ from run to run,
    // so they are checked for plausibility and not for a value.
    for (const std::string& line : fileLines(journalPath())) {
      const std::optional<JournalRecord> record = decodeRecord(line);
      ASSERT_TRUE(record);
      EXPECT_EQ(record->device, std::string(KOVA_E2E_ROOT) + "/dev/ttyUSB0");
      EXPECT_GT(record->pid, 0);
      EXPECT_EQ(record->time.size(), 24u) << record->time;
    }
  }
}

TEST_F(Journal, TheFullScreenProgramAndTheSimulatedUnit) {
  startMain();
  enter("10000000\r", "F=32F0AA49");
  // "F=32F0AA49" and its carriage return are 11 bytes. Waiting for them makes sure the command has
  // reached the unit before ESC ends the program.
  ASSERT_TRUE(unit_->waitBytes(11));
  session_->type(kEsc);
  // The journal is read after the program has ended, so the outcome record has been written by
  // then too.
  ASSERT_TRUE(WIFEXITED(session_->waitExit()));
  EXPECT_EQ(records(), (std::vector<std::string>{"screen send op=set word=32F0AA49 hz=10000000.00",
                                                 "screen result outcome=sent"}));

  // The simulated unit, under its own name, every record marked.
  restart();
  // Clears the first run's records, so that the list below holds the simulated ones alone.
  fs::remove_all(directory_ / kJournalState);
  // The session is built by hand because start() would put the plain program back into
  // options.binary, losing the --simulate script, and would also make a FakeUnit.
  SessionOptions options;
  options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--simulate"});
  options.directory = directory_.string();
  session_ = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  enter("#2ABB4D86\r", "F=2ABB4D86");
  session_->type(kEsc);
  ASSERT_TRUE(WIFEXITED(session_->waitExit()));
  EXPECT_EQ(records(), (std::vector<std::string>{
                           "screen send simulated=yes op=set word=2ABB4D86 hz=8388608.00",
                           "screen result simulated=yes outcome=sent"}));
  const std::vector<std::string> lines = fileLines(journalPath());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(decodeRecord(lines[0])->device, "simulator");
}

// The trim screen: its read at start, each step and the store, under "trim".
TEST_F(Journal, TheTrimScreen) {
  writeSetup("1\r\n");
  // Starting from 0 makes the sums easy to follow and gives the value that the restore command at
  // the end has to name.
  BinaryUnit& unit = binary(0);
  SessionOptions options;
  options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--binary"});
  options.directory = directory_.string();
  session_ = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(session_->waitForText(5, 8, "Read back: 0 ")) << screen().dump();
  session_->type("\x1b[A");  // Up: one step of 10
  ASSERT_TRUE(session_->waitForText(5, 8, "Read back: 10 ")) << screen().dump();
  // The key for yes is typed once the question is on the screen, and ESC once the stored line is,
  // so no key arrives ahead of the step it belongs to.
  session_->type("\x1b[15~");  // F5, and Y: stored
  ASSERT_TRUE(session_->waitFor([&] { return screenHas("(Y/N)"); })) << screen().dump();
  session_->type("y");
  ASSERT_TRUE(session_->waitForText(9, 8, "Stored:    10 at ")) << screen().dump();
  session_->type(kEsc);
  ASSERT_TRUE(WIFEXITED(session_->waitExit()));
  // The store passes through 11 on its way, so 10 here shows that the neighbouring value did not
  // end up in the memory.
  EXPECT_EQ(unit.eeprom(), 10);
  // Read at start, one step up, then the store. The unit already holds 10 when the store begins,
  // so reading 10 back would prove nothing by itself. It is first moved to 11 (7.48 ppt); a later
  // reading of 10 must then come from the store command.
  EXPECT_EQ(records(), (std::vector<std::string>{
                           "trim send op=read", "trim result offset=0 ppt=0 outcome=read",
                           "trim send op=set offset=10 ppt=6.8", "trim result outcome=sent",
                           "trim send op=read", "trim result offset=10 ppt=6.8 outcome=read",
                           "trim send op=set offset=11 ppt=7.48", "trim result outcome=sent",
                           "trim send op=read", "trim result offset=11 ppt=7.48 outcome=read",
                           "trim send op=store offset=10 ppt=6.8", "trim result outcome=sent",
                           "trim send op=read", "trim result offset=10 ppt=6.8 outcome=read"}));
  // The value to go back to is 0, the first one the journal saw, and not the 10 that was stored
  // last.
  const std::vector<std::string> args = restoreArgs(run({"--history"}).out);
  EXPECT_EQ(args, (std::vector<std::string>{"--binary", "--offset", "0", "--save", "--port",
                                            unit.devicePath()}));
}

TEST_F(Journal, ASignalBetweenTheCommandAndItsOutcome) {
  writeSetup(kExampleSetupFile);
  AnsweringUnit& unit = text();
  unit.answerStatus("");  // the unit never answers: the program waits for it
  ProgramRun program(KOVA_E2E_BINARY, {"--status"}, directory_.string());
  // The signal must fall between the command and its outcome. Sent before these bytes are on the
  // wire, it could end the program with no command recorded.
  ASSERT_TRUE(unit.waitWire(2));
  program.signal(SIGTERM);
  const RunResult result = program.finish();
  // The program still dies of the signal itself, as its parent sees it, yet it closes the open
  // command with an outcome record first.
  EXPECT_EQ(result.endSignal(), SIGTERM);
  EXPECT_EQ(records(), (std::vector<std::string>{"status send op=read",
                                                 "status result outcome=signal detail=SIGTERM"}));
}

TEST_F(Journal, AJournalThatCannotBeWrittenStopsNothing) {
  writeSetup(kExampleSetupFile);
  AnsweringUnit& unit = text();
  // A file where its folder should be: no one can write there, root included.
  const std::string place = (directory_ / "KOVA.SET" / "journal").string();
  const RunResult result = run({"--journal", place, "--send", "#2ABB4D86", "--save"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, "8388608.00 Hz  F=2ABB4D86\nsaved in the unit\n");
  // This run would leave four records, two for the set and two for the store. The exact comparison
  // shows that the first failure is reported and the later ones are silent.
  EXPECT_EQ(result.err, "kova4: journal " + place +
                            ": Not a directory; nothing more is recorded in this run\n");
  // Both commands reach the unit in full, so the failed journal holds back neither the set nor the
  // store.
  EXPECT_EQ(unit.wire(), "F=2ABB4D86\rE\r");
}

TEST_F(Journal, TheFullScreenProgramWarnsOnceTheTerminalIsBack) {
  writeSetup(kExampleSetupFile);
  // KOVA.SET is a regular file, so a state folder placed under it cannot be made and the journal
  // fails at its default place, without --journal.
  const std::string folder = (directory_ / "KOVA.SET").string();
  SessionOptions options;
  options.environment.push_back("XDG_STATE_HOME=" + folder);
  PtySession& session = start(std::move(options));
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  enter("10000000\r", "F=32F0AA49");
  ASSERT_TRUE(unit_->waitBytes(11));
  // Collects whatever the program writes after the command, so a warning drawn over the screen
  // would be seen by the check that follows.
  session.pump(100);
  EXPECT_EQ(session.output().find("kova4: journal"), std::string::npos) << "not over the screen";
  session.type(kEsc);
  ASSERT_TRUE(WIFEXITED(session.waitExit()));
  session.pump(50);
  const std::string& output = session.output();
  const std::size_t warning =
      output.find("kova4: journal " + folder + "/kova4/journal: Not a directory; nothing more");
  ASSERT_NE(warning, std::string::npos) << output;
  // The sequence shows the cursor again, and its last occurrence marks the terminal being given
  // back. If it were missing, rfind would return npos, which no position exceeds, and the check
  // would fail as well.
  EXPECT_GT(warning, output.rfind("\x1b[?25h")) << "after the terminal was given back";
  // Searching on from just past the first warning finds a second one if there is any.
  EXPECT_EQ(output.find("kova4: journal", warning + 1), std::string::npos) << "once";
  EXPECT_EQ(unit_->received(), "F=32F0AA49\r");
}

TEST_F(Journal, NoJournalAndAJournalOfItsOwn) {
  writeSetup(kExampleSetupFile);
  text();
  EXPECT_EQ(run({"--no-journal", "--send", "10000000"}).exitCode(), 0);
  EXPECT_FALSE(fs::exists(directory_ / kJournalState)) << "nothing made";

  // The "records" folder does not exist yet; the program has to make it along with the file.
  const std::string own = (directory_ / "records" / "kova.jsonl").string();
  EXPECT_EQ(run({"--journal", own, "--send", "10000000"}).exitCode(), 0);
  EXPECT_FALSE(fs::exists(directory_ / kJournalState));
  EXPECT_EQ(records(own).size(), 2u);
  // The mask drops the set-id and sticky bits, and the rest must be exactly read and write for the
  // owner, nothing for group or others.
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const RunResult usage = run({"--journal", own, "--no-journal", "--status"});
  EXPECT_EQ(usage.exitCode(), 2);
  // The two --send runs opened the port once each. The contradictory options were refused with
  // exit code 2 before the port was touched.
  EXPECT_EQ(textUnit->opens(), 2);
}

TEST_F(Journal, HistoryWithAndWithoutAPort) {
  writeSetup("1\r\n");
  binary();
  ASSERT_EQ(run({"--binary", "--status"}).exitCode(), 0);
  ASSERT_EQ(run({"--binary", "--offset", "100", "--save"}).exitCode(), 0);
  // The second unit sits at the same device path and writes to the same journal, so the history
  // shows binary and text commands under one device heading.
  writeSetup(kExampleSetupFile);
  text();
  ASSERT_EQ(run({"--send", "10000000"}).exitCode(), 0);
  // Kept to compare after --history has run: the count must not move.
  const int opens = textUnit->opens();

  const std::string device = std::string(KOVA_E2E_ROOT) + "/dev/ttyUSB0";
  const RunResult all = run({"--history"});
  EXPECT_EQ(all.exitCode(), 0) << all.err;
  EXPECT_EQ(all.err, "");
  std::istringstream lines(all.out);
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  // An assertion rather than an expectation, because the lines below index into the list.
  ASSERT_GE(shown.size(), 12u) << all.out;
  EXPECT_EQ(shown[0], "TIME (UTC)                    PID  MODE      WHAT");
  EXPECT_EQ(shown[1], "device " + device);
  EXPECT_NE(shown[2].find("binary    > 2D 04 00 29                  read the offset"),
            std::string::npos)
      << shown[2];
  // The offset is shown with its ppt at 0.68 a step: -330 is -224.4, and the 100 stored below, 64
  // in hex, is 68.
  EXPECT_NE(all.out.find("< read offset -330 (-224.4 ppt)\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("> 2C 09 00 25 00 00 00 64 64   store offset 100 (68 ppt)\n"),
            std::string::npos)
      << all.out;
  // The double backslash stands for a backslash and an r in the output: the history spells out the
  // carriage return instead of printing it.
  EXPECT_NE(all.out.find("send      > F=32F0AA49\\r                 set word 32F0AA49 "
                         "(10000000.00 Hz)\n"),
            std::string::npos)
      << all.out;
  // -330 was read by the --status run before anything was changed, which is why it is the value to
  // restore and not the 100 set later.
  EXPECT_NE(
      all.out.find("  restore      kova4 --binary --offset -330 --save --port " + device + "\n"),
      std::string::npos)
      << all.out;
  EXPECT_EQ(textUnit->opens(), opens) << "--history opens no port";

  const RunResult one = run({"--history", "--port", device});
  EXPECT_EQ(one.out, all.out) << "every record was of that device";
  // A port without records is not an error: the output is empty and the exit code is 0. A journal
  // that does not exist ends the same way, with a note on the error output.
  const RunResult other = run({"--history", "--port", "/dev/ttyUSB9"});
  EXPECT_EQ(other.exitCode(), 0);
  EXPECT_EQ(other.out, "");
  const RunResult none = run({"--history", "--journal", (directory_ / "none").string()});
  EXPECT_EQ(none.exitCode(), 0);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("holds no records"), std::string::npos) << none.err;
}

// The restore line's words, the single quotes of '#...' taken off.
std::vector<std::string> restoreArgs(const std::string& history) {
  const std::string marker = "  restore      kova4 ";
  const std::size_t at = history.find(marker);
  // With no restore line the list is empty, which fails the callers' comparison with the words
  // they expect.
  if (at == std::string::npos) return {};
  // Takes the rest of the first restore line, from the end of the marker to the newline. Without a
  // newline the length is larger than what is left, and substr stops at the end of the text. Words
  // are split at spaces, so a quoted word must not contain one.
  std::istringstream words(
      history.substr(at + marker.size(), history.find('\n', at) - at - marker.size()));
  std::vector<std::string> args;
  for (std::string word; words >> word;) {
    // The quotes are for a shell, where a bare # could start a comment. run() gets the words as a
    // list, so '#2ABB4D86' has to become #2ABB4D86 here. The length check leaves a lone quote as
    // it is.
    if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') {
      word = word.substr(1, word.size() - 2);
    }
    args.push_back(word);
  }
  return args;
}

TEST_F(Journal, TheRestoreCommandPutsTheFirstValueBack) {
  writeSetup("1\r\n");
  BinaryUnit& unit = binary(-330);
  // This reading puts -330 into the journal before the next run changes it; the restore command
  // takes its value from there.
  ASSERT_EQ(run({"--binary", "--status"}).exitCode(), 0);
  ASSERT_EQ(run({"--binary", "--offset", "250", "--save"}).exitCode(), 0);
  ASSERT_EQ(unit.eeprom(), 250);
  const std::vector<std::string> args = restoreArgs(run({"--history"}).out);
  ASSERT_EQ(args, (std::vector<std::string>{"--binary", "--offset", "-330", "--save", "--port",
                                            unit.devicePath()}));
  const RunResult restored = run(args);
  EXPECT_EQ(restored.exitCode(), 0) << restored.err;
  // Both the stored value and the one in use must be back, since the restore command carries
  // --save.
  EXPECT_EQ(unit.eeprom(), -330);
  EXPECT_EQ(unit.offset(), -330);

  writeSetup(kExampleSetupFile);
  // Both units have the same device path, so the binary records must go or they would supply the
  // first value. The call to text() below also destroys the binary unit, so `unit` must not be
  // used after it.
  fs::remove_all(directory_ / kJournalState);
  AnsweringUnit& textual = text();
  ASSERT_EQ(run({"--status"}).exitCode(), 0);
  ASSERT_EQ(run({"--send", "10000000", "--save"}).exitCode(), 0);
  const std::vector<std::string> textArgs = restoreArgs(run({"--history"}).out);
  // The command gives the word and not the frequency. The word was read as 8388599.63 Hz but
  // counts as 8388608.00 Hz when sent, so sending the reading back as a frequency would not
  // reproduce it.
  ASSERT_EQ(textArgs, (std::vector<std::string>{"--send", "#2ABB4D86", "--save", "--port",
                                                textual.devicePath()}));
  // The wire keeps the bytes of the earlier runs, so the comparison starts from its length before
  // this one.
  const std::size_t before = textual.wire().size();
  EXPECT_EQ(run(textArgs).exitCode(), 0);
  EXPECT_EQ(textual.wire().substr(before), "F=2ABB4D86\rE\r");
}

TEST_F(Journal, TheDeviceByItsByIdLink) {
  writeSetup(kExampleSetupFile);
  text();
  const fs::path byId = fs::path(KOVA_E2E_ROOT) / "dev/serial/by-id";
  fs::create_directories(byId);
  // The target is relative to the link's own folder: two levels up from dev/serial/by-id is dev,
  // where the unit's ttyUSB0 is.
  fs::create_symlink("../../ttyUSB0", byId / "usb-Fake_Unit_0001-if00-port0");
  ASSERT_EQ(run({"--status"}).exitCode(), 0);
  const std::vector<std::string> lines = fileLines(journalPath());
  ASSERT_EQ(lines.size(), 2u);
  const std::optional<JournalRecord> record = decodeRecord(lines[0]);
  ASSERT_TRUE(record);
  // The link becomes the device's name in the record, and the tty path is kept beside it in a
  // field of its own. That field lets the search by path below find a record filed under the link.
  EXPECT_EQ(record->device, (byId / "usb-Fake_Unit_0001-if00-port0").string());
  EXPECT_EQ(record->field("path"), std::string(KOVA_E2E_ROOT) + "/dev/ttyUSB0");
  // --history finds it by either name.
  const RunResult byPath =
      run({"--history", "--port", std::string(KOVA_E2E_ROOT) + "/dev/ttyUSB0"});
  EXPECT_NE(byPath.out.find("device " + record->device), std::string::npos) << byPath.out;
}

}  // namespace
}  // namespace kova::e2e
