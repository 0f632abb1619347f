#include "unit/calibration_text.h"

namespace kova {
namespace {

constexpr int kHertzDecimals = 6;
constexpr int kPpbDecimals = 4;

// "+" before a text that has no sign and is not all zeros.
std::string withSign(std::string text) {
  if (text.front() != '-' && text.find_first_not_of("0.") != std::string::npos) text.insert(0, "+");
  return text;
}

}  // namespace

std::string hertzText(const Rational& hz) {
  return fixedText(hz, kHertzDecimals) + " Hz";
}

std::string signedHertzText(const Rational& hz) {
  return withSign(fixedText(hz, kHertzDecimals)) + " Hz";
}

std::string ppbText(const Rational& fraction) {
  return withSign(fixedText(fraction * Rational::powerOfTen(9), kPpbDecimals)) + " ppb";
}

}  // namespace kova
