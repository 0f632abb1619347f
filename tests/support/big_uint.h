#pragma once

// A slow, exact oracle for the arithmetic tests: unsigned big integers in
// 32-bit limbs, dyadic values m * 2^e built on them, and the test whether a
// candidate is the value nearest to an exact quotient, ties to even. It shares
// no code with the arithmetic under test.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

namespace kova::test {

class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t value) {
    limbs_ = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    trim();
  }

  static BigUint powerOfTen(int n) {
    BigUint result(1);
    for (int i = 0; i < n; ++i) result = result * BigUint(10);
    return result;
  }

  bool isZero() const { return limbs_.empty(); }

  BigUint shiftedLeft(int bits) const {
    if (isZero()) return *this;
    BigUint result;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    result.limbs_.assign(whole, 0);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : limbs_) {
      const std::uint64_t wide = (static_cast<std::uint64_t>(limb) << part) | carry;
      result.limbs_.push_back(static_cast<std::uint32_t>(wide));
      carry = part == 0 ? 0 : static_cast<std::uint32_t>(wide >> 32);
    }
    result.limbs_.push_back(carry);
    result.trim();
    return result;
  }

  friend BigUint operator+(const BigUint& a, const BigUint& b) {
    BigUint result;
    const std::size_t size = std::max(a.limbs_.size(), b.limbs_.size());
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t sum = carry + a.limb(i) + b.limb(i);
      result.limbs_.push_back(static_cast<std::uint32_t>(sum));
      carry = sum >> 32;
    }
    result.limbs_.push_back(static_cast<std::uint32_t>(carry));
    result.trim();
    return result;
  }

  friend BigUint operator*(const BigUint& a, const BigUint& b) {
    BigUint result;
    result.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        const std::uint64_t t =
            static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + result.limbs_[i + j] + carry;
        result.limbs_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      result.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    result.trim();
    return result;
  }

  friend std::strong_ordering operator<=>(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
  }
  friend bool operator==(const BigUint& a, const BigUint& b) = default;

 private:
  std::uint64_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first
};

// m * 2^e.
struct Dyadic {
  BigUint m;
  int e = 0;
};

// An exact positive value a / b * 2^t.
struct Exact {
  BigUint a;
  BigUint b{1};
  int t = 0;
};

inline std::strong_ordering compare(const Exact& v, const Dyadic& d) {
  const int k = std::min(v.t, d.e);
  return v.a.shiftedLeft(v.t - k) <=> (d.m * v.b).shiftedLeft(d.e - k);
}

// (x + y) / 2.
inline Dyadic midpoint(const Dyadic& x, const Dyadic& y) {
  const int k = std::min(x.e, y.e);
  return Dyadic{x.m.shiftedLeft(x.e - k) + y.m.shiftedLeft(y.e - k), k - 1};
}

// Whether `candidate` is the value nearest to `v` among `below`, `candidate`
// and `above` (its neighbours in the format; nullopt where there is none),
// a tie going to the candidate only when `candidateEven`.
inline bool isNearest(const Exact& v, const Dyadic& candidate, const std::optional<Dyadic>& below,
                      const std::optional<Dyadic>& above, bool candidateEven) {
  if (below) {
    const auto order = compare(v, midpoint(*below, candidate));
    if (order < 0 || (order == 0 && !candidateEven)) return false;
  }
  if (above) {
    const auto order = compare(v, midpoint(candidate, *above));
    if (order > 0 || (order == 0 && !candidateEven)) return false;
  }
  return true;
}

// The same for a 64-bit significand (bit 63 set) times 2^e: its neighbours
// step by one unit, across a power of two into the next binade.
inline bool isNearest64(const Exact& v, std::uint64_t significand, int e) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  const Dyadic below = significand == kTop ? Dyadic{BigUint(~std::uint64_t{0}), e - 1}
                                           : Dyadic{BigUint(significand - 1), e};
  const Dyadic above = significand == ~std::uint64_t{0} ? Dyadic{BigUint(kTop), e + 1}
                                                        : Dyadic{BigUint(significand + 1), e};
  return (significand & kTop) != 0 &&
         isNearest(v, Dyadic{BigUint(significand), e}, below, above, (significand & 1u) == 0);
}

}  // namespace kova::test
