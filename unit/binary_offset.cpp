#include "unit/binary_offset.h"

#include <array>

#include "numtext/decimal_text.h"
#include "numtext/exact_decimal.h"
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

bool isDigits(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The value of --scale or --nominal, or why it is no good.
std::optional<Rational> scaleValue(const std::optional<std::string>& text,
                                   std::string_view fallback, std::string_view option,
                                   std::string& error) {
  const std::string given(text ? std::string_view(*text) : fallback);
  const DecimalScan scan = parseDecimalText(given);
  const std::optional<int> decimals =
      scan.error == DecimalTextError::kNone ? decimalsOf(scan.value) : std::nullopt;
  if (scan.error != DecimalTextError::kNone || scan.value.isNegative() || scan.value.isZero()) {
    error = std::string(option) + " takes a decimal number above zero, not '" + given + "'";
  } else if (!decimals || *decimals > kScaleDecimalLimit) {
    error = std::string(option) + " '" + given + "' has more than " +
            std::to_string(kScaleDecimalLimit) + " decimals";
  } else {
    return scan.value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<OffsetScale> parseOffsetScale(const std::optional<std::string>& scale,
                                            const std::optional<std::string>& nominalHz,
                                            std::string& error) {
  const std::optional<Rational> perCount = scaleValue(scale, kDefaultScale, "--scale", error);
  if (!perCount) return std::nullopt;
  const std::optional<Rational> nominal =
      scaleValue(nominalHz, kDefaultNominalHz, "--nominal", error);
  if (!nominal) return std::nullopt;
  error.clear();
  return OffsetScale{*perCount, *nominal};
}

std::optional<OffsetRequest> parseOffsetRequest(std::string_view value, const OffsetScale& scale,
                                                bool force, std::string& error) {
  const std::string given(value);
  const auto refuse = [&](const std::string& why) {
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
  const DecimalScan number = parseDecimalText(value);
  if (number.error == DecimalTextError::kNoNumber) {
    return refuse("not a decimal number before the unit");
  }
  if (number.error != DecimalTextError::kNone) {
    return refuse("the number " + decimalTextProblem(number.error));
  }

  Rational counts = number.value;
  if (unit != nullptr) {
    counts = counts * Rational::powerOfTen(unit->power) / scale.perCount;
    if (!unit->ofOutput) counts = counts / scale.nominalHz;
  }
  const std::optional<std::int64_t> rounded = roundToInt64(counts);
  if (!rounded || *rounded < kCountMin || *rounded > kCountMax) {
    return refuse("beyond the signed 32-bit range of counts");
  }
  const auto offset = static_cast<std::int32_t>(*rounded);
  const Rational hertz = Rational(offset) * scale.perCount * scale.nominalHz;
  if (!force && abs(hertz) > parseDecimalText(kOffsetGuardHz).value) {
    return refuse(std::to_string(offset) + " counts are " + exactDecimalText(hertz).value_or("?") +
                  " Hz at " + exactDecimalText(scale.nominalHz).value_or("?") +
                  " Hz, beyond +-0.5 Hz (--force allows it)");
  }
  std::string shown(value);
  if (unit != nullptr) shown += unit->name;
  return OffsetRequest{offset, shown};
}

std::string offsetFigures(std::int32_t counts, const OffsetScale& scale) {
  const Rational count(counts);
  std::string hex = hexDigits(counts);
  hex.insert(0, 8 - hex.size(), '0');
  // The scale's decimals bound those of every figure, so none is missing.
  const auto text = [](const Rational& value) { return exactDecimalText(value).value_or("?"); };
  std::string figures = "offset=" + std::to_string(counts) + "\n";
  figures += "offset_hex=" + hex + "\n";
  figures += "offset_ppt=" + text(count * scale.perCount * Rational::powerOfTen(12)) + "\n";
  figures += "offset_hz=" + text(count * scale.perCount * scale.nominalHz) + "\n";
  figures += "nominal_hz=" + text(scale.nominalHz) + "\n";
  figures += "scale=" + scientificText(text(scale.perCount)) + "\n";
  return figures;
}

}  // namespace kova
