#pragma once

// Exact arithmetic on decimal texts: a text is read as an integer mantissa
// and a power of ten, products and quotients are formed in integers of any
// width, and only the final result is rounded. No binary floating point
// comes between the texts and the result.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kova {

// ±mantissa × 10^exponent. parseDecimal and integerDecimal leave no trailing
// zeros in the mantissa (zero is 0 × 10^0); the arithmetic takes any form.
struct Decimal {
  bool negative = false;
  std::uint64_t mantissa = 0;
  int exponent = 0;

  friend bool operator==(const Decimal&, const Decimal&) = default;
};

inline constexpr int kDecimalDigitLimit = 19;     // significant digits a mantissa holds
inline constexpr int kDecimalExponentLimit = 99;  // |exponent| once normalised

// The whole of `text` as a decimal number: an optional sign, digits with at
// most one point (at least one digit), and an optional exponent, e or E with
// an optional sign and digits. Nothing for any other text, for more than
// kDecimalDigitLimit significant digits, or an exponent beyond
// kDecimalExponentLimit.
std::optional<Decimal> parseDecimal(std::string_view text);

// `value` as a Decimal.
Decimal integerDecimal(std::int64_t value);

// The product of `numerator` divided by the product of `denominator`,
// rounded to the nearest integer, ties to even. Nothing when a denominator
// factor is zero or the rounded magnitude exceeds `bound` (at most 2^62).
std::optional<std::int64_t> roundedQuotient(std::span<const Decimal> numerator,
                                            std::span<const Decimal> denominator,
                                            std::uint64_t bound);

// -1, 0 or 1 as the magnitude of the product of `a` is below, equal to or
// above that of the product of `b`.
int compareMagnitudes(std::span<const Decimal> a, std::span<const Decimal> b);

// The exact product of `factors` in plain decimal digits, without trailing
// zeros after the point: "-0.001292", "147", "0".
std::string productText(std::span<const Decimal> factors);

// `value` with one digit before the point and an exponent: "6.8e-13", "1e7", "-2.5e0".
std::string scientificText(const Decimal& value);

}  // namespace kova
