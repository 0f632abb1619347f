// Terminal replies, pastes and mouse reports typed into the entry, checked
// where they would do harm: on the wire to the unit. None of them may put a
// byte into the entry, end the program or act as a key; the Alt keys that
// begin as they do still work when pressed alone, and a key whose bytes come
// over a slow link is still that key.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "process_stats.h"
#include "same_modes.h"

namespace kova::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The program's wait for the rest of a key sequence, counted from its last byte.
constexpr int kProgramWaitMs = 50;

const std::vector<std::string> kCLocale = {"TERM=xterm-256color", "LANG=C", "LC_ALL=C",
                                           "PATH=/usr/bin:/bin"};

class ControlStringsEndToEnd : public EndToEndFixture {
 protected:
  // Starts with the example setup file and waits for the whole main screen,
  // in either locale (boxes are drawn in ASCII without UTF-8).
  void startIn(bool utf8) {
    writeSetup(kExampleSetupFile);
    SessionOptions options;
    if (!utf8) options.environment = kCLocale;
    start(options);
    ASSERT_TRUE(session_->waitForText(21, 8, utf8 ? "└" : "+")) << screen().dump();
  }

  // Types `keys` (an entry with its Enter) and returns the command the unit
  // received for it.
  std::string sent(const std::string& keys) {
    const std::size_t before = unit_->received().size();
    session_->type(keys);
    if (!unit_->waitBytes(before + 11)) return "(nothing sent)";
    return unit_->received().substr(before);
  }

  // Returns once at least `atLeast` has passed and the program has then
  // slept without waking for several times its wait: a wait it had pending
  // has run out and been dealt with, and it sleeps with no limit, however
  // slowly the machine runs.
  void letPendingWaitRunOut(std::chrono::milliseconds atLeast = 100ms) {
    const auto earliest = Clock::now() + atLeast;
    long seen = voluntarySwitches(session_->pid());
    auto quietSince = Clock::now();
    ASSERT_TRUE(session_->waitFor(
        [&] {
          const long now = voluntarySwitches(session_->pid());
          if (now != seen) {
            seen = now;
            quietSince = Clock::now();
          }
          return Clock::now() >= earliest &&
                 Clock::now() - quietSince >= std::chrono::milliseconds(4 * kProgramWaitMs);
        },
        10000));
  }
};

struct StringCase {
  const char* name;
  std::string_view bytes;
  bool utf8Only = false;  // C1 controls written in UTF-8
};

// clang-format off
const StringCase kStrings[] = {
    {"OSC 0 title, BEL", "\x1b]0;title\x07"},
    {"OSC 2 title, ST", "\x1b]2;x 12\x1b\\"},
    {"OSC 52 clipboard", "\x1b]52;c;MTIzNDU=\x07"},
    {"OSC 11 colour reply", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
    {"DCS DECRQSS reply", "\x1bP1$r0;1m\x1b\\"},
    {"DCS with ESCs inside", "\x1bPtmux;\x1b\x1b]0;t\x07\x1b\x1b[A\x1b\\"},
    {"DCS, BEL inside", "\x1bP9\x07" "9\x1b\\"},
    {"APC", "\x1b_Gi=1;OK\x1b\\"},
    {"PM", "\x1b^67\x1b\\"},
    {"SOS", "\x1bX89\x1b\\"},
    {"OSC cancelled by CAN", "\x1b]0;t\x18"},
    {"DCS cancelled by SUB", "\x1bP1$r\x1a"},
    {"8-bit OSC, BEL", "\x9d" "0;t\x07"},
    {"8-bit OSC, 8-bit ST", "\x9d" "2;t\x9c"},
    {"8-bit DCS", "\x90" "1$r0m\x9c"},
    {"8-bit SOS", "\x98" "6\x9c"},
    {"8-bit PM", "\x9e" "7\x1b\\"},
    {"8-bit APC", "\x9f" "8\x9c"},
    {"8-bit CSI reply", "\x9b" "24;80R"},
    {"UTF-8 OSC and ST", "\xc2\x9d" "0;t\xc2\x9c", true},
    {"UTF-8 DCS", "\xc2\x90" "1$r0m\x1b\\", true},
    {"UTF-8 CSI reply", "\xc2\x9b" "?1;2c", true},
    {"X10 mouse report", "\x1b[M 45"},
    {"X10 mouse report, 8-bit CSI", "\x9bM#99"},
};
// clang-format on

TEST_F(ControlStringsEndToEnd, StringsBetweenTheDigitsOfAnEntryNeverReachTheWire) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 locale" : "C locale");
    restart();
    startIn(utf8);
    const std::string expected = sent("12345\r");
    ASSERT_EQ(expected.size(), 11u);
    for (const StringCase& c : kStrings) {
      if (c.utf8Only && !utf8) continue;
      EXPECT_EQ(sent("123" + std::string(c.bytes) + "45\r"), expected) << c.name << "\n"
                                                                        << screen().dump();
    }
  }
}

// A paste of any length is dropped as quickly as a short one, and the keys
// after it are answered.
TEST_F(ControlStringsEndToEnd, LongPastesAreDroppedAndTheKeysAfterThemTaken) {
  startIn(true);
  const std::string expected = sent("12345\r");
  const std::string body(200000, '1');
  const std::string pastes[] = {
      "\x1b[" + body + "m",
      "\x1b]52;c;" + std::string(200000, 'Q') + "\x07",
      "\x1bP" + body + "\x1b\\",
  };
  for (const std::string& paste : pastes) {
    EXPECT_EQ(sent("123" + paste + "45\r"), expected) << paste.substr(0, 3);
  }
}

TEST_F(ControlStringsEndToEnd, SigtermDuringALongPasteEndsTheProgram) {
  startIn(true);
  session_->type("1\x1b[" + std::string(100000, '2'));
  session_->signal(SIGTERM);
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(sameModes(session_->modes(), session_->initialModes()));
}

// Alt-P, Alt-X, Alt-^ and Alt-_ alone are keys of the entry: each is NUL and
// a scan code, shown as the code's glyph, and its NUL ends the number.
TEST_F(ControlStringsEndToEnd, AltKeysThatOpenStringsWorkWhenPressedAlone) {
  struct AltCase {
    const char* keys;
    const char* echo;  // the scan code's glyph
  };
  const AltCase cases[] = {
      {"\x1bP", "↓"},  // 25
      {"\x1bX", "-"},  // 45
      {"\x1b^", "}"},  // 125
      {"\x1b_", "é"},  // 130
  };
  startIn(true);
  const std::string expected = sent("123\r");
  for (const AltCase& c : cases) {
    session_->type(std::string("123") + c.keys);
    // Blank after it: not the echo of an earlier entry.
    ASSERT_TRUE(session_->waitForText(20, 10, std::string("123") + c.echo + " ")) << screen().dump();
    EXPECT_EQ(sent("45\r"), expected) << c.keys;
  }
}

// Alt-] is NUL and 27: like ESC, it ends the program from the entry.
TEST_F(ControlStringsEndToEnd, AltRightBracketAloneEndsTheProgramAsEscDoes) {
  startIn(true);
  session_->type("12\x1b]");
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(unit_->received(), "");
}

// A string that never ends does not swallow what is typed after a pause.
TEST_F(ControlStringsEndToEnd, UnfinishedStringsAreDroppedAfterAPause) {
  const std::string_view unfinished[] = {
      "\x1b]0;never ended", "\x1bP1$r0", "\x1b_Gi=1", "\x1b^x", "\x1bXy",
      "\x1bPa\x1b",         "\x9d" "0;", "\xc2\x9f" "z", "\x1b[1;2", "\x1b[M ",
  };
  startIn(true);
  const std::string expected = sent("12345\r");
  for (const std::string_view s : unfinished) {
    session_->type("123" + std::string(s));
    ASSERT_TRUE(session_->waitForText(20, 10, "123  ")) << screen().dump();
    letPendingWaitRunOut();
    EXPECT_EQ(sent("45\r"), expected) << std::string(s).substr(1);
  }
}

// F1 and Ctrl-F1 whose bytes arrive 30-45 ms apart (a slow link) still open
// the help. A run in which this side could not keep the gaps below the wait
// proves nothing and is tried again.
TEST_F(ControlStringsEndToEnd, KeyWithItsBytes30To45MsApartIsStillTheKey) {
  struct SlowKey {
    std::vector<std::string> pieces;
    std::vector<int> gapsMs;
  };
  const SlowKey keys[] = {
      {{"\x1b", "O", "P"}, {35, 45}},
      {{"\x1b", "[", "1", ";", "5", "P"}, {30, 45, 40, 35, 45}},
  };
  for (const SlowKey& key : keys) {
    bool tried = false;
    for (int attempt = 0; attempt < 10 && !tried; ++attempt) {
      restart();
      startIn(true);
      auto last = Clock::now();
      bool gapsKept = true;
      for (std::size_t i = 0; i < key.pieces.size(); ++i) {
        if (i > 0) {
          std::this_thread::sleep_until(last + std::chrono::milliseconds(key.gapsMs[i - 1]));
        }
        const auto now = Clock::now();
        if (i > 0 && now - last >= std::chrono::milliseconds(kProgramWaitMs - 2)) gapsKept = false;
        session_->type(key.pieces[i]);
        last = now;
      }
      if (!gapsKept) continue;
      tried = true;
      EXPECT_TRUE(session_->waitForText(2, 1, "       HELP INFORMATION")) << screen().dump();
    }
    EXPECT_TRUE(tried) << "this machine never kept the gaps below the wait";
  }
}

}  // namespace
}  // namespace kova::e2e
