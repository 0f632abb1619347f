/*
 * Turns the offset typed for --offset into a signed 32-bit count for the unit, and a count back
 * into the figures printed as key=value lines. parseOffsetScale supplies the OffsetScale that both
 * other functions take: the fraction one count moves the output, and the nominal hertz. Values
 * stay lists of Decimal factors that are multiplied or divided as a whole, so no binary floating
 * point enters here. On bad input the two parsers return nullopt and leave the reason in error.
 */
#include "app/binary_offset.h"

#include <array>
#include <vector>

#include "numtext/hex.h"

namespace kova {
namespace {

constexpr std::int64_t kCountMin = -2147483648LL;
constexpr std::int64_t kCountMax = 2147483647LL;

// The units a value may carry, and what one of it is: a power of ten of
// hertz, or of the output (a fraction) when `ofOutput`.
struct OffsetUnit {
  std::string_view name;
  int power;
  bool ofOutput;
};

// "mHz" before "Hz": the longer name is looked for first.
constexpr std::array kOffsetUnits{
    OffsetUnit{"mHz", -3, false},
    OffsetUnit{"Hz", 0, false},
    OffsetUnit{"ppb", -9, true},
    OffsetUnit{"ppt", -12, true},
};

Decimal powerOfTen(int power) {
  return Decimal{false, 1, power};
}

// One sign is allowed, and a sign alone fails because nothing is left after it. A bare count must
// pass this test, so 1.5 without a unit is refused, not rounded.
bool isDigits(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string decimalOrError(const std::optional<std::string>& text, std::string_view fallback,
                           std::string_view option, std::optional<Decimal>& value) {
  const std::string_view given = text ? std::string_view(*text) : fallback;
  value = parseDecimal(given);
  // Zero and negative numbers are refused because parseOffsetRequest divides by both values.
  if (value && !value->negative && value->mantissa != 0) return "";
  value.reset();
  return std::string(option) + " takes a decimal number above zero, not '" + std::string(given) +
         "'";
}

}  // namespace

std::optional<OffsetScale> parseOffsetScale(const std::optional<std::string>& scale,
                                            const std::optional<std::string>& nominalHz,
                                            std::string& error) {
  std::optional<Decimal> perCount;
  std::optional<Decimal> nominal;
  error = decimalOrError(scale, kDefaultScale, "--scale", perCount);
  if (error.empty()) error = decimalOrError(nominalHz, kDefaultNominalHz, "--nominal", nominal);
  if (!error.empty()) return std::nullopt;
  return OffsetScale{*perCount, *nominal};
}

std::optional<OffsetRequest> parseOffsetRequest(std::string_view value, const OffsetScale& scale,
                                                bool force, std::string& error) {
  // Copied before the unit is cut from value, so that an error quotes all that was typed.
  const std::string given(value);
  const auto refuse = [&](std::string why) {
    error = "--offset '" + given + "': " + why;
    return std::nullopt;
  };
  const OffsetUnit* unit = nullptr;
  for (const OffsetUnit& candidate : kOffsetUnits) {
    if (value.ends_with(candidate.name)) {
      unit = &candidate;
      value.remove_suffix(candidate.name.size());
      if (value.ends_with(' ')) value.remove_suffix(1);
      break;
    }
  }
  if (unit == nullptr && !isDigits(value)) {
    return refuse("a count is whole digits; other values take Hz, mHz, ppb or ppt");
  }
  const std::optional<Decimal> number = parseDecimal(value);
  if (!number && unit != nullptr) return refuse("not a decimal number before the unit");
  if (!number) return refuse("beyond the signed 32-bit range of counts");  // digits past 19

  std::vector<Decimal> numerator{*number};
  std::vector<Decimal> denominator;
  // With a scale of 6.8e-13 and 10 MHz nominal, 1.5mHz is 1.5e-3 / (6.8e-13 * 1e7), about 220.6
  // counts before rounding. ppb and ppt are fractions of the output already, so the nominal hertz
  // stay out of their division; a bare count is divided by nothing.
  if (unit != nullptr) {
    numerator.push_back(powerOfTen(unit->power));
    denominator.push_back(scale.perCount);
    if (!unit->ofOutput) denominator.push_back(scale.nominalHz);
  }
  const std::optional<std::int64_t> counts =
      roundedQuotient(numerator, denominator, std::uint64_t{1} << 31);
  if (!counts || *counts < kCountMin || *counts > kCountMax) {
    return refuse("beyond the signed 32-bit range of counts");
  }
  const auto offset = static_cast<std::int32_t>(*counts);
  const std::vector<Decimal> hertz{integerDecimal(offset), scale.perCount, scale.nominalHz};
  const std::vector<Decimal> guard{*parseDecimal(kOffsetGuardHz)};
  // The rounded count is tested, not the typed value, and a product equal to the guard passes. At
  // 6.8e-6 Hz a count, 73529 counts are 0.4999972 Hz and pass a 0.5 Hz guard; 73530 are 0.500004
  // Hz and need force.
  if (!force && compareMagnitudes(hertz, guard) > 0) {
    return refuse(std::to_string(offset) + " counts are " + productText(hertz) + " Hz at " +
                  productText(std::vector<Decimal>{scale.nominalHz}) +
                  " Hz, beyond +-0.5 Hz (--force allows it)");
  }
  std::string shown(value);
  if (unit != nullptr) {
    if (shown.ends_with(' ')) shown.pop_back();
    shown += unit->name;
  }
  return OffsetRequest{offset, shown};
}

std::string offsetFigures(std::int32_t counts, const OffsetScale& scale) {
  const Decimal count = integerDecimal(counts);
  std::string hex = hexDigits(counts);
  // Pads to eight digits, so 1 becomes 00000001; more than eight would make the unsigned
  // subtraction wrap.
  hex.insert(0, 8 - hex.size(), '0');
  std::string figures = "offset=" + std::to_string(counts) + "\n";
  figures += "offset_hex=" + hex + "\n";
  figures += "offset_ppt=" + productText(std::vector<Decimal>{count, scale.perCount, powerOfTen(12)}) + "\n";
  figures += "offset_hz=" + productText(std::vector<Decimal>{count, scale.perCount, scale.nominalHz}) + "\n";
  figures += "nominal_hz=" + productText(std::vector<Decimal>{scale.nominalHz}) + "\n";
  figures += "scale=" + scientificText(scale.perCount) + "\n";
  return figures;
}

}  // namespace kova
