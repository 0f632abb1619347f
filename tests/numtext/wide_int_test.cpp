// The 128-bit steps: the portable forms checked against the big-integer
// oracle on every host, and against the compiler's 128-bit type where there
// is one.

#include "numtext/wide_int.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/big_uint.h"

namespace kova {
namespace {

using test::BigUint;

// Rebuilds high * 2^64 + low as a big integer, so that results can be compared without any 128-bit
// type.
BigUint wide(Uint128 value) {
  return BigUint(value.high).shiftedLeft(64) + BigUint(value.low);
}

// Operands at the carries between the 32-bit halves, plus random ones.
std::vector<std::uint64_t> operands() {
  // The fixed seed gives the same list on each call, so a failure can be repeated. The random
  // shift of 0 to 63 bits varies the operand widths; unshifted values would nearly all be close to
  // 64 bits wide.
  std::vector<std::uint64_t> values = {0,
                                       1,
                                       2,
                                       0xFFFFFFFFu,
                                       0x100000000u,
                                       0x1FFFFFFFFu,
                                       0x8000000000000000u,
                                       0x8000000000000001u,
                                       0xFFFFFFFF00000000u,
                                       0xFFFFFFFFFFFFFFFEu,
                                       0xFFFFFFFFFFFFFFFFu};
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 300; ++i) values.push_back(random() >> (random() % 64));
  return values;
}

TEST(WideInt, PortableProductIsExact) {
  for (const std::uint64_t a : operands()) {
    // Squaring the all-ones value gives the largest product, high 2^64 - 2 and low 1.
    for (const std::uint64_t b : {a, a ^ 0x5555555555555555u, ~a, std::uint64_t{10}}) {
      const Uint128 product = multiplyWidePortable(a, b);
      ASSERT_EQ(wide(product), BigUint(a) * BigUint(b)) << a << " * " << b;
      ASSERT_EQ(product, multiplyWide(a, b));
    }
  }
}

TEST(WideInt, PortableQuotientAndRemainderAreExact) {
  const std::vector<std::uint64_t> values = operands();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Only a zero is changed, to 1, so even divisors stay even.
    const std::uint64_t d = values[i] | (values[i] == 0 ? 1u : 0u);
    // With high below d the quotient fits in 64 bits: the dividend is at most d * 2^64 - 1.
    const std::uint64_t high = values[(i * 7 + 3) % values.size()] % d;  // below d
    for (const std::uint64_t low :
         {std::uint64_t{0}, ~std::uint64_t{0}, values[(i * 13) % values.size()]}) {
      const Uint128 n{high, low};
      const WideQuotient division = divideWidePortable(n, d);
      // The identity below holds for wrong pairs too, such as 7 / 2 = 2 remainder 3; this bound
      // leaves just one correct answer.
      ASSERT_LT(division.remainder, d);
      ASSERT_EQ(BigUint(division.quotient) * BigUint(d) + BigUint(division.remainder), wide(n))
          << high << ":" << low << " / " << d;
      const WideQuotient native = divideWide(n, d);
      ASSERT_EQ(native.quotient, division.quotient);
      ASSERT_EQ(native.remainder, division.remainder);
    }
  }
}

}  // namespace
}  // namespace kova
