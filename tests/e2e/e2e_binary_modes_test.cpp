// --binary and --probe end to end: the real program run as a script runs it
// against a fake binary unit that keeps an offset (and against the text
// units' answering unit for --probe). What is checked is what a script sees
// (standard output, standard error, exit status) and what the unit got.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "answering_unit.h"
#include "binary_unit.h"
#include "e2e_fixture.h"
#include "program_run.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string kRead("\x2D\x04\x00\x29", 4);

// The figures of an offset under the default scale at 10 MHz.
std::string figures(const char* offset, const char* hex, const char* ppt, const char* hz) {
  return "offset="s + offset + "\noffset_hex=" + hex + "\noffset_ppt=" + ppt + "\noffset_hz=" + hz +
         "\nnominal_hz=10000000\nscale=6.8e-13\n";
}

std::string frame(std::uint8_t command, std::int32_t offset) {
  const auto v = static_cast<std::uint32_t>(offset);
  const std::string data{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
  std::string bytes{static_cast<char>(command), '\x09', '\x00'};
  bytes += static_cast<char>(bytes[0] ^ 0x09);
  return bytes + data + static_cast<char>(data[0] ^ data[1] ^ data[2] ^ data[3]);
}

class BinaryModes : public EndToEndFixture {
 protected:
  void SetUp() override {
    EndToEndFixture::SetUp();
    writeSetup("1\r\n");  // a binary unit's setup file: the port alone
  }
  void TearDown() override {
    unit.reset();
    text.reset();
    EndToEndFixture::TearDown();
  }

  BinaryUnit& binary(std::int32_t offset = -330) {
    text.reset();
    unit.reset();
    unit = std::make_unique<BinaryUnit>(KOVA_E2E_ROOT, offset);
    return *unit;
  }

  AnsweringUnit& textUnit() {
    unit.reset();
    text.reset();
    text = std::make_unique<AnsweringUnit>(KOVA_E2E_ROOT);
    return *text;
  }

  RunResult run(const std::vector<std::string>& args) {
    return runProgram(KOVA_E2E_BINARY, args, directory_.string());
  }

  std::string wireAfter(std::size_t expected) {
    unit->waitWire(expected, expected == 0 ? 100 : 5000);
    unit->waitWire(expected + 1, 50);  // nothing more comes
    return unit->wire();
  }

  std::unique_ptr<BinaryUnit> unit;
  std::unique_ptr<AnsweringUnit> text;
};

// ---- --binary --status ----------------------------------------------------

TEST_F(BinaryModes, StatusPrintsTheOffsetsFigures) {
  struct Case {
    std::int32_t offset;
    std::vector<std::string> extra;
    std::string out;
  };
  const Case cases[] = {
      {-330, {}, figures("-330", "FFFFFEB6", "-224.4", "-0.002244")},
      {0, {}, figures("0", "00000000", "0", "0")},
      {1000, {}, figures("1000", "000003E8", "680", "0.0068")},
      {-2147483647 - 1, {}, figures("-2147483648", "80000000", "-1460288880.64", "-14602.8888064")},
      {147,
       {"--scale", "6.808e-13", "--nominal", "5000000"},
       "offset=147\noffset_hex=00000093\noffset_ppt=100.0776\noffset_hz=0.000500388\n"
       "nominal_hz=5000000\nscale=6.808e-13\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    binary(c.offset);
    std::vector<std::string> args{"--binary", "--status"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult result = run(args);
    EXPECT_EQ(result.exitCode(), 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(wireAfter(4), kRead) << "the read alone is sent";
  }
}

TEST_F(BinaryModes, ThePortFromLineOneOrFromPort) {
  // The text units' whole file serves too: only line 1 is read.
  writeSetup("1\r\n8388608.0\r\n2ABB4D86\r\n");
  binary(7);
  RunResult result = run({"--binary", "--status"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("offset=7\n")) << result.out;

  // With --port no setup file is needed at all.
  fs::remove(directory_ / "KOVA.SET");
  binary(8);
  result = run({"--binary", "--status", "--port", unit->devicePath()});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("offset=8\n")) << result.out;

  struct Case {
    const char* name;
    std::optional<std::string> setup;
    const char* err;
  };
  const Case stops[] = {
      {"no setup file", std::nullopt,
       "kova4: File not found\nkova4: ./KOVA.SET: No such file or directory\n"},
      {"an empty setup file", "", "kova4: Input past end of file\n"},
      {"port 2, not on this machine", "2\r\n",
       "kova4: Device unavailable\nkova4: COM2: no such port on this machine\n"},
      {"port text 3", "3\r\n",
       "kova4: Bad file name\nkova4: KOVA.SET: line 1 \"3\" names no port (1 is COM1, 2 is "
       "COM2)\n"},
  };
  for (const Case& c : stops) {
    SCOPED_TRACE(c.name);
    fs::remove(directory_ / "KOVA.SET");
    if (c.setup) writeSetup(*c.setup);
    binary();
    result = run({"--binary", "--status"});
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(wireAfter(0), "");
  }
}

TEST_F(BinaryModes, StatusFromAChattyOrSlowUnit) {
  binary(-190).chatty();
  RunResult result = run({"--binary", "--status"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, figures("-190", "FFFFFF42", "-129.2", "-0.001292"));

  binary(-190).slow(1200ms);  // within the 2 s
  result = run({"--binary", "--status"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, figures("-190", "FFFFFF42", "-129.2", "-0.001292"));
}

TEST_F(BinaryModes, StatusWithoutAGoodReply) {
  struct Case {
    const char* name;
    void (*make)(BinaryUnit&);
    std::string err;
  };
  const Case cases[] = {
      {"silent", [](BinaryUnit& u) { u.silent(); }, "kova4: no reply to 2D 04 00 29 within 2 s\n"},
      {"too slow", [](BinaryUnit& u) { u.slow(3000ms); },
       "kova4: no reply to 2D 04 00 29 within 2 s\n"},
      {"corrupt", [](BinaryUnit& u) { u.corrupt(); },
       "kova4: reply to 2D 04 00 29 has a bad check byte (no frame within 2 s): "
       "2D 09 00 24 FF FF FE B6 49 (9 bytes)\n"},
      {"text", [](BinaryUnit& u) { u.answerWith("OK\r"); },
       "kova4: reply to 2D 04 00 29 holds no frame header (no frame within 2 s): "
       "4F 4B 0D (3 bytes)\n"},
      {"cut short", [](BinaryUnit& u) { u.answerWith(std::string("\x2D\x09\x00\x24\xFF", 5)); },
       "kova4: reply to 2D 04 00 29 cut short (no frame within 2 s): 2D 09 00 24 FF (5 bytes)\n"},
      {"another length",
       [](BinaryUnit& u) { u.answerWith(std::string("\x2D\x08\x00\x25\x01\x02\x03\x00", 8)); },
       "kova4: reply to 2D 04 00 29 has a frame of another length (no frame within 2 s): "
       "2D 08 00 25 01 02 03 00 (8 bytes)\n"},
      {"flood", [](BinaryUnit& u) { u.answerWith(std::string(600, '\x55')); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(binary());
    const RunResult result = run({"--binary", "--status"});
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "");
    if (c.err.empty()) {
      EXPECT_TRUE(result.err.starts_with(
          "kova4: reply to 2D 04 00 29 too long (no frame in 512 bytes): 55 55 "))
          << result.err;
      EXPECT_TRUE(result.err.ends_with("55 ... (512 bytes)\n")) << result.err;
    } else {
      EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(wireAfter(4), kRead);
  }
}

// ---- --binary --offset, --save --------------------------------------------

TEST_F(BinaryModes, OffsetSetsRamAndReadsBack) {
  struct Case {
    const char* value;
    std::int32_t counts;
    std::string out;
  };
  const Case cases[] = {
      {"-190", -190, "requested=-190\n" + figures("-190", "FFFFFF42", "-129.2", "-0.001292")},
      {"+1000", 1000, "requested=+1000\n" + figures("1000", "000003E8", "680", "0.0068")},
      {"1mHz", 147, "requested=1mHz\n" + figures("147", "00000093", "99.96", "0.0009996")},
      {"-1.292 mHz", -190,
       "requested=-1.292mHz\n" + figures("-190", "FFFFFF42", "-129.2", "-0.001292")},
      {"-0.001292Hz", -190,
       "requested=-0.001292Hz\n" + figures("-190", "FFFFFF42", "-129.2", "-0.001292")},
      {"-0.2ppb", -294,
       "requested=-0.2ppb\n" + figures("-294", "FFFFFEDA", "-199.92", "-0.0019992")},
      {"100ppt", 147, "requested=100ppt\n" + figures("147", "00000093", "99.96", "0.0009996")},
      {"0.34ppt", 0,
       "requested=0.34ppt\n" + figures("0", "00000000", "0", "0")},  // half a count: to even
      {"1.02ppt", 2,
       "requested=1.02ppt\n" + figures("2", "00000002", "1.36", "0.0000136")},  // 1.5: to 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    binary(5);
    const RunResult result = run({"--binary", "--offset", c.value});
    EXPECT_EQ(result.exitCode(), 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(unit->offset(), c.counts);
    EXPECT_EQ(unit->eepromWrites(), 0) << "RAM only";
    EXPECT_EQ(wireAfter(13), frame(0x2E, c.counts) + kRead);
  }
}

TEST_F(BinaryModes, SaveStoresInTheEeprom) {
  binary(5);
  RunResult result = run({"--binary", "--offset", "-332", "--save"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, "requested=-332\n" + figures("-332", "FFFFFEB4", "-225.76", "-0.0022576") +
                            "saved=eeprom\n");
  EXPECT_EQ(wireAfter(13), std::string("\x2C\x09\x00\x25\xFF\xFF\xFE\xB4\x4A", 9) + kRead);
  EXPECT_EQ(unit->eeprom(), -332);
  EXPECT_EQ(unit->eepromWrites(), 1);

  // Tried in RAM first, then the value the unit holds stored.
  binary(5);
  result = run({"--binary", "--offset", "1000"});
  ASSERT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(unit->eeprom(), 5);
  result = run({"--binary", "--save"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, figures("1000", "000003E8", "680", "0.0068") + "saved=eeprom\n");
  EXPECT_EQ(unit->eeprom(), 1000);
  EXPECT_EQ(unit->eepromWrites(), 1);
  EXPECT_EQ(unit->commands(), (std::vector<std::uint8_t>{0x2E, 0x2D, 0x2D, 0x2C, 0x2D}));
}

TEST_F(BinaryModes, AReadBackThatDiffersIsAStop) {
  binary(5).deafToSets();
  RunResult result = run({"--binary", "--offset", "-190"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "kova4: offset -190 sent (2E 09 00 27 FF FF FF 42 BD), but the unit reads back 5\n");

  binary(5).deafToSets();
  result = run({"--binary", "--offset", "-332", "--save"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.err,
            "kova4: offset -332 sent (2C 09 00 25 FF FF FE B4 4A), but the unit reads back 5\n");

  // No read-back at all.
  binary(5).silent();
  result = run({"--binary", "--offset", "-190"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.err, "kova4: no reply to 2D 04 00 29 within 2 s\n");
  EXPECT_EQ(unit->offset(), -190) << "the set itself went out";

  // --save alone sends no 2C when it could not read what to store.
  binary(5).silent();
  result = run({"--binary", "--save"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.err, "kova4: no reply to 2D 04 00 29 within 2 s\n");
  EXPECT_EQ(wireAfter(4), kRead);
  EXPECT_EQ(unit->eepromWrites(), 0);
}

// Values that cannot be sent, and options that do not go together: usage
// errors, before anything is opened.
TEST_F(BinaryModes, UsageErrorsOpenNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{"--binary", "--offset", "1.5"},
       "--offset '1.5': a count is whole digits; other values take Hz, mHz, ppb or ppt"},
      {{"--binary", "--offset", "1MHz"}, "--offset '1MHz': not a decimal number before the unit"},
      {{"--binary", "--offset", "Hz"}, "--offset 'Hz': not a decimal number before the unit"},
      {{"--binary", "--offset", "2147483648", "--force"},
       "--offset '2147483648': beyond the signed 32-bit range of counts"},
      {{"--binary", "--offset", "0.6Hz"},
       "--offset '0.6Hz': 88235 counts are 0.599998 Hz at 10000000 Hz, beyond +-0.5 Hz "
       "(--force allows it)"},
      {{"--binary", "--offset", "73530"},
       "--offset '73530': 73530 counts are 0.500004 Hz at 10000000 Hz, beyond +-0.5 Hz "
       "(--force allows it)"},
      {{"--binary", "--status", "--scale", "0"},
       "--scale takes a decimal number above zero, not '0'"},
      {{"--binary", "--status", "--scale", "-6.8e-13"},
       "--scale takes a decimal number above zero, not '-6.8e-13'"},
      {{"--binary", "--status", "--nominal", "10MHz"},
       "--nominal takes a decimal number above zero, not '10MHz'"},
      {{"--probe", "--scale", "x"}, "--scale takes a decimal number above zero, not 'x'"},
      {{"--offset", "5"}, "--offset goes with --binary"},
      {{"--binary", "--send", "1"}, "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--binary", "--probe"}, "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--binary", "--status", "--save"}, "--save goes with --send or --binary"},
      {{"--binary", "--status", "--force"}, "--force goes with --offset, --calibrate or --binary alone"},
      {{"--status", "--scale", "1e-12"}, "--scale goes with --binary or --probe"},
      {{"--send", "1", "--nominal", "5000000"}, "--nominal goes with --binary or --probe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    binary();
    const RunResult result = run(c.args);
    EXPECT_EQ(result.exitCode(), 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "kova4: "s + c.err + " (see kova4 --help)\n");
    EXPECT_EQ(wireAfter(0), "");
  }
}

TEST_F(BinaryModes, ForceAllowsOffsetsBeyondTheGuard) {
  binary(0);
  const RunResult result = run({"--binary", "--offset", "0.6Hz", "--force"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(unit->offset(), 88235);
  EXPECT_TRUE(result.out.starts_with("requested=0.6Hz\noffset=88235\n")) << result.out;
}

// ---- --probe --------------------------------------------------------------

TEST_F(BinaryModes, ProbeTellsTheTwoKindsApart) {
  binary(-330);
  RunResult result = run({"--probe"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, "protocol=binary\n" + figures("-330", "FFFFFEB6", "-224.4", "-0.002244"));
  EXPECT_EQ(wireAfter(4), kRead) << "nothing after the read a binary unit answered";
  EXPECT_EQ(unit->commands(), std::vector<std::uint8_t>{0x2D});

  textUnit();
  result = run({"--probe"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out,
            "protocol=text\nR=50255055.0000000\nF=2ABB4D86A0B1C2D3\nword=2ABB4D86\n"
            "frequency=8388599.63\n");
  EXPECT_EQ(result.err, "");
  text->waitWire(7);
  EXPECT_EQ(text->wire(), kRead + "\rS\r");
}

TEST_F(BinaryModes, ProbeWithoutAnAnswer) {
  binary().silent();
  RunResult result = run({"--probe"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "kova4: no reply to 2D 04 00 29 within 0.3 s\nkova4: no reply to S within 2 s\n");
  EXPECT_EQ(wireAfter(7), kRead + "\rS\r");

  // A text unit whose reply is no status still tells its kind.
  textUnit().answerStatus("ERR\rOK\r");
  result = run({"--probe"});
  EXPECT_EQ(result.exitCode(), 0);
  EXPECT_EQ(result.out, "protocol=text\n");
  EXPECT_EQ(result.err, "kova4: reply to S refused: \"ERR\\r\" (4 bytes)\n");
}

// ---- signals --------------------------------------------------------------

TEST_F(BinaryModes, SignalWhileWaitingEndsByItWithTheFrameWhole) {
  binary().silent();
  ProgramRun process(KOVA_E2E_BINARY, {"--binary", "--offset", "-190"}, directory_.string());
  ASSERT_TRUE(unit->waitWire(13));
  process.signal(SIGTERM);
  const RunResult result = process.finish();
  EXPECT_EQ(result.endSignal(), SIGTERM) << result.status << " " << result.err;
  EXPECT_EQ(unit->wire(), frame(0x2E, -190) + kRead);
}

}  // namespace
}  // namespace kova::e2e
