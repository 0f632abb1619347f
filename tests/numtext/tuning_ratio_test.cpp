// The ratio between the frequency word and hertz that the setup file gives,
// and the step size, its inverse.

#include "numtext/tuning_ratio.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/example_setup.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using test::kExampleRefHz;
using test::kExampleRefWord;
using test::kExampleWordsPerHz;
using test::stopRaisedBy;

TEST(WordsPerHz, OfTheExampleSetup) {
  EXPECT_EQ(wordsPerHz(kExampleRefWord, kExampleRefHz), kExampleWordsPerHz);
}

// The quotient is carried with a 64-bit significand and rounded once more
// when stored: here that double rounding lands one unit away from the
// quotient of two doubles.
TEST(WordsPerHz, RoundsTheExtendedQuotientToADouble) {
  const struct {
    std::int32_t refWord;
    std::int32_t refHz;
    double expected;
    double doubleQuotient;  // refWord / refHz in doubles, for contrast
  } cases[] = {
      {703817802, 1741907872, 0x1.9dbf45a918fd2p-2, 0x1.9dbf45a918fd1p-2},
      {1335471803, 965014759, 0x1.62467279f00c2p+0, 0x1.62467279f00c3p+0},
      {1, 3, 1.0 / 3.0, 1.0 / 3.0},
      {-1, 2, -0.5, -0.5},
      {INT32_MIN, -1, 2147483648.0, 2147483648.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.refWord << " / " << c.refHz);
    EXPECT_EQ(wordsPerHz(c.refWord, c.refHz), c.expected);
    EXPECT_EQ(static_cast<double>(c.refWord) / c.refHz, c.doubleQuotient);
  }
}

TEST(WordsPerHz, ZeroReferenceFrequencyStops) {
  EXPECT_EQ(stopRaisedBy([] { wordsPerHz(kExampleRefWord, 0); }), ErrorCode::kDivisionByZero);
  EXPECT_EQ(stopRaisedBy([] { wordsPerHz(-1, 0); }), ErrorCode::kDivisionByZero);
  EXPECT_EQ(stopRaisedBy([] { wordsPerHz(0, 0); }), ErrorCode::kOverflow);
  EXPECT_EQ(wordsPerHz(0, kExampleRefHz), 0.0);
}

TEST(StepHz, OfTheExampleSetup) {
  // 1 / 85.46330332756042 = 0.0117009284811662260...
  EXPECT_EQ(stepHz(kExampleWordsPerHz), 0x1.7f6a809468a85p-7);
  EXPECT_EQ(stepHz(0.5), 2.0);
  EXPECT_EQ(stepHz(-4.0), -0.25);
}

TEST(StepHz, ZeroWordsPerHzStops) {
  EXPECT_EQ(stopRaisedBy([] { stepHz(0.0); }), ErrorCode::kDivisionByZero);
}

}  // namespace
}  // namespace kova
