#include "unit/word_frequency.h"

#include <array>
#include <limits>

#include "numtext/wide_int.h"

namespace kova {
namespace {

constexpr std::size_t kMaxIntegerDigits = 10;
constexpr std::size_t kMaxFractionDigits = 9;
constexpr std::array<std::uint64_t, kMaxFractionDigits + 1> kPowersOfTen{
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// n / d rounded to the nearest integer, ties to even; nothing when d is 0 or
// the quotient does not fit 64 bits.
std::optional<std::uint64_t> roundedQuotient(Uint128 n, std::uint64_t d) {
  if (d == 0 || n.high >= d) return std::nullopt;
  const WideQuotient q = divideWide(n, d);
  // Compared as r against d - r, which cannot overflow as 2r could.
  const std::uint64_t rest = d - q.remainder;
  const bool up = q.remainder > rest || (q.remainder == rest && (q.quotient & 1u) != 0);
  if (!up) return q.quotient;
  if (q.quotient == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return q.quotient + 1;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
  for (const char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// The decimal value of a text of digits; the caller bounds its length.
std::uint64_t digitsValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

// A decimal number as mantissa / 10^scale.
struct Decimal {
  std::uint64_t mantissa = 0;
  std::size_t scale = 0;
};

std::optional<Decimal> parseDecimal(std::string_view text) {
  const std::size_t point = text.find('.');
  std::string_view integer = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (integer.empty() || !allDigits(integer) || !allDigits(fraction)) return std::nullopt;
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  while (integer.size() > 1 && integer.front() == '0') integer.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  if (integer.size() > kMaxIntegerDigits || fraction.size() > kMaxFractionDigits) {
    return std::nullopt;
  }
  // At most 19 digits: below 10^19, which fits 64 bits.
  return Decimal{digitsValue(integer) * kPowersOfTen[fraction.size()] + digitsValue(fraction),
                 fraction.size()};
}

std::uint64_t magnitude(std::int64_t value) {
  return value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1
                   : static_cast<std::uint64_t>(value);
}

}  // namespace

std::optional<std::uint64_t> unitFrequencyCentihertz(std::uint32_t word,
                                                     std::string_view refHzText) {
  const std::optional<Decimal> ref = parseDecimal(refHzText);
  if (!ref) return std::nullopt;
  // word × 100 × mantissa / (10^scale × 2^32): below 2^39 × 2^64 over at
  // most 2^62, and the quotient is below R × 100, which fits.
  const Uint128 numerator = multiplyWide(std::uint64_t{word} * 100, ref->mantissa);
  return roundedQuotient(numerator, kPowersOfTen[ref->scale] << 32);
}

std::optional<std::int64_t> setupFrequencyCentihertz(std::int32_t word, std::int32_t refHz,
                                                     std::int32_t refWord) {
  if (refWord == 0) return std::nullopt;
  // |word × refHz| is at most 2^62, exact in 64 bits.
  const std::int64_t product = std::int64_t{word} * refHz;
  const bool negative = (product < 0) != (refWord < 0) && product != 0;
  const std::optional<std::uint64_t> quotient =
      roundedQuotient(multiplyWide(magnitude(product), 100), magnitude(refWord));
  if (!quotient || *quotient > std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
    return std::nullopt;
  }
  const auto value = static_cast<std::int64_t>(*quotient);
  return negative ? -value : value;
}

std::string centihertzText(std::int64_t centihertz) {
  const std::uint64_t size = magnitude(centihertz);
  const std::uint64_t cents = size % 100;
  return (centihertz < 0 ? "-" : "") + std::to_string(size / 100) + "." +
         static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
}

}  // namespace kova
