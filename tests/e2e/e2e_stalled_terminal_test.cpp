// The signals that end the program, when the terminal has stopped taking its
// output (a stalled connection, an XOFF) and when it is still there. SIGTERM
// and SIGHUP end the program in every state with the port given back and the
// modes restored, whatever the terminal does; a SIGHUP that is no hang-up
// gives the terminal back as SIGTERM does: attributes, cursor and its shape.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "argument_script.h"
#include "e2e_fixture.h"
#include "same_modes.h"

namespace kova::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Generous: on an idle machine the program ends within a few milliseconds
// (bench/quiet_bench.cpp); a program that waits for the terminal never ends.
constexpr int kEndBoundMs = 5000;

enum class State { kMainScreen, kHelpPage, kTyping, kSending };

const char* name(State state) {
  switch (state) {
    case State::kMainScreen:
      return "at the main screen";
    case State::kHelpPage:
      return "drawing a help page";
    case State::kTyping:
      return "echoing keys";
    case State::kSending:
      return "sending a command";
  }
  return "";
}

using Case = std::tuple<State, int>;

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  static constexpr const char* kStates[] = {"MainScreen", "HelpPage", "Typing", "Sending"};
  return std::string(kStates[static_cast<int>(std::get<0>(info.param))]) +
         (std::get<1>(info.param) == SIGTERM ? "Sigterm" : "Sighup");
}

// The last SGR sequence in `output` resets every attribute.
bool attributesResetLast(std::string_view output) {
  std::size_t last = std::string_view::npos;
  std::string_view params;
  for (std::size_t at = output.find("\x1b["); at != std::string_view::npos;
       at = output.find("\x1b[", at + 2)) {
    const std::size_t end = output.find_first_not_of("0123456789;:", at + 2);
    if (end == std::string_view::npos || output[end] != 'm') continue;
    last = at;
    params = output.substr(at + 2, end - at - 2);
  }
  return last != std::string_view::npos && (params.empty() || params == "0");
}

class StalledTerminal : public EndToEndFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(StalledTerminal, TerminatingSignalEndsTheProgramWithThePortGivenBack) {
  const auto [state, sig] = GetParam();
  SCOPED_TRACE(name(state));
  PtySession& session = startMain();
  const int opens = unit_->opens();
  if (state == State::kSending) {
    // The line is held first: the command waits for room on it.
    unit_->holdLine(true);
    session.type("10000000\r");
    session.pump(300);
    EXPECT_EQ(unit_->received(), "") << "the line holds the command back";
  }
  session.stopOutput(true);
  const std::size_t shown = session.outputSize();
  if (state == State::kHelpPage) session.type(kF1);
  if (state == State::kTyping) session.type("123");
  session.pump(300);
  EXPECT_EQ(session.outputSize(), shown) << "the terminal takes nothing";
  ASSERT_FALSE(session.exited());

  const auto signalled = Clock::now();
  session.signal(sig);
  const int status = session.waitExit(kEndBoundMs);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
  ASSERT_NE(status, -1) << "still running " << kEndBoundMs << " ms after the signal";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), sig);
  EXPECT_LT(took.count(), kEndBoundMs);
  EXPECT_TRUE(sameModes(session.modes(), session.initialModes()));
  EXPECT_EQ(unit_->opens(), opens);
  EXPECT_EQ(unit_->closes(), opens) << "the port is given back";
  if (state == State::kSending) {
    unit_->holdLine(false);
    unit_->waitBytes(11, 300);
    const std::string received = unit_->received();
    EXPECT_TRUE(received.empty() || received == "F=32F0AA49\r")
        << "whole or not at all: " << received;
  }
  session.stopOutput(false);
}

INSTANTIATE_TEST_SUITE_P(EveryState, StalledTerminal,
                         ::testing::Combine(::testing::Values(State::kMainScreen, State::kHelpPage,
                                                              State::kTyping, State::kSending),
                                            ::testing::Values(SIGTERM, SIGHUP)),
                         caseName);

// --simulate, whose list of commands would follow the screen: ended by a
// signal on a terminal that takes nothing, it writes no list and ends.
class StalledSimulation : public EndToEndFixture {};

TEST_F(StalledSimulation, EndsBySignalWithTheTerminalStopped) {
  std::filesystem::remove_all(KOVA_E2E_ROOT);
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    SessionOptions options;
    options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--simulate"});
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(mainScreenShown()) << screen().dump();
    enter("10000000\r", "F=32F0AA49");
    session_->stopOutput(true);
    session_->type("123");
    session_->pump(200);
    session_->signal(sig);
    const int status = session_->waitExit(kEndBoundMs);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(sameModes(session_->modes(), session_->initialModes()));
    session_->stopOutput(false);
    session_.reset();
  }
}

class TerminalStillThere : public EndToEndFixture, public ::testing::WithParamInterface<Case> {};

// What the program changed on the terminal is put back at the end: the
// colours (the last SGR resets them), the cursor shown, its shape the
// terminal's own again (the help prompt shows an underline), the modes.
TEST_P(TerminalStillThere, SignalGivesTheTerminalBackAsItWas) {
  const auto [state, sig] = GetParam();
  SCOPED_TRACE(name(state));
  PtySession& session = startMain();
  const int shapeBefore = screen().cursorShape();
  if (state == State::kMainScreen) enter("10000000\r", "F=32F0AA49");
  if (state == State::kHelpPage) {
    session.type(kF1);
    ASSERT_TRUE(session.waitFor([&] { return screenHas("Press ENTER to continue"); }));
    session.pump(100);
    ASSERT_TRUE(screen().cursorVisible()) << "the prompt shows the cursor";
    ASSERT_NE(screen().cursorShape(), shapeBefore) << "in its own shape";
  }
  if (state == State::kTyping) {
    session.type("123");
    ASSERT_TRUE(session.waitForText(20, 10, "123"));
  }
  if (state != State::kHelpPage) {
    ASSERT_FALSE(screen().cursorVisible());
  }

  session.signal(sig);
  const int status = session.waitExit(kEndBoundMs);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), sig);
  EXPECT_TRUE(sameModes(session.modes(), session.initialModes()));
  EXPECT_TRUE(attributesResetLast(session.output()));
  EXPECT_TRUE(screen().cursorVisible());
  EXPECT_EQ(screen().cursorShape(), shapeBefore);
  EXPECT_EQ(unit_->closes(), unit_->opens());
}

INSTANTIATE_TEST_SUITE_P(EveryState, TerminalStillThere,
                         ::testing::Combine(::testing::Values(State::kMainScreen, State::kHelpPage,
                                                              State::kTyping),
                                            ::testing::Values(SIGTERM, SIGHUP)),
                         caseName);

}  // namespace
}  // namespace kova::e2e
