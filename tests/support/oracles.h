#pragma once

// Exact oracles the arithmetic tests hold the code against, built on BigUint
// and sharing nothing with the code under test.

#include <cstddef>
#include <cstdint>

#include "numtext/fixed_uint.h"
#include "support/big_uint.h"

namespace kova::test {

// round(n / d), ties to even, for a quotient below 2^bits: floor(n / d) by
// bisection on q d <= n, then 2n against (2q + 1) d.
inline std::uint64_t nearestQuotient(const BigUint& n, const BigUint& d, int bits) {
  std::uint64_t low = 0;
  std::uint64_t high = std::uint64_t{1} << bits;
  while (high - low > 1) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (BigUint(middle) * d <= n) {
      low = middle;
    } else {
      high = middle;
    }
  }
  const BigUint twice = n * BigUint(2);
  const BigUint half = BigUint(2 * low + 1) * d;
  return twice > half || (twice == half && low % 2 == 1) ? low + 1 : low;
}

// `value` as a BigUint, limb by limb.
inline BigUint bigOf(const FixedUint& value) {
  BigUint result;
  for (std::size_t i = FixedUint::kLimbs; i-- > 0;) {
    result = result.shiftedLeft(32) + BigUint(value.limb(i));
  }
  return result;
}

}  // namespace kova::test
