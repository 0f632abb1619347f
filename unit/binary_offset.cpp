#include "unit/binary_offset.h"

#include <array>

#include "unit/printable_bytes.h"
#include "numtext/decimal_text.h"
#include "numtext/exact_decimal.h"
#include "numtext/hex.h"

namespace kova {
namespace {

constexpr std::int64_t kCountMin = -2147483648LL;
constexpr std::int64_t kCountMax = 2147483647LL;
constexpr std::string_view kCountRange = "out of range: -2147483648 to 2147483647 counts";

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

// `text` with every significant digit after the kDecimalTextDigits-th made a
// zero, which parseDecimalText reads: the same magnitude, to that many digits.
std::string withDigitsCut(std::string_view text) {
  std::string cut(text);
  int significant = 0;
  for (char& c : cut) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (significant > 0 || c != '0') ++significant;
    if (significant > kDecimalTextDigits) c = '0';
  }
  return cut;
}

// The value of --scale or --nominal, or why it is no good: not a decimal
// number, outside the bounds a unit can have (`lowest` to `highest`, shown
// as `range`), or with more decimals than the figures may carry.
std::optional<Rational> scaleValue(const std::optional<std::string>& text,
                                   std::string_view fallback, std::string_view option,
                                   const ScaleBounds& bounds, std::string& error) {
  const std::string given(text ? std::string_view(*text) : fallback);
  const DecimalScan scan = parseDecimalText(given);
  const auto outOfRange = [&] {
    error = std::string(option) + " " + quotedArgument(given) +
            " is out of range: " + std::string(bounds.range);
    return std::nullopt;
  };
  if (scan.error == DecimalTextError::kNoNumber) {
    error =
        std::string(option) + " takes a decimal number above zero, not " + quotedArgument(given);
    return std::nullopt;
  }
  const auto beyond = [&](const Rational& value) {
    return value < parseDecimalText(bounds.lowest).value ||
           value > parseDecimalText(bounds.highest).value;
  };
  if (scan.error == DecimalTextError::kTooManyDigits) {
    // Too long to read exactly: out of range, or else just too long.
    const DecimalScan shortened = parseDecimalText(withDigitsCut(given));
    if (shortened.error != DecimalTextError::kNone || beyond(shortened.value)) {
      return outOfRange();
    }
    error =
        std::string(option) + " " + quotedArgument(given) + " " + decimalTextProblem(scan.error);
    return std::nullopt;
  }
  if (scan.error != DecimalTextError::kNone || beyond(scan.value)) return outOfRange();
  const std::optional<int> decimals = decimalsOf(scan.value);
  if (!decimals || *decimals > kScaleDecimalLimit) {
    error = std::string(option) + " " + quotedArgument(given) + " has more than " +
            std::to_string(kScaleDecimalLimit) + " decimals";
    return std::nullopt;
  }
  return scan.value;
}

}  // namespace

std::optional<OffsetScale> parseOffsetScale(const std::optional<std::string>& scale,
                                            const std::optional<std::string>& nominalHz,
                                            std::string& error) {
  const std::optional<Rational> perCount =
      scaleValue(scale, kDefaultScale, "--scale", kScaleBounds, error);
  if (!perCount) return std::nullopt;
  const std::optional<Rational> nominal =
      scaleValue(nominalHz, kDefaultNominalHz, "--nominal", kNominalBounds, error);
  if (!nominal) return std::nullopt;
  error.clear();
  return OffsetScale{*perCount, *nominal};
}

std::optional<OffsetRequest> parseOffsetRequest(std::string_view value, const OffsetScale& scale,
                                                bool force, std::string& error) {
  const std::string given(value);
  const auto refuse = [&](const std::string& why) {
    error = "--offset " + quotedArgument(given) + ": " + why;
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
  // A count of more digits than are read is far beyond the 32-bit range.
  if (number.error == DecimalTextError::kOutOfRange ||
      (number.error == DecimalTextError::kTooManyDigits && unit == nullptr)) {
    return refuse(std::string(kCountRange));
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
    return refuse(std::string(kCountRange));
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
  const std::string hex = eightHexDigits(counts);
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
