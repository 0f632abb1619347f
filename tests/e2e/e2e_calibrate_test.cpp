// --calibrate end to end, as a script runs it. A text unit's calibration:
// the corrected setup file on standard output, read back by the program
// itself, the explanation, the guard, the stops; no port is opened and
// KOVA.SET stays as it was. A binary unit's: against the fake binary unit,
// what is sent with and without --apply and --save, the guard, the read-back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/binary_unit.h"
#include "e2e_fixture.h"
#include "program_run.h"
#include "support/binary_frames.h"

namespace kova::e2e {
namespace {

using namespace std::string_literals;

using test::offsetFrame;
// Four bytes long, which is why the tests pass 4 to wireAfter when they expect a read and nothing
// else.
const std::string& kRead = test::kReadFrame;

// Each test runs the real program as a child process in directory_ and judges it by exit code,
// standard output, standard error and what is left behind: KOVA.SET for a text unit, the wire and
// the held offset for a binary one. Exit code 2 goes with refused arguments, values or guards; 3
// goes with a file, an output stream or a unit that failed, and with the division by zero. Tests
// for binary units must call binary() before run().
class Calibrate : public EndToEndFixture {
 protected:
  // Ends the fake unit before the base class tears down. Left to its member destructor it would
  // outlive TearDown, since gtest destroys the fixture only afterwards.
  void TearDown() override {
    binary_.reset();
    EndToEndFixture::TearDown();
  }

  // The child runs with directory_ as its working directory, so KOVA.SET and the other bare file
  // names in the arguments resolve there.
  RunResult run(const std::vector<std::string>& args) {
    return runProgram(KOVA_E2E_BINARY, args, directory_.string());
  }

  // Binary mode keeps each CR LF as it is, so comparisons are byte for byte. A missing file reads
  // as an empty string.
  std::string fileText(const std::string& name) {
    std::ifstream in(directory_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so the bytes
  // are out before a following run() starts the program.
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }

  // Replaces the fake unit with a new one holding the given offset, so a test can start again with
  // an empty wire. A reference from an earlier call dangles afterwards.
  BinaryUnit& binary(std::int32_t offset) {
    // Without this reset the new unit would be constructed while the old one still lived, because
    // assignment destroys the old one last.
    binary_.reset();
    binary_ = std::make_unique<BinaryUnit>(KOVA_E2E_ROOT, offset);
    return *binary_;
  }
  // Returns everything on the wire, not just the expected bytes. The second wait asks for one byte
  // more than expected, so a stray extra frame has time to arrive and fail the caller's
  // comparison. It asserts nothing itself and needs a unit from binary().
  std::string wireAfter(std::size_t expected) {
    binary_->waitWire(expected, expected == 0 ? 100 : 5000);
    binary_->waitWire(expected + 1, 50);  // nothing more comes
    return binary_->wire();
  }

  std::unique_ptr<BinaryUnit> binary_;
};

// An empty part is found in any text, so an empty expectation would pass without checking
// anything.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- text units -------------------------------------------------------------

TEST_F(Calibrate, CorrectedSetupFileOnStandardOutput) {
  writeSetup(kExampleSetupFile);
  const RunResult result = run({"--calibrate", "8388599.7626"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  // The unit runs 8.2374 Hz low, so the word must rise by 716918150 × 8.2374 / 8388599.7626 =
  // 703.996 counts, rounded to 704: 2ABB4D86 becomes 2ABB5046. The frequency line is carried over
  // unchanged; only the word differs.
  EXPECT_EQ(result.out, "1\r\n8388608.0\r\n2ABB5046\r\n");
  EXPECT_TRUE(contains(result.err, "kova4: calibration of KOVA.SET:\n")) << result.err;
  EXPECT_TRUE(contains(result.err, "  error:            -981.9746 ppb, -8.237400 Hz"))
      << result.err;
  EXPECT_TRUE(contains(result.err, "  old word:         2ABB4D86 (716918150)\n")) << result.err;
  EXPECT_TRUE(contains(result.err, "  new word:         2ABB5046 (716918854), +704 counts\n"))
      << result.err;
  // The output is proportional to the word, so one count is 8388608 / 716918150 = 0.011701 Hz.
  EXPECT_TRUE(contains(result.err, "  word step:        1 count = 0.011701 Hz = 1.3949 ppb\n"))
      << result.err;
  // What rounding to a whole count leaves: 704 - 703.996 is about 0.004 counts, at 1.3949 ppb
  // each.
  EXPECT_TRUE(contains(result.err, "  residual error:   +0.0054 ppb")) << result.err;
  EXPECT_TRUE(contains(result.err, "KOVA.SET is not changed\n")) << result.err;
  EXPECT_EQ(fileText("KOVA.SET"), kExampleSetupFile);
}

// The corrected file read by the program itself: under it, the new word run
// at the frequency the measurement found it gives is exactly on frequency.
TEST_F(Calibrate, TheProgramReadsTheCorrectedFileBack) {
  writeSetup(kExampleSetupFile);
  RunResult result = run({"--calibrate", "8388599.7626"});
  ASSERT_EQ(result.exitCode(), 0) << result.err;
  writeFile("KOVA.NEW", result.out);

  // --setup points the second run at the corrected copy, while KOVA.SET still holds the old word.
  // Measured and nominal frequency now agree at the same word, so the error is zero and the word
  // stays.
  result = run({"--setup", "KOVA.NEW", "--calibrate", "8388608", "--word", "2ABB5046"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, "1\r\n8388608.0\r\n2ABB5046\r\n");
  EXPECT_TRUE(
      contains(result.err, "  setup file:       8388608 Hz at the word 2ABB5046 (716918854)\n"))
      << result.err;
  EXPECT_TRUE(contains(result.err, "  error:            0.0000 ppb, 0.000000 Hz\n")) << result.err;
  EXPECT_TRUE(contains(result.err, "no change")) << result.err;
}

// A redirection that cannot take the file (a full disk) is a failure, not a
// corrected file.
TEST_F(Calibrate, StandardOutputThatCannotTakeTheFile) {
  writeSetup(kExampleSetupFile);
  // The shell is needed for the redirection. The argument after the script becomes $0, which keeps
  // the program's path out of the quoting, and exec makes the exit code the program's own. Writes
  // to /dev/full fail with "no space left".
  const RunResult result = runProgram(
      "/bin/sh", {"-c", "exec \"$0\" --calibrate 8388599.7626 > /dev/full", KOVA_E2E_BINARY},
      directory_.string());
  EXPECT_EQ(result.exitCode(), 3) << result.err;
  EXPECT_TRUE(contains(result.err,
                       "kova4: standard output did not take the whole corrected setup "
                       "file: do not use what it holds; KOVA.SET is not changed\n"))
      << result.err;
  // The success message must not appear as well, or a script's log would claim a file that was
  // never fully written.
  EXPECT_FALSE(contains(result.err, "is on standard output")) << result.err;
  EXPECT_EQ(fileText("KOVA.SET"), kExampleSetupFile);
}

// With --word the measurement belongs to that word and not to the file's. By KOVA.SET, 2ABB5046
// should give 8388608 + 704 × 0.011701 = 8388616.237 Hz; it was measured at 8388608, so the unit's
// clock is lower than the file implies and the word run is already the right one. Lower-case
// digits are accepted and written back in upper case.
TEST_F(Calibrate, PublishedExampleWithAnotherWordRun) {
  writeSetup(kExampleSetupFile);
  const RunResult result = run({"--calibrate", "8388608", "--word", "2abb5046"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, "1\r\n8388608.0\r\n2ABB5046\r\n");
  EXPECT_TRUE(contains(result.err, "  unit's clock:     50255055.809934 Hz")) << result.err;
  EXPECT_TRUE(contains(result.err, "  word run:         2ABB5046 (716918854), 8388616.237"))
      << result.err;
}

// The same error can be given as a frequency, a phase drift over a time, a plain fraction or ppb.
// A positive error means the unit is fast, so the word goes down.
TEST_F(Calibrate, MeasurementForms) {
  struct Case {
    std::string setup;
    std::string measured;
    std::string out;
  };
  // The first rows are 0.0082 Hz low: 0.0082 / 0.011701 = 0.70 counts, rounded to one up. The
  // comma row shows that the file's own layout is kept, with a line end added. The last row is
  // 1e-8 high: 854633033 × 1e-8 = 8.5 counts, so 9 down, from 49 to 40.
  const Case cases[] = {
      {std::string(kExampleSetupFile), "8388607.9918", "1\r\n8388608.0\r\n2ABB4D87\r\n"},
      {std::string(kExampleSetupFile), "8388607.9918Hz", "1\r\n8388608.0\r\n2ABB4D87\r\n"},
      // 1.25e-10 high: the word goes down by 716918150 × 1.25e-10 = 0.09 counts.
      {std::string(kExampleSetupFile), "450ns/3600s", "1\r\n8388608.0\r\n2ABB4D86\r\n"},
      // 100 ns a second is 1e-7 high: 71.69 counts down; behind is up.
      {std::string(kExampleSetupFile), "100ns/1s", "1\r\n8388608.0\r\n2ABB4D3E\r\n"},
      {std::string(kExampleSetupFile), "-100ns/1s", "1\r\n8388608.0\r\n2ABB4DCE\r\n"},
      {std::string(kExampleSetupFile), "-1e-7", "1\r\n8388608.0\r\n2ABB4DCE\r\n"},
      {std::string(kExampleSetupFile), "-100ppb", "1\r\n8388608.0\r\n2ABB4DCE\r\n"},
      {"1,8388608,2ABB4D86", "8388608.0000001", "1,8388608,2ABB4D86\r\n"},
      {"2\r\n10000000\r\n32F0AA49\r\n", "10.0000001MHz", "2\r\n10000000\r\n32F0AA40\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    writeSetup(c.setup);
    const RunResult result = run({"--calibrate", c.measured});
    EXPECT_EQ(result.exitCode(), 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

// The guard refuses a measurement too far from what the word run should give. The 982 ppb of the
// first test passes; 11921 ppb stops with nothing on standard output, so a redirected file stays
// empty.
TEST_F(Calibrate, GuardAgainstTypingErrors) {
  writeSetup(kExampleSetupFile);
  RunResult result = run({"--calibrate", "8388508"});  // a digit dropped: 11.9 ppm low
  EXPECT_EQ(result.exitCode(), 2);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(contains(result.err,
                       "kova4: --calibrate: '8388508' is -11920.9290 ppb from the "
                       "8388608.000000 Hz that the word run gives by KOVA.SET"))
      << result.err;
  EXPECT_TRUE(contains(result.err, "--force")) << result.err;

  result = run({"--calibrate", "8388508", "--force"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  // Forced, the correction is computed as usual: 716918150 × 100 / 8388508 = 8546 counts up,
  // hexadecimal 2162, from 4D86 to 6EE8.
  EXPECT_EQ(result.out, "1\r\n8388608.0\r\n2ABB6EE8\r\n");
}

// Each row must leave standard output empty, whatever the exit code, so that a script never
// captures a partial setup file.
TEST_F(Calibrate, RefusalsAndStops) {
  struct Case {
    std::string setup;  // empty: no KOVA.SET
    std::vector<std::string> args;
    int exit;
    std::string err;
  };
  const std::string example(kExampleSetupFile);
  // Rows need at least two arguments, because the loop traces args[1]. The setup file with bare LF
  // line ends fails as past the end of the file. The last row needs about 10 counts above
  // 7FFFFFFF, and --force does not lift that ceiling.
  const Case cases[] = {
      {example,
       {"--calibrate", "8388607.99x"},
       2,
       "kova4: --calibrate '8388607.99x' has an unknown unit 'x'"},
      {example,
       {"--calibrate", "1" + std::string(41, '0') + ".1"},
       2,
       "more than 40 significant digits"},
      {example, {"--calibrate", "0Hz"}, 2, "is not a frequency above 0 Hz"},
      {example, {"--calibrate", "450ns/0s"}, 2, "has a drift time that is not above 0"},
      {example,
       {"--calibrate", "8388608", "--word", "2ABB50461"},
       2,
       "kova4: --word '2ABB50461' is not one to eight hexadecimal digits"},
      {example,
       {"--calibrate", "8388608", "--word", "G"},
       2,
       "is not one to eight hexadecimal digits"},
      {example, {"--calibrate", "8388608", "--port", "/dev/null"}, 2, "opens no port"},
      {example, {"--calibrate", "8388608", "--apply"}, 2, "--apply goes with --binary --calibrate"},
      {example,
       {"--calibrate", "8388608", "--save"},
       2,
       "--save does not go with --calibrate without --binary"},
      // A bare zero is an empty reading far more often than a perfect unit.
      {example,
       {"--calibrate", "0"},
       2,
       "kova4: --calibrate '0' is a bare 0, taken for an empty reading: write 0ppb for no error "
       "(see kova4 --help)\n"},
      {example, {"--calibrate", "-0"}, 2, "kova4: --calibrate '-0' is a bare 0"},
      {example,
       {"--calibrate", "1e400"},
       2,
       "kova4: --calibrate '1e400' is out of range (a magnitude from 1e-60 to below 1e60) (see "
       "kova4 --help)\n"},
      {example,
       {"--calibrate", "1" + std::string(200, '0') + "Hz"},
       2,
       "kova4: --calibrate '1" + std::string(79, '0') + "'... (203 bytes) has the number '1" +
           std::string(79, '0') + "'... (201 bytes), which is out of range"},
      {example,
       {"--calibrate", "8388608\x1b[2J"},
       2,
       "kova4: --calibrate '8388608\\x1B[2J' has an unknown unit '\x1b[2J'"},
      {example,
       {"--calibrate", "8388608", "--word", "80000000"},
       2,
       "kova4: --word '80000000' is out of range: 1 to 7FFFFFFF (see kova4 --help)\n"},
      {example,
       {"--calibrate", "8388608", "--word", "0"},
       2,
       "kova4: --word '0' is out of range: 1 to 7FFFFFFF"},
      {example, {"--calibrate", "8388608", "--scale", "1e-12"}, 2, "--scale goes with"},
      {example, {"--word", "2ABB5046"}, 2, "--word goes with --calibrate"},
      {example, {"--calibrate", "8388608", "--send", "1"}, 2, "cannot go with"},
      {"", {"--calibrate", "8388608"}, 3, "kova4: File not found\n"},
      {"1\n8388608\n2ABB4D86\n", {"--calibrate", "8388608"}, 3, "kova4: Input past end of file\n"},
      {"1\r\n0\r\n2ABB4D86\r\n", {"--calibrate", "8388608"}, 3, "kova4: Division by zero\n"},
      {"1\r\n8388608\r\n0000\r\n",
       {"--calibrate", "8388608"},
       2,
       "the setup file's word (line 3) is not above 0"},
      {"1\r\n21000000\r\n7FFFFFFF\r\n",
       {"--calibrate", "20999999.9", "--force"},
       2,
       "beyond the unit's word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    // Clears the file of the row before; otherwise the row with an empty setup would find it and
    // not report a missing file.
    std::filesystem::remove(directory_ / "KOVA.SET");
    if (!c.setup.empty()) writeSetup(c.setup);
    const RunResult result = run(c.args);
    EXPECT_EQ(result.exitCode(), c.exit) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(contains(result.err, c.err)) << result.err;
  }
}

// The messages name the file as it was given, not KOVA.SET. The error is 1e-8 low, so 8.5 counts
// round to 9 up: 49 becomes 52.
TEST_F(Calibrate, SetupFileByPath) {
  writeFile("unit2.set", "2\r\n10000000\r\n32F0AA49\r\n");
  const RunResult result = run({"--calibrate", "9999999.9", "--setup", "unit2.set"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, "2\r\n10000000\r\n32F0AA52\r\n");
  EXPECT_TRUE(contains(result.err, "kova4: calibration of unit2.set:\n")) << result.err;
}

// ---- binary units -----------------------------------------------------------

// The new offset for a unit at -330 measured 0.0012 Hz high at 10 MHz:
// 1.2e-10 / 6.8e-13 = 176.47 counts, so 176 down.
const std::string kComputed =
    "held_offset=-330\nerror_ppb=0.1200\nchange=-176\nnew_offset=-506\nnew_offset_hex=FFFFFE06\n";
// The figures are for offset -506, read back after the set: -506 × 6.8e-13 = -344.08 parts in
// 10^12, which is -0.0034408 Hz at 10 MHz.
const std::string kFiguresOf506 =
    "offset=-506\noffset_hex=FFFFFE06\noffset_ppt=-344.08\noffset_hz=-0.0034408\n"
    "nominal_hz=10000000\nscale=6.8e-13\n";

TEST_F(Calibrate, BinaryShowsWithoutSending) {
  // One line with no frequency and no word is enough here: the offset to correct comes from the
  // unit itself, and the nominal output is 10 MHz.
  writeSetup("1\r\n");
  binary(-330);
  const RunResult result = run({"--binary", "--calibrate", "10000000.0012"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, kComputed + "applied=no\n");
  EXPECT_TRUE(
      contains(result.err, "  offset held:      -330 (FFFFFEB6): -0.002244 Hz, -0.2244 ppb\n"))
      << result.err;
  EXPECT_TRUE(
      contains(result.err, "  new offset:       -506 (FFFFFE06): -0.003441 Hz, -0.3441 ppb\n"))
      << result.err;
  EXPECT_TRUE(contains(result.err, "nothing sent; --apply")) << result.err;
  EXPECT_EQ(wireAfter(4), kRead) << "the read alone";
  EXPECT_EQ(binary_->offset(), -330);
}

// The sequence is read, set, read. The first read gives the offset that the change is added to,
// the second proves that the unit took it.
TEST_F(Calibrate, BinaryApplySetsRamAndReadsBack) {
  writeSetup("1\r\n");
  binary(-330);
  const RunResult result = run({"--binary", "--calibrate", "10000000.0012", "--apply"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, kComputed + "applied=yes\n" + kFiguresOf506);
  // 17 bytes: a read of 4, a set of 9 and a read of 4. The 2E set leaves the EEPROM alone; the 2C
  // set in the --save test writes it.
  EXPECT_EQ(wireAfter(17), kRead + offsetFrame(0x2E, -506) + kRead);
  EXPECT_EQ(binary_->offset(), -506);
  EXPECT_EQ(binary_->eepromWrites(), 0) << "RAM only";
}

// --save replaces the RAM set by a single storing one and does not add a second frame, so the
// EEPROM is written once. The unit is low, so the offset rises: -330 + 176 = -154.
TEST_F(Calibrate, BinaryApplyAndSaveStores) {
  writeSetup("1\r\n");
  binary(-330);
  const RunResult result =
      run({"--binary", "--calibrate", "-0.12ppb", "--apply", "--save"});  // 176 counts up
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_TRUE(contains(result.out, "change=176\nnew_offset=-154\n")) << result.out;
  EXPECT_TRUE(contains(result.out, "applied=yes\noffset=-154\n")) << result.out;
  EXPECT_TRUE(result.out.ends_with("saved=eeprom\n")) << result.out;
  EXPECT_EQ(wireAfter(17), kRead + offsetFrame(0x2C, -154) + kRead);
  EXPECT_EQ(binary_->eeprom(), -154);
  EXPECT_EQ(binary_->eepromWrites(), 1);
}

TEST_F(Calibrate, BinaryPhaseDriftAheadLowersTheOffset) {
  writeSetup("1\r\n");
  binary(0);
  // 450 ns ahead in an hour: 1.25e-10 high, 183.8 counts, so 184 down.
  const RunResult result = run({"--binary", "--calibrate", "450ns/3600s", "--apply"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_TRUE(contains(result.out, "change=-184\nnew_offset=-184\n")) << result.out;
  EXPECT_EQ(binary_->offset(), -184);
}

// The limit applies to the resulting offset and not to the size of the change: 73000 is 0.4964 Hz
// and still inside, while 1471 counts more cross the line.
TEST_F(Calibrate, BinaryGuardAtHalfAHertz) {
  writeSetup("1\r\n");
  binary(73000);
  // 1e-9 low: 1471 counts up, to 74471: 0.506 Hz at 10 MHz.
  RunResult result = run({"--binary", "--calibrate", "9999999.99", "--apply"});
  EXPECT_EQ(result.exitCode(), 2);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(contains(result.err,
                       "the new offset 74471 is +0.506403 Hz at the nominal output, "
                       "beyond +-0.5 Hz (--force allows it); nothing sent"))
      << result.err;
  // The guard needs the held offset, so the read has already gone out; the set has not.
  EXPECT_EQ(wireAfter(4), kRead);
  EXPECT_EQ(binary_->offset(), 73000);

  // A new unit, so the forced run starts from 73000 again with an empty wire.
  binary(73000);
  result = run({"--binary", "--calibrate", "9999999.99", "--apply", "--force"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(binary_->offset(), 74471);
}

// Three kinds of failure: a unit that does not answer the read, one that answers but ignores the
// set, and arguments refused before anything is sent.
TEST_F(Calibrate, BinaryFailures) {
  writeSetup("1\r\n");
  binary(5).silent();
  RunResult result = run({"--binary", "--calibrate", "10000000.0012", "--apply"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(wireAfter(4), kRead) << "nothing is set without the offset held";

  // This unit still answers reads, so only the read-back can reveal that the set had no effect.
  // The new offset is 5 - 176 = -171, FFFFFF55 in two's complement, sent high byte first.
  binary(5).deafToSets();
  result = run({"--binary", "--calibrate", "10000000.0012", "--apply"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_TRUE(
      contains(result.err, "kova4: offset -171 sent to COM1 (" + binary_->devicePath() +
                               "): 2E 09 00 27 FF FF FF 55 AA, but the unit reads back 5\n"))
      << result.err;

  // Usage errors open nothing.
  binary(5);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--binary", "--calibrate", "10000000.0012", "--save"},
           {"--binary", "--calibrate", "10 MHz-ish"},
           {"--binary", "--calibrate", "10000000", "--word", "2ABB5046"},
           {"--binary", "--calibrate", "10000000", "--scale", "0"},
           {"--binary", "--status", "--apply"},
       }) {
    SCOPED_TRACE(args.back());
    result = run(args);
    EXPECT_EQ(result.exitCode(), 2) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Checked once for all the rows, since they share one unit: a single byte sent by one of them
  // fails here.
  EXPECT_EQ(wireAfter(0), "");
}

}  // namespace
}  // namespace kova::e2e
