/*
 * Finds how many decimals an exact rational needs by scaling it by ten until it is whole, then
 * prints exactly that many; the scientific form only rearranges the characters of a plain text.
 */
#include "numtext/exact_decimal.h"

namespace kova {
namespace {

constexpr int kMostDecimals = 100;

}  // namespace

std::optional<int> decimalsOf(const Rational& value) {
  Rational scaled = value;
  // 1/8 is whole after three steps (1000/8 = 125), so it gives 3; 1/3 never is, and only the limit
  // ends the loop.
  for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
    if (scaled.isInteger()) return decimals;
    scaled = scaled * Rational(10);
  }
  return std::nullopt;
}

std::optional<std::string> exactDecimalText(const Rational& value) {
  const std::optional<int> decimals = decimalsOf(value);
  if (!decimals) return std::nullopt;
  return fixedText(value, *decimals);
}

std::string scientificText(std::string_view plain) {
  std::string sign;
  if (plain.starts_with('-')) {
    sign = "-";
    plain.remove_prefix(1);
  }
  const std::size_t point = plain.find('.');
  const std::string_view whole = plain.substr(0, point);
  // Without a point, npos + 1 would wrap to 0 and take the whole digits twice.
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : plain.substr(point + 1);
  std::string digits = std::string(whole) + std::string(fraction);
  // The power of ten of the first digit of `digits`.
  int power = static_cast<int>(whole.size()) - 1;
  const std::size_t first = digits.find_first_not_of('0');
  // Zero loses its sign here: "-0.00" gives "0e0".
  if (first == std::string::npos) return "0e0";
  digits.erase(0, first);
  // "0.0025" has digits "00025" and power 0; dropping three zeros leaves "25" and -3, so "2.5e-3".
  power -= static_cast<int>(first);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = sign + digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  return text + "e" + std::to_string(power);
}

}  // namespace kova
