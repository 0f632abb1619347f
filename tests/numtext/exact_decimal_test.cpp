// Exact values written out in decimal, up to their limit of 100 decimals, and
// plain decimal texts in scientific form.

#include "numtext/exact_decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kova {
namespace {

TEST(ExactDecimal, EveryDigitTheValueHas) {
  EXPECT_EQ(exactDecimalText(Rational::fraction(-1292, 1000000)), "-0.001292");
  EXPECT_EQ(exactDecimalText(Rational(147)), "147");
  EXPECT_EQ(exactDecimalText(Rational()), "0");
  EXPECT_EQ(exactDecimalText(Rational::fraction(1, 8)), "0.125");
  EXPECT_EQ(decimalsOf(Rational::powerOfTen(-100)), 100);
  EXPECT_EQ(exactDecimalText(Rational::powerOfTen(-100)), "0." + std::string(99, '0') + "1");
  // Beyond 100 decimals, or with no finite decimal form: nothing.
  EXPECT_EQ(decimalsOf(Rational::powerOfTen(-101)), std::nullopt);
  EXPECT_EQ(exactDecimalText(Rational::powerOfTen(-101)), std::nullopt);
  EXPECT_EQ(exactDecimalText(Rational::fraction(1, 3)), std::nullopt);
}

TEST(ExactDecimal, ScientificText) {
  EXPECT_EQ(scientificText("0.00000000000068"), "6.8e-13");
  EXPECT_EQ(scientificText("10000000"), "1e7");
  EXPECT_EQ(scientificText("-2.5"), "-2.5e0");
  EXPECT_EQ(scientificText("0"), "0e0");
  EXPECT_EQ(scientificText("0.000006808"), "6.808e-6");
  EXPECT_EQ(scientificText("120.5"), "1.205e2");
}

}  // namespace
}  // namespace kova
