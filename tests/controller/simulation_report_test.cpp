// The list --simulate prints at the end.

#include "controller/simulation_report.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

constexpr double kExampleWordsPerHz = 85.46330332756042;  // 2ABB4D86 / 8388608

TEST(SimulationReport, EveryCommandWithItsFrequency) {
  // The first word is 854633033, which divided by the scale gives 9999999.997, so the report shows
  // what the rounded word yields and not the 10 MHz aimed at.
  EXPECT_EQ(simulationReport("F=32F0AA49\rF=2ABB4D86\rF=00000000\r", kExampleWordsPerHz, false),
            "The simulated unit received 3 commands:\n"
            "  F=32F0AA49      9999999.997 Hz\n"  // the word is the nearest to 10 MHz
            "  F=2ABB4D86      8388608.000 Hz\n"
            "  F=00000000            0.000 Hz\n");
}

// FFFFFFAB is -85 as a signed number, which is -1 Hz at about 85.46 counts per Hz. Read as
// unsigned it comes to about 50.26 MHz.
TEST(SimulationReport, TheUnitTakesTheWordAsUnsigned) {
  // -1 Hz was entered: the two's-complement word is a high frequency to the unit.
  EXPECT_DOUBLE_EQ(frequencyOf(0xFFFFFFABu, kExampleWordsPerHz), 4294967211.0 / kExampleWordsPerHz);
  EXPECT_GT(frequencyOf(0xFFFFFFABu, kExampleWordsPerHz), 50e6);
}

TEST(SimulationReport, NothingReceived) {
  EXPECT_EQ(simulationReport("", kExampleWordsPerHz, false),
            "The simulated unit received no command.\n");
}

TEST(SimulationReport, SaysWhenTheExampleSettingsWereUsed) {
  EXPECT_EQ(simulationReport("F=2ABB4D86\r", kExampleWordsPerHz, true),
            "The simulated unit received 1 command:\n"
            "  F=2ABB4D86      8388608.000 Hz\n"
            "No KOVA.SET here, so the simulation used the example settings (COM 1,\n"
            "8388608.0 Hz, 2ABB4D86).\n");
}

// Every line fits an 80-column terminal and no value is split over two.
TEST(SimulationReport, TheNoteIsBrokenBetweenValues) {
  const std::string report = simulationReport("", kExampleWordsPerHz, true);
  std::size_t start = 0;
  // Each pass measures one line without its newline; text after the last newline would go
  // unmeasured.
  for (std::size_t end = report.find('\n'); end != std::string::npos;
       end = report.find('\n', start)) {
    EXPECT_LE(end - start, 80u) << report.substr(start, end - start);
    start = end + 1;
  }
  // A value split over two lines would have a newline inside it, and this search would miss it.
  for (const char* value : {"COM 1", "8388608.0 Hz", "2ABB4D86"}) {
    EXPECT_NE(report.find(value), std::string::npos) << value;
  }
}

TEST(SimulationReport, LinesThatAreNoCommand) {
  // The length 32 is 11 + 7 + 4 + 10 bytes and must change with the literal. Lowercase digits, a
  // foreign text, too few digits and a missing carriage return each spoil one piece, yet all four
  // are counted.
  const std::string report = simulationReport(
      std::string("F=2abb4d86\rHELLO\x01\rF=1\rF=2ABB4D86", 32), kExampleWordsPerHz, false);
  EXPECT_EQ(report,
            "The simulated unit received 4 commands:\n"
            "  F=2abb4d86  (not a frequency command)\n"
            "  HELLO<01>   (not a frequency command)\n"
            "  F=1         (not a frequency command)\n"
            "  F=2ABB4D86  (no carriage return: not taken)\n");
}

TEST(ReceivedCommands, SplitAtCarriageReturns) {
  // Two carriage returns in a row enclose an empty command, while the final one adds no fourth
  // entry.
  const std::vector<ReceivedCommand> commands = receivedCommands("F=00000001\r\rF=0000000A\r");
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].word, 1u);
  EXPECT_EQ(commands[1].text, "");
  EXPECT_FALSE(commands[1].word);
  EXPECT_EQ(commands[2].word, 10u);
  EXPECT_TRUE(commands[2].complete);
}

}  // namespace
}  // namespace kova
