// The display forms: DecimalDigits, the list forms of integers and doubles,
// and the template form of the step size.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "numtext/decimal_digits.h"
#include "numtext/list_format.h"
#include "numtext/template_format.h"

namespace kova {
namespace {

constexpr const char* kStepTemplate = "##.######## Hz";

TEST(FormatListItem, Integers) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {8388608, " 8388608 "},       {0, " 0 "}, {-5, "-5 "}, {-2147483647 - 1, "-2147483648 "},
      {2147483647, " 2147483647 "},
  };
  for (const auto& c : cases) EXPECT_EQ(formatListItem(c.value), c.text) << c.value;
}

TEST(FormatListItem, Doubles) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {10000000, " 10000000 "},
      {0, " 0 "},
      {-0.0, " 0 "},
      {0.5, " .5 "},
      {0.05, " .05 "},
      {-3.25, "-3.25 "},
      {1234567.891, " 1234567.891 "},
      {21000000.5, " 21000000.5 "},
      {1200, " 1200 "},
      {1.0 / 3.0, " .3333333333333333 "},
      {2.0 / 3.0, " .6666666666666666 "},
      {1E-16, " .0000000000000001 "},
      {1E-17, " 1D-17 "},
      {1.5E-17, " 1.5D-17 "},
      {1E15, " 1000000000000000 "},
      {1E16, " 1D+16 "},
      {123456789012345678.0, " 1.234567890123457D+17 "},
      {8388608.0 / 716918150.0, " 1.170092848116623D-02 "},
      {716918150.0 / 8388608.0, " 85.46330332756042 "},
      {-1E100, "-1D+100 "},
      {DBL_MAX, " 1.797693134862316D+308 "},
      {DBL_TRUE_MIN, " 4.940656458412465D-324 "},
      {0.1, " .1 "},
      {9999999999999998.0, " 9999999999999998 "},
      {1E24, " 1D+24 "},  // the double lies just below 10^24 and rounds up to it
  };
  for (const auto& c : cases) EXPECT_EQ(formatListItem(c.value), c.text) << c.value;
}

TEST(FormatTemplate, StepSizeField) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {8388608.0 / 716918150.0, " 0.01170093 Hz"},
      {0, " 0.00000000 Hz"},
      {1.5, " 1.50000000 Hz"},
      {12.5, "12.50000000 Hz"},
      {0.000000004, " 0.00000000 Hz"},
      {0.000000006, " 0.00000001 Hz"},
      {-0.5, "-0.50000000 Hz"},
      {-0.000000001, "-0.00000000 Hz"},
      {-5.5, "-5.50000000 Hz"},
      {-15.5, "%-15.50000000 Hz"},
      {123.456, "%123.45600000 Hz"},
      {99.999999996, "%100.00000000 Hz"},
      {12345678.9, "% 1.23456789D+07 Hz"},
      {-12345678.9, "%-1.23456789D+07 Hz"},
      {8388608.0 / 7.0, "% 1.19837257D+06 Hz"},
      // Negative zero, the last widths of fixed notation, the first of
      // exponent form, and a rounding that carries into the exponent.
      {-0.0, " 0.00000000 Hz"},
      {99.999999994, "99.99999999 Hz"},
      {9.999999996, "10.00000000 Hz"},
      {123456.5, "%123456.50000000 Hz"},
      {1234567.5, "% 1.23456750D+06 Hz"},
      {-123456.5, "%-1.23456500D+05 Hz"},
      {-12345.5, "%-12345.50000000 Hz"},
      {9999999999.999999, "% 1.00000000D+10 Hz"},
      {1E200, "% 1.00000000D+200 Hz"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatTemplate(kStepTemplate, c.value), c.text) << c.value;
}

TEST(FormatTemplate, LiteralTextAroundTheField) {
  EXPECT_EQ(formatTemplate("Step ##.## Hz", 1.234), "Step  1.23 Hz");
  EXPECT_EQ(formatTemplate("##.## Hz ##.##", 1.0), " 1.00 Hz ");  // stops at the next field
  EXPECT_EQ(formatTemplate("no field", 1.0), "no field");
  EXPECT_EQ(formatTemplate("###", 12.5), " 13");  // no point: no decimals
}

TEST(DecimalDigits, Corners) {
  const struct {
    double value;
    char sign;
    const char* digits;
    int pointPos;
  } cases[] = {
      {0.0, ' ', "0", 1},
      {-0.0, ' ', "0", 1},
      {1.0, ' ', "1", 1},
      {-123.0, '-', "123", 3},
      {0.1, ' ', "1", 0},
      {1E22, ' ', "1", 23},
      {1E23, ' ', "9999999999999999", 23},          // the double lies just below 10^23
      {1.0 - 0x1p-53, ' ', "9999999999999999", 0},  // 0.99999999999999988898: last digit up
      {1E24, ' ', "1", 25},    // 999999999999999983222784: up to the next power of ten
      {1E-14, ' ', "1", -13},  // 0.01 units of the 16th digit below 10^-14
      {DBL_MAX, ' ', "1797693134862316", 309},
      {DBL_TRUE_MIN, ' ', "4940656458412465", -323},
      {DBL_MIN, ' ', "2225073858507201", -307},
  };
  for (const auto& c : cases) {
    const DecimalDigits d = DecimalDigits::of(c.value);
    EXPECT_EQ(d.sign, c.sign) << c.value;
    EXPECT_EQ(d.digits, c.digits) << c.value;
    EXPECT_EQ(d.pointPos, c.pointPos) << c.value;
  }
}

// The digits against the exact decimal expansion (the C library prints it):
// rounded half up to 16 digits. The 922-unit rounding may differ only where
// the exact value lies within a hair of half a unit of the 16th digit: the
// scaling adds at most six roundings of 2^-64 relative, the fixed-point cut
// 2^-64 absolute and the 922 units fall 0.34 units short of the half, in all
// under 0.005 units of the 16th digit.
TEST(DecimalDigits, MatchesHalfUpRoundingExceptAtNearTies) {
  std::mt19937_64 random(5);
  int nearTies = 0;
  for (int i = 0; i < 200000; ++i) {
    double value = 0;
    switch (i % 3) {
      case 0:
        value = std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFu);
        break;  // any finite
      case 1:
        value = static_cast<double>(random() % 100000000000u) / 1000.0;
        break;
      default:
        value = static_cast<double>(random() % 100000) / static_cast<double>(random() % 1000 + 1);
        break;
    }
    if (value == 0.0) continue;
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.39e", value);  // 40 significant digits
    std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 39);
    int pointPos = std::atoi(exact + 42) + 1;
    const std::string rest = digits.substr(16);
    std::string rounded = digits.substr(0, 16);
    if (rest[0] >= '5') {
      int at = 15;
      while (at >= 0 && rounded[at] == '9') rounded[at--] = '0';
      if (at < 0) {
        rounded = "1" + rounded.substr(0, 15);
        ++pointPos;
      } else {
        ++rounded[at];
      }
    }
    rounded.erase(rounded.find_last_not_of('0') + 1);
    const DecimalDigits d = DecimalDigits::of(value);
    if (d.digits == rounded && d.pointPos == pointPos) continue;
    ++nearTies;
    const int restUnits = std::stoi(rest.substr(0, 4));  // in 10^-4 units of the 16th digit
    ASSERT_LE(std::abs(restUnits - 5000), 50)
        << exact << " gave " << d.digits << " at " << d.pointPos;
  }
  std::printf("DecimalDigits: %d of 200000 values differ from half-up rounding (near ties)\n",
              nearTies);
  EXPECT_LT(nearTies, 200);
}

}  // namespace
}  // namespace kova
