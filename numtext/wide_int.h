#pragma once

// 64 x 64 -> 128-bit products and 128 / 64-bit quotients, the two wide steps
// of the Ext64 arithmetic. Compilers that have a 128-bit integer type use it;
// elsewhere (32-bit ARM) the portable forms below do the same work with 32-bit
// halves and a bitwise long division. Both forms are always compiled so the
// tests can hold one against the other on every host.

#include <cassert>
#include <cstdint>

namespace kova {

struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend bool operator==(const Uint128&, const Uint128&) = default;
};

struct WideQuotient {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};

// The exact product a * b.
constexpr Uint128 multiplyWidePortable(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kHalfMask = 0xFFFFFFFFu;
  const std::uint64_t aLow = a & kHalfMask;
  const std::uint64_t aHigh = a >> 32;
  const std::uint64_t bLow = b & kHalfMask;
  const std::uint64_t bHigh = b >> 32;
  // Four 32 x 32 -> 64 partial products; none of the sums below can overflow.
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kHalfMask) + (highLow & kHalfMask);
  return Uint128{highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
                 (middle << 32) | (lowLow & kHalfMask)};
}

// floor(n / d) and n mod d; requires n.high < d, so the quotient fits 64 bits.
constexpr WideQuotient divideWidePortable(Uint128 n, std::uint64_t d) {
  assert(n.high < d);
  // Restoring division, one quotient bit per step. The partial remainder is
  // below d before each shift, so after it (65 bits with `carry`) it is below
  // 2d and one subtraction brings it back under d.
  std::uint64_t remainder = n.high;
  std::uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | ((n.low >> bit) & 1u);
    quotient <<= 1;
    if (carry || remainder >= d) {
      remainder -= d;  // wraps to the true difference when `carry` is set
      quotient |= 1u;
    }
  }
  return WideQuotient{quotient, remainder};
}

#if defined(__SIZEOF_INT128__)
#define KOVA_HAVE_INT128 1

__extension__ typedef unsigned __int128 NativeUint128;

constexpr Uint128 multiplyWide(std::uint64_t a, std::uint64_t b) {
  const NativeUint128 product = static_cast<NativeUint128>(a) * b;
  return Uint128{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

constexpr WideQuotient divideWide(Uint128 n, std::uint64_t d) {
  assert(n.high < d);
  const NativeUint128 wide = (static_cast<NativeUint128>(n.high) << 64) | n.low;
  return WideQuotient{static_cast<std::uint64_t>(wide / d), static_cast<std::uint64_t>(wide % d)};
}

#else

constexpr Uint128 multiplyWide(std::uint64_t a, std::uint64_t b) {
  return multiplyWidePortable(a, b);
}

constexpr WideQuotient divideWide(Uint128 n, std::uint64_t d) {
  return divideWidePortable(n, d);
}

#endif

}  // namespace kova
