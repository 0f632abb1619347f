#include "numtext/list_format.h"

#include "numtext/decimal_digits.h"
#include "numtext/exponent_text.h"

namespace kova {

namespace {

// Fixed notation holds at most this many digits on either side of the point.
constexpr int kFixedDigits = 16;

// d1, then ".d2...dn" when there are more digits, then the exponent pointPos - 1.
std::string exponentForm(const DecimalDigits& decimal) {
  std::string text(1, decimal.digits.front());
  if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
  return text + exponentText(decimal.pointPos - 1);
}

std::string fixedForm(const DecimalDigits& decimal) {
  const std::string& digits = decimal.digits;
  const int n = static_cast<int>(digits.size());
  const int p = decimal.pointPos;
  if (p <= 0)
    return "." + std::string(static_cast<std::size_t>(-p), '0') + digits;  // no 0 before the point
  if (p < n) return digits.substr(0, p) + "." + digits.substr(p);
  return digits + std::string(static_cast<std::size_t>(p - n), '0');
}

}  // namespace

std::string formatListItem(std::int32_t value) {
  // The magnitude in 64 bits, so -2147483648 has one.
  const std::int64_t wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide) + " ";
}

std::string formatListItem(double value) {
  const DecimalDigits decimal = DecimalDigits::of(value);
  const int n = static_cast<int>(decimal.digits.size());
  const bool fixed = decimal.pointPos <= kFixedDigits && n - decimal.pointPos <= kFixedDigits;
  return decimal.sign + (fixed ? fixedForm(decimal) : exponentForm(decimal)) + " ";
}

}  // namespace kova
