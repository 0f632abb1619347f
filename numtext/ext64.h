#pragma once

// Ext64: a binary floating-point value with a 64-bit significand, the carrier
// of every intermediate result. It stands in for the x87 extended format with
// precision control at 64 bits and rounding to nearest, ties to even, so the
// results are the same on every CPU whatever its `long double` is.

#include <cstdint>

namespace kova {

class Ext64 {
 public:
  Ext64() = default;  // +0

  // Exact. An infinity or NaN has no Ext64 form and stops with "Overflow".
  static Ext64 fromDouble(double value);
  static Ext64 fromInt64(std::int64_t value);   // exact
  static Ext64 fromUint64(std::uint64_t value); // exact
  // sign * significand * 2^exponent, rounded to 64 bits (nearest, ties to even).
  static Ext64 fromParts(bool negative, std::uint64_t significand, int exponent);

  // Products and quotients rounded to a 64-bit significand, nearest, ties to even.
  // A non-zero value divided by zero stops with "Division by zero"; 0 / 0 stops
  // with "Overflow".
  friend Ext64 operator*(const Ext64& a, const Ext64& b);
  friend Ext64 operator/(const Ext64& a, const Ext64& b);

  // Rounded to a double, nearest, ties to even, subnormals included. A
  // magnitude too large for a double stops with "Overflow".
  double toDouble() const;
  // True when toDouble() would not overflow.
  bool fitsDouble() const;
  // The magnitude rounded to a whole number, nearest, ties to even (2.5 -> 2,
  // 3.5 -> 4); below 1/2 it is 0. Requires exponent() < 0, so that the
  // result fits 64 bits.
  std::uint64_t roundedMagnitude() const;

  bool isZero() const { return significand_ == 0; }
  bool isNegative() const { return negative_; }
  // Normalized significand (top bit set) unless zero; value = significand * 2^exponent.
  std::uint64_t significand() const { return significand_; }
  int exponent() const { return exponent_; }

  friend bool operator==(const Ext64&, const Ext64&) = default;

 private:
  bool negative_ = false;
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
};

}  // namespace kova
