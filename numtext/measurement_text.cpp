#include "numtext/measurement_text.h"

#include <array>
#include <cstdint>

#include "numtext/decimal_text.h"

namespace kova {
namespace {

// A unit: the value of one of it is factor × 10^power of the base unit
// (hertz, the fraction 1, or the second).
struct UnitRow {
  std::string_view name;
  // A whole number beside the power of ten, since 60 and 3600 are not powers of ten themselves.
  std::int64_t factor;
  int power;
};

constexpr std::array kFrequencyUnits{
    UnitRow{"Hz", 1, 0},
    UnitRow{"kHz", 1, 3},
    UnitRow{"MHz", 1, 6},
};
constexpr std::array kFractionUnits{
    UnitRow{"ppm", 1, -6},
    UnitRow{"ppb", 1, -9},
    UnitRow{"ppt", 1, -12},
};
constexpr std::array kPhaseUnits{
    UnitRow{"ps", 1, -12}, UnitRow{"ns", 1, -9}, UnitRow{"us", 1, -6},
    UnitRow{"ms", 1, -3},  UnitRow{"s", 1, 0},
};
constexpr std::array kTimeUnits{
    UnitRow{"s", 1, 0},
    UnitRow{"min", 60, 0},
    UnitRow{"h", 3600, 0},
};

// Compares the whole name, case included, so "khz" finds nothing. The pointer leads into the table
// passed in, which must outlive it; the tables above last for the whole program.
template <std::size_t N>
const UnitRow* findUnit(const std::array<UnitRow, N>& units, std::string_view name) {
  for (const UnitRow& row : units) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Exact: 450 ns becomes 450 × 1 × 10^-9 s, the fraction 9/20000000.
Rational inBaseUnit(const Rational& value, const UnitRow& unit) {
  return value * Rational(unit.factor) * Rational::powerOfTen(unit.power);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The result is a view into the same characters, and empty when the text is all blanks.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number and what follows it, blanks between them set aside.
struct Quantity {
  Rational value;
  std::string_view number;  // as written
  std::string_view unit;    // empty when none
  std::string error;
  bool numberAtFault = false;  // a number too long or out of range, not a missing one
};

// A number as a message echoes it, quoted: digits, sign, point and exponent
// need no escape, but a long one is cut to its first 80 characters.
std::string shownNumber(std::string_view number) {
  constexpr std::size_t kShown = 80;
  if (number.size() <= kShown) return "'" + std::string(number) + "'";
  return "'" + std::string(number.substr(0, kShown)) + "'... (" + std::to_string(number.size()) +
         " bytes)";
}

Quantity readQuantity(std::string_view text) {
  Quantity quantity;
  const DecimalScan scan = scanDecimalText(text);
  if (scan.error != DecimalTextError::kNone) {
    const std::string_view taken = text.substr(0, scan.length);
    quantity.numberAtFault = scan.error != DecimalTextError::kNoNumber;
    // The number alone is named only when more follows it.
    quantity.error =
        !quantity.numberAtFault ? "does not start with a number"
        : taken.size() == text.size()
            ? decimalTextProblem(scan.error)
            : "has the number " + shownNumber(taken) + ", which " + decimalTextProblem(scan.error);
    return quantity;
  }
  quantity.value = scan.value;
  quantity.number = text.substr(0, scan.length);
  quantity.unit = trimmed(text.substr(scan.length));
  return quantity;
}

MeasurementRead failed(std::string error) {
  return MeasurementRead{std::nullopt, std::move(error)};
}

// With f = f0 (1 + y), y = -1 is an output of exactly 0 Hz, so the bound itself is refused.
MeasurementRead fractional(const Rational& y, std::string reading) {
  if (y <= Rational(-1)) return failed("means an output frequency of 0 Hz or below");
  return MeasurementRead{Measurement{Measurement::Kind::kFractional, y, std::move(reading)}, ""};
}

MeasurementRead frequency(const Rational& hz, std::string reading) {
  if (hz <= Rational(0)) return failed("is not a frequency above 0 Hz");
  return MeasurementRead{Measurement{Measurement::Kind::kFrequency, hz, std::move(reading)}, ""};
}

constexpr std::string_view kForms =
    " (a frequency in Hz, kHz or MHz, an error in ppm, ppb or ppt, or a "
    "phase drift such as 450ns/3600s)";

// Both numbers are checked before either unit, so a malformed drift time is reported ahead of an
// unknown phase unit.
MeasurementRead phaseDrift(std::string_view phaseText, std::string_view timeText) {
  const Quantity phase = readQuantity(trimmed(phaseText));
  if (!phase.error.empty()) return failed("has a phase drift that " + phase.error);
  const Quantity time = readQuantity(trimmed(timeText));
  if (!time.error.empty()) return failed("has a drift time that " + time.error);
  const UnitRow* phaseUnit = findUnit(kPhaseUnits, phase.unit);
  if (phaseUnit == nullptr) {
    return failed("has the phase unit '" + std::string(phase.unit) + "' (ps, ns, us, ms or s)");
  }
  const UnitRow* timeUnit = findUnit(kTimeUnits, time.unit);
  if (timeUnit == nullptr) {
    return failed("has the time unit '" + std::string(time.unit) + "' (s, min or h)");
  }
  // Keeps a zero out of the division below. The phase has no such check, because a negative drift
  // is meaningful.
  if (time.value <= Rational(0)) return failed("has a drift time that is not above 0");
  // For 450ns/3600s this is 9/20000000 divided by 3600, or 1/8000000000, which is 1.25e-10.
  const Rational y = inBaseUnit(phase.value, *phaseUnit) / inBaseUnit(time.value, *timeUnit);
  return fractional(y, "phase drift " + std::string(phase.number) + " " +
                           std::string(phaseUnit->name) + " in " + std::string(time.number) + " " +
                           std::string(timeUnit->name));
}

}  // namespace

MeasurementRead parseMeasurement(std::string_view text) {
  text = trimmed(text);
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    return phaseDrift(text.substr(0, slash), text.substr(slash + 1));
  }
  const Quantity quantity = readQuantity(text);
  if (quantity.numberAtFault) return failed(quantity.error);
  if (!quantity.error.empty()) return failed(quantity.error + std::string(kForms));
  const std::string number(quantity.number);
  // A bare 0 is far more likely an empty counter reading than a measured
  // error of exactly zero.
  if (quantity.unit.empty() && quantity.value.isZero()) {
    return failed("is a bare 0, taken for an empty reading: write 0ppb for no error");
  }
  if (quantity.unit.empty()) {
    // A bare number: hertz from 1 on, a fraction below. No output of these
    // units is below 1 Hz, and no fractional error reaches 1.
    if (abs(quantity.value) >= Rational(1)) return frequency(quantity.value, number + " Hz");
    return fractional(quantity.value, "fractional error " + number);
  }
  if (const UnitRow* unit = findUnit(kFrequencyUnits, quantity.unit)) {
    return frequency(inBaseUnit(quantity.value, *unit), number + " " + std::string(unit->name));
  }
  if (const UnitRow* unit = findUnit(kFractionUnits, quantity.unit)) {
    return fractional(inBaseUnit(quantity.value, *unit),
                      "fractional error " + number + " " + std::string(unit->name));
  }
  return failed("has an unknown unit '" + std::string(quantity.unit) + "'" + std::string(kForms));
}

}  // namespace kova
