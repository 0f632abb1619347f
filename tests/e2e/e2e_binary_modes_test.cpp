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

#include "support/answering_unit.h"
#include "support/binary_unit.h"
#include "e2e_fixture.h"
#include "program_run.h"
#include "support/binary_frames.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

using test::offsetFrame;
// Runs the program as a plain command against a fake serial unit and compares its standard output,
// standard error and exit status, as well as the bytes on the wire. A test puts one fake in place
// with binary() or textUnit(), calls run(), and then asks the fake what it got and what it holds.
// The two fakes replace each other, so a test must create the right one before each run whose
// starting state matters. Expected frames come from offsetFrame and kRead, expected figures from
// figures(). Exit status 0 is success, 2 a usage error and 3 a run that stopped.
const std::string& kRead = test::kReadFrame;

// The figures of an offset under the default scale at 10 MHz.
std::string figures(const char* offset, const char* hex, const char* ppt, const char* hz) {
  // The caller passes texts worked out by hand, so the program's arithmetic is not checked against
  // a copy of itself. For -330 counts: the hex is 2^32 - 330 = FFFFFEB6, 330 * 6.8e-13 is 224.4
  // ppt, and that part of 10 MHz is 0.002244 Hz. The s suffix makes the first operand a
  // std::string; two plain pointers cannot be added.
  return "offset="s + offset + "\noffset_hex=" + hex + "\noffset_ppt=" + ppt + "\noffset_hz=" + hz +
         "\nnominal_hz=10000000\nscale=6.8e-13\n";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Holds at most one fake at a time: unit is set after binary(), text after textUnit(), and the
// other is null. wireAfter() reads unit and so must not be called while the text fake is in place.
class BinaryModes : public EndToEndFixture {
 protected:
  void SetUp() override {
    EndToEndFixture::SetUp();
    writeSetup("1\r\n");  // a binary unit's setup file: the port alone
  }
  void TearDown() override {
    // The fakes go first, while what the base fixture set up is still there.
    unit.reset();
    text.reset();
    EndToEndFixture::TearDown();
  }

  BinaryUnit& binary(std::int32_t offset = -330) {
    text.reset();
    // The old fake is destroyed before the new one is built. Assigning make_unique alone would
    // build the new one while the old still existed under the same root. The returned reference is
    // good only until the next binary() or textUnit().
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
    // Returns once the program has ended. It runs in the test's directory, which is where it looks
    // for KOVA.SET.
    return runProgram(KOVA_E2E_BINARY, args, directory_.string());
  }

  std::string wireAfter(std::size_t expected) {
    // The results of the waits are dropped on purpose: the caller compares the returned bytes, so
    // both a shortfall and a surplus show there. The second wait asks for one byte more than
    // expected, to catch extra traffic.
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
  // The lowest offset is written as -2147483647 - 1 because 2147483648 does not fit in an int. The
  // last case shows both options at work: 147 * 6.808e-13 is 100.0776 ppt, and of 5 MHz that is
  // 0.000500388 Hz.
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
    // The read frame is four bytes, 2D 04 00 29, the last being the XOR of the first three.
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
  // A fake with another offset than before, so the 8 in the output must come from this run and not
  // from the earlier one.
  binary(8);
  result = run({"--binary", "--status", "--port", unit->devicePath()});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("offset=8\n")) << result.out;

  struct Case {
    const char* name;
    std::optional<std::string> setup;
    std::string err;  // MACHINE: what the hint says the machine has
  };
  const std::string machine = "(kova4 --list-ports lists the ports).\n";
  // DIR and MACHINE stand for texts known only at run time and are filled in below. The cases run
  // from a missing file to a port line that names no port, and in none of them may a byte reach
  // the unit.
  const Case stops[] = {
      {"no setup file", std::nullopt,
       "kova4: File not found\nkova4: DIR/KOVA.SET: No such file or directory\n"},
      {"an empty setup file", "",
       "kova4: Input past end of file\nkova4: KOVA.SET: fewer than three values (line ends must "
       "be CR LF or CR)\n"},
      {"a line 1 longer than 32767 bytes", std::string(40000, '1') + "\r\n",
       "kova4: Out of string space\nkova4: KOVA.SET: line 1: the port text is longer than 32767 "
       "bytes\n"},
      // The port stops with the full-screen program's hint after them.
      {"port 2, not on this machine", "2\r\n",
       "kova4: Device unavailable\nkova4: COM2: no such port on this machine\nkova4: COM2 is not "
       "on this machine, which has only MACHINE " +
           machine},
      {"port text 3", "3\r\n",
       "kova4: Bad file name\nkova4: KOVA.SET: line 1 \"3\" names no port (1 is COM1, 2 is "
       "COM2)\nkova4: line 1 of the setup file reads \"3\", which names no port: it must be 1 for "
       "COM1 or 2 for COM2, and --port DEVICE opens any other; this machine has only MACHINE " +
           machine},
  };
  for (const Case& c : stops) {
    SCOPED_TRACE(c.name);
    // Removed for each case, so that the one without a setup file does not find the file of SetUp
    // or of an earlier part of the test.
    fs::remove(directory_ / "KOVA.SET");
    if (c.setup) writeSetup(*c.setup);
    binary();
    result = run({"--binary", "--status"});
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "");
    std::string err = c.err;
    if (const std::size_t at = err.find("DIR/"); at != std::string::npos) {
      // Three characters are replaced although four were searched for: the slash after DIR stays
      // as the separator.
      err.replace(at, 3, directory_.string());
    }
    if (const std::size_t at = err.find("MACHINE"); at != std::string::npos) {
      // The fake's device is the one port the program can find, so it is COM1 in the hint.
      err.replace(at, 7, "COM1 (" + unit->devicePath() + ")");
    }
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(wireAfter(0), "");
  }
}

TEST_F(BinaryModes, StatusFromAChattyOrSlowUnit) {
  // -190 counts are -129.2 ppt, and the hex is 2^32 - 190 = FFFFFF42. The figures must come out
  // the same whatever surrounds or delays the reply.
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
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*make)(BinaryUnit&);
    std::string err;
  };
  // In the corrupt reply the last byte should be the XOR of the data, FF^FF^FE^B6 = 48, and 49 is
  // off by one bit. The frame of another length has good check bytes, so only its length can
  // refuse it. Replies that contain a zero byte are built with an explicit size, since a string
  // made from the literal alone would end there. An empty err marks the flood, which is checked by
  // its beginning and end.
  const Case cases[] = {
      {"silent", [](BinaryUnit& u) { u.silent(); }, "no reply to 2D 04 00 29 within 2 s\n"},
      {"too slow", [](BinaryUnit& u) { u.slow(3000ms); }, "no reply to 2D 04 00 29 within 2 s\n"},
      {"corrupt", [](BinaryUnit& u) { u.corrupt(); },
       "reply to 2D 04 00 29 has a bad check byte (no frame within 2 s): "
       "2D 09 00 24 FF FF FE B6 49 (9 bytes)\n"},
      {"text", [](BinaryUnit& u) { u.answerWith("OK\r"); },
       "reply to 2D 04 00 29 holds no frame header (no frame within 2 s): "
       "4F 4B 0D (3 bytes)\n"},
      {"cut short", [](BinaryUnit& u) { u.answerWith(std::string("\x2D\x09\x00\x24\xFF", 5)); },
       "reply to 2D 04 00 29 cut short (no frame within 2 s): 2D 09 00 24 FF (5 bytes)\n"},
      {"another length",
       [](BinaryUnit& u) { u.answerWith(std::string("\x2D\x08\x00\x25\x01\x02\x03\x00", 8)); },
       "reply to 2D 04 00 29 has a frame of another length (no frame within 2 s): "
       "2D 08 00 25 01 02 03 00 (8 bytes)\n"},
      {"flood", [](BinaryUnit& u) { u.answerWith(std::string(600, '\x55')); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(binary());
    const RunResult result = run({"--binary", "--status"});
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "");
    // Every fault names the port.
    const std::string port = "kova4: COM1 (" + unit->devicePath() + "): ";
    if (c.err.empty()) {
      // The fake sends 600 bytes, but the program gives up at 512 and shortens the dump, so only
      // the two ends of the message are compared.
      EXPECT_TRUE(result.err.starts_with(
          port + "reply to 2D 04 00 29 too long (no frame in 512 bytes): 55 55 "))
          << result.err;
      EXPECT_TRUE(result.err.ends_with("55 ... (512 bytes)\n")) << result.err;
    } else {
      EXPECT_EQ(result.err, port + c.err);
    }
    // The read goes out once: a bad or missing reply does not lead to a second try.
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
  // The echo after "requested=" drops the blank before the unit, and the figures are those of the
  // whole count, not of the request. 1mHz is 100 ppt of 10 MHz, and 100 / 0.68 = 147.06 gives 147
  // counts, read back as 99.96 ppt. -0.2ppb is -200 ppt, or -294.1 counts, so -294. Exact halves
  // go to the even count: 0.5 to 0 and 1.5 to 2.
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
    // Starts from 5, which none of the cases asks for, so the offset found afterwards must have
    // been set by the run.
    binary(5);
    const RunResult result = run({"--binary", "--offset", c.value});
    EXPECT_EQ(result.exitCode(), 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(unit->offset(), c.counts);
    EXPECT_EQ(unit->eepromWrites(), 0) << "RAM only";
    // A set frame is nine bytes and the read four, 13 in all. The read must come last, as it is
    // what confirms the set.
    EXPECT_EQ(wireAfter(13), offsetFrame(0x2E, c.counts) + kRead);
  }
}

// A store is confirmed only by seeing the unit take the 2C frame: it held
// another value just before it (moved off the value with a 2E first when
// it held that already) and reads the stored value back after it.
TEST_F(BinaryModes, SaveIsConfirmedByTheUnitTakingTheStore) {
  // How the fake behaves. One that is deaf to sets ignores the store frame too, as the case "deaf,
  // not held" shows; one that is deaf to stores still takes a 2E.
  enum class Unit { kWorking, kDeafToSets, kDeafToStores, kSilentAfterStore, kSilent };
  struct Case {
    const char* name;
    Unit kind;
    std::int32_t held;
    std::vector<std::string> args;
    std::string wire;
    // A non-empty text also switches the loop below to the failure checks: exit status 3 and no
    // "saved=eeprom".
    std::string err;      // after "kova4: "; the port is PORT; "" for a success
    std::int32_t offset;  // what the unit holds in the end
    int eepromWrites;
  };
  // 2E sets the offset in RAM, 2C also writes it to the EEPROM. The two frames differ in the first
  // byte and in the header check that follows from it: 2E^09^00 = 27, 2C^09^00 = 25.
  const auto set = [](std::int32_t v) { return offsetFrame(0x2E, v); };
  const auto store = [](std::int32_t v) { return offsetFrame(0x2C, v); };
  // Writes bytes the way the program's messages do, two hex digits each with a blank between. The
  // casts matter: a char above 7F may be negative, and shifting it would give a negative index.
  const auto shown = [](const std::string& bytes) {
    std::string hex;
    for (const char c : bytes) {
      static const char* const kHex = "0123456789ABCDEF";
      if (!hex.empty()) hex += ' ';
      hex += kHex[static_cast<unsigned char>(c) >> 4];
      hex += kHex[static_cast<unsigned char>(c) & 15];
    }
    return hex;
  };
  const std::string noReadBack = "no reply to the read-back (2D 04 00 29) within 2 s";
  // The value is normally moved off by adding one. At the top that would overflow, so the program
  // goes one down instead, to 2147483646.
  const std::int32_t top = 2147483647;
  const std::vector<std::string> offsetHeld{"--binary", "--offset", "5", "--save"};
  const std::vector<std::string> offsetNew{"--binary", "--offset", "-332", "--save"};
  const std::vector<std::string> saveAlone{"--binary", "--save"};
  // A measured error of 0ppb leaves the held 5 as it is, so this takes the same path as storing a
  // value already held.
  const std::vector<std::string> calibrateSame{"--binary", "--calibrate", "0ppb", "--apply",
                                               "--save"};
  // 0.0012 Hz above 10 MHz is 120 ppt, or 176.47 counts. Taken from the held 5 that gives -171.47,
  // so -171 is stored.
  const std::vector<std::string> calibrateNew{"--binary", "--calibrate", "10000000.0012", "--apply",
                                              "--save"};
  // A value not yet held is stored at once: read, 2C, read. A held one would read back the same
  // whether or not the store was taken, so 5 is first moved to 6 with a 2E, read, stored as 5 and
  // read again. When the 2E already fails, no 2C is sent. When only the store fails, a last 2E
  // puts the 5 back in RAM. A unit that falls silent after the store may well have written it, but
  // the run still counts as failed.
  const Case cases[] = {
      {"not held", Unit::kWorking, 5, offsetNew, kRead + store(-332) + kRead, "", -332, 1},
      {"held", Unit::kWorking, 5, offsetHeld, kRead + set(6) + kRead + store(5) + kRead, "", 5, 1},
      {"--save alone", Unit::kWorking, 5, saveAlone, kRead + set(6) + kRead + store(5) + kRead, "",
       5, 1},
      {"held at the top",
       Unit::kWorking,
       top,
       {"--binary", "--save"},
       kRead + set(top - 1) + kRead + store(top) + kRead,
       "",
       top,
       1},
      {"calibrated to the same", Unit::kWorking, 5, calibrateSame,
       kRead + set(6) + kRead + store(5) + kRead, "", 5, 1},
      {"calibrated", Unit::kWorking, 5, calibrateNew, kRead + store(-171) + kRead, "", -171, 1},

      {"deaf, not held", Unit::kDeafToSets, 5, offsetNew, kRead + store(-332) + kRead,
       "offset -332 not stored in the unit on PORT: the unit held 5; sent offset -332 (" +
           shown(store(-332)) + "), read back 5; the unit did not take the store frame",
       5, 0},
      {"deaf, --save alone", Unit::kDeafToSets, 5, saveAlone, kRead + set(6) + kRead,
       "offset 5 not stored in the unit on PORT: the unit held 5; sent offset 6 (" + shown(set(6)) +
           "), read back 5; the unit did not take the set, so it cannot be seen to take a store "
           "(no 2C sent)",
       5, 0},
      {"deaf to stores, held", Unit::kDeafToStores, 5, offsetHeld,
       kRead + set(6) + kRead + store(5) + kRead + set(5) + kRead,
       "offset 5 not stored in the unit on PORT: the unit held 5; sent offset 6 (" + shown(set(6)) +
           "), read back 6; sent offset 5 (" + shown(store(5)) + "), read back 6; sent offset 5 (" +
           shown(set(5)) + "), read back 5; the unit did not take the store frame",
       5, 0},
      {"deaf to stores, calibrated", Unit::kDeafToStores, 5, calibrateNew,
       kRead + store(-171) + kRead,
       "offset -171 not stored in the unit on PORT: the unit held 5; sent offset -171 (" +
           shown(store(-171)) + "), read back 5; the unit did not take the store frame",
       5, 0},
      {"silent after the store, not held", Unit::kSilentAfterStore, 5, offsetNew,
       kRead + store(-332) + kRead,
       "offset -332 sent to PORT: " + shown(store(-332)) + ", and stored? " + noReadBack, -332, 1},
      {"silent after the store, --save alone", Unit::kSilentAfterStore, 5, saveAlone,
       kRead + set(6) + kRead + store(5) + kRead,
       "offset 5 sent to PORT: " + shown(store(5)) + ", and stored? " + noReadBack +
           " (before it: sent offset 6 (" + shown(set(6)) + "), read back 6)",
       5, 1},
      {"silent after the store, calibrated", Unit::kSilentAfterStore, 5, calibrateSame,
       kRead + set(6) + kRead + store(5) + kRead,
       "offset 5 sent to PORT: " + shown(store(5)) + ", and stored? " + noReadBack +
           " (before it: sent offset 6 (" + shown(set(6)) + "), read back 6)",
       5, 1},
      // What it holds cannot be read: nothing is sent.
      {"silent", Unit::kSilent, 5, offsetNew, kRead, "PORT: no reply to 2D 04 00 29 within 2 s", 5,
       0},
      {"silent, --save alone", Unit::kSilent, 5, saveAlone, kRead,
       "PORT: no reply to 2D 04 00 29 within 2 s", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BinaryUnit& u = binary(c.held);
    // A fault has to be set before the run. kWorking matches none of the four lines and leaves the
    // fake as built.
    if (c.kind == Unit::kDeafToSets) u.deafToSets();
    if (c.kind == Unit::kDeafToStores) u.deafToStores();
    if (c.kind == Unit::kSilentAfterStore) u.silentAfterStore();
    if (c.kind == Unit::kSilent) u.silent();
    const RunResult result = run(c.args);
    const std::string port = "COM1 (" + unit->devicePath() + ")";
    if (c.err.empty()) {
      EXPECT_EQ(result.exitCode(), 0) << result.err;
      EXPECT_TRUE(result.out.ends_with("saved=eeprom\n")) << result.out;
      EXPECT_TRUE(contains(result.out, "offset=" + std::to_string(c.offset) + "\n")) << result.out;
    } else {
      std::string err = "kova4: " + c.err + "\n";
      // PORT can stand more than once, so the search starts again after each replacement. The
      // port's name must not itself contain PORT, or the loop would not end.
      for (std::size_t at; (at = err.find("PORT")) != std::string::npos;) err.replace(at, 4, port);
      EXPECT_EQ(result.exitCode(), 3);
      EXPECT_FALSE(contains(result.out, "saved=eeprom")) << result.out;
      // Only the end is compared, so lines written before the message do not fail the case.
      EXPECT_TRUE(result.err.ends_with(err)) << result.err;
    }
    EXPECT_EQ(wireAfter(c.wire.size()), c.wire);
    EXPECT_EQ(unit->offset(), c.offset);
    // Checked for failures as well: where the unit took the store but went silent, one write is
    // expected although the program reports no success.
    EXPECT_EQ(unit->eepromWrites(), c.eepromWrites);
  }
}

// The line hangs up after the store frame: the stop, then what went out.
TEST_F(BinaryModes, ALinkThatStopsAfterTheStoreLeavesItUnknown) {
  binary(5).unpluggedAfterStore();
  const RunResult result = run({"--binary", "--save"});
  const std::string port = "COM1 (" + unit->devicePath() + ")";
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("kova4: Device unavailable\n")) << result.err;
  // The message gives the frame that went out and the steps before it, so the operator can tell
  // that the unit was moved to 6 and may now hold 5 or still 6.
  EXPECT_TRUE(result.err.ends_with(
      "kova4: offset 5 (2C 09 00 25 00 00 00 05 05) to " + port +
      ": the link stopped before it was read back, so whether the unit took it is not known; "
      "before it: sent offset 6 (2E 09 00 27 00 00 00 06 06), read back 6; offset 5 not "
      "confirmed as stored\n"))
      << result.err;
  // The fake did take the store. The program cannot know that, which is why it ends with 3 and
  // says the outcome is not known.
  EXPECT_EQ(unit->eepromWrites(), 1);
}

TEST_F(BinaryModes, ASetNotConfirmedIsAStop) {
  binary(5).deafToSets();
  RunResult result = run({"--binary", "--offset", "-190"});
  // Built from the first fake and used again for the second run, so both fakes must appear under
  // the same device path.
  const std::string port = "COM1 (" + unit->devicePath() + ")";
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "kova4: offset -190 sent to " + port +
                            ": 2E 09 00 27 FF FF FF 42 BD, but the unit reads back 5\n");

  // No read-back at all: the set itself went out.
  binary(5).silent();
  // A silent unit still acts on frames and just does not reply. Its offset is therefore -190 at
  // the end although the run failed, which is why the message asks "and set?" and does not deny
  // it.
  result = run({"--binary", "--offset", "-190"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.err, "kova4: offset -190 sent to " + port +
                            ": 2E 09 00 27 FF FF FF 42 BD, and set? no reply to the read-back "
                            "(2D 04 00 29) within 2 s\n");
  EXPECT_EQ(unit->offset(), -190);
}

// Values that cannot be sent, and options that do not go together: usage
// errors, before anything is opened. Each names the option given; a number
// out of range says so and gives the range; an echoed argument is escaped
// and cut.
TEST_F(BinaryModes, UsageErrorsOpenNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The ending shared by the three cases in which --save is given with a mode that stores nothing.
  const std::string saveGoes =
      ": it goes with --send, --binary --offset, --binary alone or --binary --calibrate --apply";
  const std::string nines(59, '9');
  // Longer than the 80 bytes an echoed argument is cut to, so the message must show the first 80
  // and the full length of 200.
  const std::string longCount(200, '7');
  // The guard is tested on the rounded count: 0.6Hz is 88235.29 counts, so 88235, which make
  // 0.599998 Hz. 73530 counts are the first beyond the limit, at 0.500004 Hz, while 73529 would
  // give 0.499997. --force lifts this guard but not the 32-bit range, hence the cases that give it
  // and are still refused. Control bytes are echoed as escapes, so an argument cannot send codes
  // to the terminal.
  const Case cases[] = {
      {{"--binary", "--offset", "1.5"},
       "--offset '1.5': a count is whole digits; other values take Hz, mHz, ppb or ppt"},
      {{"--binary", "--offset", "1MHz"}, "--offset '1MHz': not a decimal number before the unit"},
      {{"--binary", "--offset", "Hz"}, "--offset 'Hz': not a decimal number before the unit"},
      {{"--binary", "--offset", "2147483648", "--force"},
       "--offset '2147483648': out of range: -2147483648 to 2147483647 counts"},
      {{"--binary", "--offset", longCount, "--force"},
       "--offset '" + longCount.substr(0, 80) +
           "'... (200 bytes): out of range: -2147483648 to 2147483647 counts"},
      {{"--binary", "--offset", "5\x1b[2J"},
       "--offset '5\\x1B[2J': a count is whole digits; other values take Hz, mHz, ppb or ppt"},
      {{"--binary", "--offset", "0.6Hz"},
       "--offset '0.6Hz': 88235 counts are 0.599998 Hz at 10000000 Hz, beyond +-0.5 Hz "
       "(--force allows it)"},
      {{"--binary", "--offset", "73530"},
       "--offset '73530': 73530 counts are 0.500004 Hz at 10000000 Hz, beyond +-0.5 Hz "
       "(--force allows it)"},
      {{"--binary", "--status", "--scale", "0"},
       "--scale '0' is out of range: 1e-16 to 1e-9 of the output per count"},
      {{"--binary", "--status", "--scale", "-6.8e-13"},
       "--scale '-6.8e-13' is out of range: 1e-16 to 1e-9 of the output per count"},
      {{"--binary", "--status", "--scale", "1e60"},
       "--scale '1e60' is out of range: 1e-16 to 1e-9 of the output per count"},
      {{"--binary", "--status", "--nominal", "10MHz"},
       "--nominal takes a decimal number above zero, not '10MHz'"},
      {{"--binary", "--status", "--nominal", "1e59"},
       "--nominal '1e59' is out of range: 1 to 100000000 Hz"},
      {{"--binary", "--status", "--nominal", nines},
       "--nominal '" + nines + "' is out of range: 1 to 100000000 Hz"},
      {{"--probe", "--scale", "x"}, "--scale takes a decimal number above zero, not 'x'"},
      {{"--offset", "5"}, "--offset goes with --binary"},
      {{"--binary", "--send", "1"}, "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--binary", "--probe"}, "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--binary", "--status", "--save"}, "--save does not go with --binary --status" + saveGoes},
      {{"--probe", "--save"}, "--save does not go with --probe" + saveGoes},
      {{"--status", "--save"}, "--save does not go with --status" + saveGoes},
      {{"--binary", "--status", "--force"}, "--force goes with --offset, --calibrate or --binary alone"},
      {{"--status", "--scale", "1e-12"}, "--scale goes with --binary or --probe"},
      {{"--send", "1", "--nominal", "5000000"}, "--nominal goes with --binary or --probe"},
      {{"--bogus\t\x7f"}, "unknown option '--bogus\\t\\x7F'"},
      {{std::string(100, 'x')},
       "unexpected argument '" + std::string(80, 'x') + "'... (100 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back().substr(0, 20));
    // No case needs the unit, but a fake must be there for the check that nothing was sent to it.
    binary();
    const RunResult result = run(c.args);
    // 2 sets a usage error apart from the 3 of a run that stopped.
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
  // The same 88235 counts that are refused without --force among the usage errors, here set and
  // read back.
  EXPECT_EQ(unit->offset(), 88235);
  EXPECT_TRUE(result.out.starts_with("requested=0.6Hz\noffset=88235\n")) << result.out;
}

// ---- --probe --------------------------------------------------------------

TEST_F(BinaryModes, ProbeTellsTheTwoKindsApart) {
  // The binary read is tried first. A good reply settles the kind, so the text query must not
  // follow it.
  binary(-330);
  RunResult result = run({"--probe"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, "protocol=binary\n" + figures("-330", "FFFFFEB6", "-224.4", "-0.002244"));
  EXPECT_EQ(wireAfter(4), kRead) << "nothing after the read a binary unit answered";
  EXPECT_EQ(unit->commands(), std::vector<std::uint8_t>{0x2D});

  textUnit();
  result = run({"--probe"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  // The word is the first eight hex digits of F, and the frequency is R * word / 2^32: 50255055 *
  // 716918150 / 4294967296 = 8388599.63.
  EXPECT_EQ(result.out,
            "protocol=text\nR=50255055.0000000\nF=2ABB4D86A0B1C2D3\nword=2ABB4D86\n"
            "frequency=8388599.63\n");
  EXPECT_EQ(result.err, "");
  // Four bytes of the binary read and three of "\rS\r". wireAfter() cannot serve here, since unit
  // is null once the text fake is in place.
  text->waitWire(7);
  EXPECT_EQ(text->wire(), kRead + "\rS\r");
}

TEST_F(BinaryModes, ProbeWithoutAnAnswer) {
  binary().silent();
  RunResult result = run({"--probe"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.out, "");
  const std::string port = "kova4: COM1 (" + unit->devicePath() + "): ";
  // Both questions are reported, in the order asked. The binary one is given only 0.3 s here, not
  // the 2 s of --binary --status, so that a text unit is not kept waiting.
  EXPECT_EQ(result.err,
            port + "no reply to 2D 04 00 29 within 0.3 s\n" + port + "no reply to S within 2 s\n");
  EXPECT_EQ(wireAfter(7), kRead + "\rS\r");

  // A text unit whose reply is no status still tells its kind.
  textUnit().answerStatus("ERR\rOK\r");
  result = run({"--probe"});
  // Success although the reply was refused: any text answer settles the protocol, which is what
  // was asked. The status lines are left out and the refusal goes to standard error.
  EXPECT_EQ(result.exitCode(), 0);
  EXPECT_EQ(result.out, "protocol=text\n");
  EXPECT_EQ(result.err,
            "kova4: COM1 (" + text->devicePath() + "): reply to S refused: \"ERR\\r\" (4 bytes)\n");
}

// ---- standard output closed ------------------------------------------------

// A mode whose product goes to standard output refuses to run without one
// (the program would put /dev/null there): exit 3, a message, the unit not
// asked anything. --send's product is what it does to the unit.
TEST_F(BinaryModes, ClosedStandardOutputRefusesTheModesThatWriteThere) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--calibrate", "8388607.99"},
       "--calibrate writes the corrected setup file there; nothing was done"},
      {{"--binary", "--calibrate", "10000000.0012"},
       "--binary --calibrate writes the new offset's figures there; nothing was done"},
      {{"--binary", "--calibrate", "10000000.0012", "--apply", "--save"},
       "--binary --calibrate writes the new offset's figures there; nothing was done"},
      {{"--status"}, "--status writes the unit's status there; nothing was done"},
      {{"--binary", "--status"},
       "--binary --status writes the offset's figures there; nothing was done"},
      {{"--probe"}, "--probe writes the protocol found there; nothing was done"},
      {{"--list-ports"}, "--list-ports writes the port list there; nothing was done"},
  };
  // --calibrate and --status work on the text units' setup, so the port line written by SetUp is
  // not enough for this table.
  writeSetup("1\r\n8388608.0\r\n2ABB4D86\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    binary(5);
    RunOptions options;
    options.out = Stdout::kClosed;
    // Calls runProgram directly because run() has no way to pass the options.
    const RunResult result = runProgram(KOVA_E2E_BINARY, c.args, directory_.string(), options);
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.err, "kova4: standard output is closed, and " + c.err + "\n");
    // The refusal has to come before the first byte: with --apply --save a later one would leave
    // the unit changed and the result unseen.
    EXPECT_EQ(wireAfter(0), "");
  }

  // With it open they run; --send runs without it.
  binary(5);
  EXPECT_EQ(run({"--binary", "--status"}).exitCode(), 0);
  // Replaces the binary fake, so from here on the wire is read through this reference.
  AnsweringUnit& answering = textUnit();
  RunOptions closed;
  closed.out = Stdout::kClosed;
  const RunResult sent =
      runProgram(KOVA_E2E_BINARY, {"--send", "10000000"}, directory_.string(), closed);
  EXPECT_EQ(sent.exitCode(), 0) << sent.err;
  // "F=", eight hex digits and a CR. The wait is needed although the program has ended, as the
  // fake may still be taking the bytes in.
  EXPECT_TRUE(answering.waitWire(11));
  EXPECT_EQ(answering.wire(), "F=32F0AA49\r");
}

// ---- signals --------------------------------------------------------------

TEST_F(BinaryModes, SignalWhileWaitingEndsByItWithTheFrameWhole) {
  binary().silent();
  // Started without waiting for its end, unlike run(), so that a signal can be sent while it is at
  // work.
  ProgramRun process(KOVA_E2E_BINARY, {"--binary", "--offset", "-190"}, directory_.string());
  // Once the set (9 bytes) and the read (4) are in, the program can only be waiting for the reply
  // that the silent unit never gives. A signal sent earlier could fall before the frame.
  ASSERT_TRUE(unit->waitWire(13));
  process.signal(SIGTERM);
  const RunResult result = process.finish();
  // The program must die by the signal itself, which a calling script can tell from an ordinary
  // exit with a status.
  EXPECT_EQ(result.endSignal(), SIGTERM) << result.status << " " << result.err;
  EXPECT_EQ(unit->wire(), offsetFrame(0x2E, -190) + kRead);
}

}  // namespace
}  // namespace kova::e2e
