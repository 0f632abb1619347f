#pragma once

// FixedUint: an unsigned integer of a fixed 2048 bits in 32-bit limbs, the
// carrier of the exact decimal arithmetic (numtext/rational.h). Only 32 x 32
// -> 64-bit steps are used, so 32-bit targets run the same code. Operations
// whose exact result could exceed the width say so instead of wrapping.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kova {

class FixedUint {
 public:
  static constexpr std::size_t kLimbs = 64;
  static constexpr int kBits = 32 * static_cast<int>(kLimbs);

  constexpr FixedUint() = default;
  explicit FixedUint(std::uint64_t value);

  // 10^n; requires 0 <= n <= 616 (10^616 < 2^2048).
  static FixedUint powerOfTen(int n);

  // Bits 32 i to 32 i + 31; requires i < kLimbs.
  std::uint32_t limb(std::size_t i) const { return limbs_[i]; }
  bool isZero() const;
  bool isEven() const { return (limbs_[0] & 1u) == 0; }
  // The number of bits up to the highest set one; 0 for zero.
  int bitLength() const;
  // The value when it is below 2^64.
  std::optional<std::uint64_t> toUint64() const;
  // The decimal digits, without leading zeros ("0" for zero).
  std::string decimalDigits() const;

  friend std::strong_ordering operator<=>(const FixedUint& a, const FixedUint& b);
  friend bool operator==(const FixedUint& a, const FixedUint& b) = default;

  // a + b, a * b and a << bits exactly; nothing when the result needs more
  // than kBits bits.
  friend std::optional<FixedUint> checkedAdd(const FixedUint& a, const FixedUint& b);
  friend std::optional<FixedUint> checkedMultiply(const FixedUint& a, const FixedUint& b);
  friend std::optional<FixedUint> checkedShiftLeft(const FixedUint& a, int bits);
  // a - b; requires a >= b.
  friend FixedUint subtract(const FixedUint& a, const FixedUint& b);
  // floor(a / 2^bits).
  friend FixedUint shiftRight(const FixedUint& a, int bits);

  struct Division;
  // floor(a / b) and a mod b; requires b != 0.
  friend Division divide(const FixedUint& a, const FixedUint& b);
  // The greatest common divisor; gcd(0, b) is b.
  friend FixedUint greatestCommonDivisor(FixedUint a, FixedUint b);

 private:
  bool bit(int index) const { return ((limbs_[index / 32] >> (index % 32)) & 1u) != 0; }
  void setBit(int index) { limbs_[index / 32] |= std::uint32_t{1} << (index % 32); }
  int trailingZeros() const;  // requires a non-zero value
  // Divides in place by a small divisor and returns the remainder; requires d != 0.
  std::uint32_t divideSmall(std::uint32_t d);

  std::array<std::uint32_t, kLimbs> limbs_{};  // least significant first
};

struct FixedUint::Division {
  FixedUint quotient;
  FixedUint remainder;
};

}  // namespace kova
