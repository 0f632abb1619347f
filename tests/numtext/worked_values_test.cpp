// The example setup (reference word 2ABB4D86 at 8388608 Hz) carried through
// the conversions the way the program strings them together.

#include <gtest/gtest.h>

#include <string>

#include "numtext/ext64.h"
#include "numtext/hex.h"
#include "numtext/list_format.h"
#include "numtext/round.h"
#include "numtext/scan.h"
#include "numtext/template_format.h"
#include "numtext/tuning_ratio.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

class ExampleSetup : public ::testing::Test {
 protected:
  const std::int32_t refHz = textToInt32("8388608.0");
  const std::int32_t refWord = roundToInt32(textToNumber("&H2ABB4D86"));
  const double wordsPerHz = kova::wordsPerHz(refWord, refHz);

  // The word for a decimal entry: the product keeps 64 bits up to the rounding.
  std::int32_t wordFor(const std::string& entry) const {
    return roundToInt32(Ext64::fromDouble(wordsPerHz) * Ext64::fromDouble(textToNumber(entry)));
  }
};

TEST_F(ExampleSetup, WordsPerHzAndStepSize) {
  EXPECT_EQ(refHz, 8388608);
  EXPECT_EQ(refWord, 716918150);
  EXPECT_EQ(wordsPerHz, 85.46330332756042);
  EXPECT_EQ(formatListItem(wordsPerHz), " 85.46330332756042 ");
  const double stepHz = kova::stepHz(wordsPerHz);
  EXPECT_EQ(formatTemplate("##.######## Hz", stepHz), " 0.01170093 Hz");
  EXPECT_EQ(formatListItem(stepHz), " 1.170092848116623D-02 ");
}

TEST_F(ExampleSetup, TuningWords) {
  const struct {
    const char* entry;
    const char* hex;
  } cases[] = {
      {"\r", "0"},
      {"1\r", "55"},
      {"8388608\r", "2ABB4D86"},
      {"10000000\r", "32F0AA49"},
      {"21000000\r", "6AF9659A"},
      {"-1\r", "FFFFFFAB"},
      {"-25127552\r", "80000032"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexDigits(wordFor(c.entry)), c.hex) << c.entry;
  // Below about -25127552.58 Hz the word leaves the 32-bit range.
  EXPECT_EQ(test::stopRaisedBy([&] { (void)wordFor("-25127553"); }), ErrorCode::kOverflow);
}

}  // namespace
}  // namespace kova
