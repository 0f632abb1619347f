// --offset VALUE as counts under the scale, the guard, and the figures of
// an offset, all exact.

#include "unit/binary_offset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kova {
namespace {

// Checks that offsets given as text become exact signed 32-bit counts, that a guard of 0.5 Hz
// stops large ones unless forced, and that counts print back as exact figures. A scale, the
// fraction of the output per count, and a nominal frequency are parsed first into an OffsetScale;
// requests and figures are then worked out against it. With 6.8e-13 and 10000000 Hz one count is
// 6.8e-6 Hz. The parsers return no value on refusal and put the reason in the error text.
OffsetScale scaleOf(const char* perCount, const char* nominal) {
  std::string error;
  const std::optional<OffsetScale> scale =
      parseOffsetScale(std::string(perCount), std::string(nominal), error);
  EXPECT_TRUE(scale) << error;
  // A failed parse is already reported above; the default scale lets the test run on instead of
  // throwing from an empty optional.
  return scale.value_or(OffsetScale{});
}

TEST(BinaryOffset, ValuesAsCounts) {
  const OffsetScale standard = scaleOf("6.8e-13", "10000000");
  struct Case {
    const char* value;
    // Lifts the 0.5 Hz guard but not the 32-bit range: -73530 passes with it, -2147483649 is
    // refused even so.
    bool force;
    std::optional<std::int32_t> counts;  // none: refused
  };
  // A bare value must be a whole number of counts, so 1.5 and 1e3 are refused without a unit.
  // 50ppb of 10 MHz is 0.5 Hz, and 0.5 / 6.8e-6 is 73529.41, hence 73529 for both. One blank may
  // stand before the unit, and the unit's case counts.
  const Case cases[] = {
      {"0", false, 0},
      {"-0", false, 0},
      {"73529", false, 73529},         // 0.49999720 Hz
      {"73530", false, std::nullopt},  // 0.500004 Hz: beyond the guard
      {"-73530", true, -73530},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"-2147483649", true, std::nullopt},
      {"0.5Hz", false, 73529},  // 73529.41: rounds down, within the guard
      {"0.500001Hz", false, std::nullopt},
      {"-0.5Hz", false, -73529},
      {"500mHz", false, 73529},
      {"500 mHz", false, 73529},
      {"50ppb", false, 73529},
      {"50000ppt", false, 73529},
      {"6.8e-6Hz", false, 1},
      {"3.4e-6Hz", false, 0},   // half a count: to even
      {"1.02e-5Hz", false, 2},  // one and a half: to even
      {"1.7e-5Hz", false, 2},   // two and a half: to even
      {"-1.7e-5Hz", false, -2},
      {"14602.8887996Hz", true, 2147483647},
      {"14602.888803Hz", true, std::nullopt},  // 2147483647.5: to even, 2^31, beyond
      {"1e99Hz", true, std::nullopt},
      {"1e-59Hz", false, 0},
      {"1e-99Hz", false, std::nullopt},  // beyond what a decimal text may be
      {"1.5", false, std::nullopt},
      {"1e3", false, std::nullopt},
      {"", false, std::nullopt},
      {"Hz", false, std::nullopt},
      {"1 Hz ", false, std::nullopt},
      {"1  Hz", false, std::nullopt},
      {"1hz", false, std::nullopt},
      {"0x10", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    const std::optional<OffsetRequest> request =
        parseOffsetRequest(c.value, standard, c.force, error);
    EXPECT_EQ(request ? std::optional<std::int32_t>(request->counts) : std::nullopt, c.counts);
    EXPECT_EQ(error.empty(), request.has_value()) << error;
  }
}

TEST(BinaryOffset, TheNominalScalesHertzNotFractions) {
  // Half the nominal halves the hertz per count to 3.4e-6, so 1 mHz is 0.001 / 3.4e-6 = 294.1
  // counts. A fraction needs no nominal: 2e-10 / 6.8e-13 is 294.1 as well.
  const OffsetScale five = scaleOf("6.8e-13", "5e6");
  std::string error;
  EXPECT_EQ(parseOffsetRequest("1mHz", five, false, error)->counts, 294);  // 294.1
  EXPECT_EQ(parseOffsetRequest("0.2ppb", five, false, error)->counts, 294);
  // At 5 MHz the guard of 0.5 Hz is 147058 counts.
  EXPECT_TRUE(parseOffsetRequest("147058", five, false, error));
  // 0.5 / 3.4e-6 is 147058.8, so this is the first count past the guard.
  EXPECT_FALSE(parseOffsetRequest("147059", five, false, error));
}

TEST(BinaryOffset, Figures) {
  const OffsetScale standard = scaleOf("6.8e-13", "10000000");
  // -190 in two's complement is FFFFFF42; 190 x 0.68 is 129.2 ppt, which at 10 MHz is 0.001292 Hz.
  EXPECT_EQ(offsetFigures(-190, standard),
            "offset=-190\noffset_hex=FFFFFF42\noffset_ppt=-129.2\noffset_hz=-0.001292\n"
            "nominal_hz=10000000\nscale=6.8e-13\n");
  // The hertz figure has 21 significant digits, more than a double can hold, so it has to come
  // from exact arithmetic.
  EXPECT_EQ(offsetFigures(2147483647, scaleOf("6.808e-13", "10000000.5")),
            "offset=2147483647\noffset_hex=7FFFFFFF\noffset_ppt=1462006866.8776\n"
            "offset_hz=14620.0693997794334388\nnominal_hz=10000000.5\nscale=6.808e-13\n");
}

TEST(BinaryOffset, ScaleAndNominal) {
  std::string error;
  const std::optional<OffsetScale> defaults = parseOffsetScale(std::nullopt, std::nullopt, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->perCount, Rational::fraction(68, 100000000000000));
  EXPECT_EQ(defaults->nominalHz, Rational(10000000));
  for (const char* bad : {"", "1e-12x", "abc", "10MHz"}) {
    EXPECT_FALSE(parseOffsetScale(std::string(bad), std::nullopt, error)) << bad;
    EXPECT_EQ(error, "--scale takes a decimal number above zero, not '" + std::string(bad) + "'");
    EXPECT_FALSE(parseOffsetScale(std::nullopt, std::string(bad), error)) << bad;
    EXPECT_EQ(error, "--nominal takes a decimal number above zero, not '" + std::string(bad) + "'");
  }
}

// Both are bounded to what a unit can have, its ends included.
TEST(BinaryOffset, ScaleAndNominalOutOfRange) {
  std::string error;
  EXPECT_TRUE(parseOffsetScale(std::string("1e-16"), std::string("1"), error)) << error;
  EXPECT_TRUE(parseOffsetScale(std::string("1e-9"), std::string("100000000"), error)) << error;
  const std::string nines(59, '9');
  // The range is judged before the length: 1e-400 and the 59 nines are reported as out of range,
  // not as having too many decimals or digits.
  for (const std::string& bad :
       {std::string("0"), std::string("-1e-12"), std::string("9e-17"), std::string("1.1e-9"),
        std::string("1e60"), std::string("1e-400"), nines}) {
    EXPECT_FALSE(parseOffsetScale(bad, std::nullopt, error)) << bad;
    EXPECT_EQ(error,
              "--scale '" + bad + "' is out of range: 1e-16 to 1e-9 of the output per count");
  }
  // The last value has 101 characters, so the message quotes its first 80 and states the length;
  // the others are quoted whole.
  for (const std::string& bad : {std::string("0"), std::string("0.5"), std::string("1e59"),
                                 std::string("100000000.5"), nines, "1" + std::string(100, '0')}) {
    EXPECT_FALSE(parseOffsetScale(std::nullopt, bad, error)) << bad;
    EXPECT_EQ(error, "--nominal " +
                         std::string(bad.size() > 80 ? "'" + bad.substr(0, 80) + "'... (101 bytes)"
                                                     : "'" + bad + "'") +
                         " is out of range: 1 to 100000000 Hz");
  }
  // Within the range but longer than is read exactly.
  const std::string precise = "10000000." + std::string(40, '0') + "1";
  // 8 digits before the point, 40 zeros and the final 1 make 49 significant digits.
  EXPECT_FALSE(parseOffsetScale(std::nullopt, precise, error));
  EXPECT_EQ(error, "--nominal '" + precise + "' has more than 40 significant digits");
}

TEST(BinaryOffset, DecimalsBeyondTheLimitAreRefused) {
  std::string error;
  // The places of the exponent count as decimals too, added to those after the point.
  const std::string fifty = "1.0000000000000000000000000000000000001e-12";  // 49 decimals
  EXPECT_TRUE(parseOffsetScale(fifty, std::nullopt, error)) << error;
  const std::string more = "1.00000000000000000000000000000000000001e-13";  // 51
  EXPECT_FALSE(parseOffsetScale(more, std::nullopt, error));
  EXPECT_EQ(error, "--scale '" + more + "' has more than 50 decimals");
}

}  // namespace
}  // namespace kova
