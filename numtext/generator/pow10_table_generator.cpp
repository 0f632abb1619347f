// Prints numtext/pow10_table.h: every constant computed from the exact power
// of ten in big-integer arithmetic and rounded once to a 64-bit significand,
// nearest, ties to even.
//
//   pow10_table_generator                the header on standard output
//   pow10_table_generator --output FILE  the header written to FILE
//   pow10_table_generator --check FILE   exit status 1 when FILE differs
//
// It shares no code with the library, so the check compares the committed
// table with an independent computation.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An unsigned integer in 32-bit limbs, lowest first, without leading zero limbs.
class BigUint {
 public:
  explicit BigUint(std::uint32_t value) {
    if (value != 0) limbs_.push_back(value);
  }

  static BigUint powerOfTen(int n) {
    BigUint power(1);
    for (int i = 0; i < n; ++i) power.multiplyBy(10);
    return power;
  }

  void multiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  int bitLength() const {
    if (limbs_.empty()) return 0;
    int top = 32;
    while ((limbs_.back() >> (top - 1)) == 0) --top;
    return static_cast<int>(limbs_.size() - 1) * 32 + top;
  }

  bool bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
  }

  bool anyBitBelow(int index) const {
    for (int i = 0; i < index; ++i) {
      if (bit(i)) return true;
    }
    return false;
  }

  // Bits [from, from + 64) as a 64-bit number.
  std::uint64_t bits64(int from) const {
    std::uint64_t value = 0;
    for (int i = 63; i >= 0; --i) value = (value << 1) | (from + i >= 0 && bit(from + i) ? 1 : 0);
    return value;
  }

  void shiftLeftOne() {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next = limb >> 31;
      limb = (limb << 1) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }

  void setLowestBit() {
    if (limbs_.empty()) limbs_.push_back(0);
    limbs_.front() |= 1u;
  }

  friend bool operator>=(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() > b.limbs_.size();
    return !std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                         b.limbs_.rend());
  }

  void subtract(const BigUint& other) {  // requires *this >= other
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  bool isZero() const { return limbs_.empty(); }

 private:
  std::vector<std::uint32_t> limbs_;
};

struct Constant {
  std::uint64_t significand;
  int exponent;
};

// Rounds `kept` up when the dropped part is above half, or exactly half with
// `kept` odd; a carry out of 64 bits becomes 2^63 at the next exponent.
Constant rounded(std::uint64_t kept, int exponent, bool half, bool sticky) {
  if (half && (sticky || (kept & 1u) != 0)) {
    ++kept;
    if (kept == 0) {
      kept = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {kept, exponent};
}

// 10^n as significand * 2^exponent, the significand normalized.
Constant power(int n) {
  const BigUint exact = BigUint::powerOfTen(n);
  const int drop = exact.bitLength() - 64;
  if (drop <= 0) return {exact.bits64(0) << -drop, drop};
  return rounded(exact.bits64(drop), drop, exact.bit(drop - 1), exact.anyBitBelow(drop - 1));
}

// 10^-n the same way: the first 64 bits of 2^k / 10^n by long division, the
// remainder deciding the rounding.
Constant reciprocal(int n) {
  const BigUint divisor = BigUint::powerOfTen(n);
  // 2^(L-1) < 10^n < 2^L, so 2^(L+63) / 10^n lies in (2^63, 2^64).
  const int k = divisor.bitLength() + 63;
  BigUint remainder(0);
  std::uint64_t quotient = 0;
  for (int i = k; i >= 0; --i) {
    remainder.shiftLeftOne();
    if (i == k) remainder.setLowestBit();
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder.subtract(divisor);
      quotient |= 1u;
    }
  }
  // Half way when 2 * remainder == divisor; above when greater.
  BigUint twice = remainder;
  twice.shiftLeftOne();
  const bool half = twice >= divisor;
  BigUint excess = twice;
  if (half) excess.subtract(divisor);
  return rounded(quotient, -k, half, half && !excess.isZero());
}

constexpr int kLevels = 3;  // j: the base-8 digit position
constexpr int kDigits = 7;  // k: the non-zero base-8 digit

constexpr std::string_view kPreamble = R"(#pragma once

// The constants of decimal scaling: 10^(k * 8^j) and 10^-(k * 8^j) for
// k = 1..7 and j = 0..2, each the 64-bit-significand value nearest to the
// exact power (ties to even), as significand * 2^exponent with the
// significand normalized. Powers up to 10^27 are exact; the others, and
// every reciprocal, are rounded.
//
// Generated by numtext/generator/pow10_table_generator.cpp; a test checks
// that this file is what it prints.

#include <array>
#include <cstdint>

namespace kova {

struct Pow10Constant {
  std::uint64_t significand;
  int exponent;
};

inline constexpr int kPow10Levels = 3;  // j: the base-8 digit position
inline constexpr int kPow10Digits = 7;  // k: the non-zero base-8 digit

using Pow10Table = std::array<std::array<Pow10Constant, kPow10Digits>, kPow10Levels>;
)";

// One table: a block of seven rows per level, the comments of a block aligned.
void printTable(std::ostream& out, std::string_view name, bool reciprocals) {
  out << "\n// [j][k - 1] holds 10^" << (reciprocals ? "-" : "") << "(k * 8^j).\n";
  out << "inline constexpr Pow10Table " << name << " = {{\n";
  int powerOfEight = 1;
  for (int level = 0; level < kLevels; ++level, powerOfEight *= 8) {
    std::vector<std::string> entries;
    std::vector<std::string> comments;
    for (int digit = 1; digit <= kDigits; ++digit) {
      const int n = digit * powerOfEight;
      const Constant c = reciprocals ? reciprocal(n) : power(n);
      char entry[64];
      std::snprintf(entry, sizeof entry, "{0x%016llXULL, %d},",
                    static_cast<unsigned long long>(c.significand), c.exponent);
      entries.emplace_back(entry);
      comments.push_back("// 10^" + std::string(reciprocals ? "-" : "") + std::to_string(n));
    }
    std::size_t width = 0;
    for (const std::string& entry : entries) width = std::max(width, entry.size());
    out << "    {{\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      out << "        " << entries[i] << std::string(width - entries[i].size() + 2, ' ')
          << comments[i] << "\n";
    }
    out << "    }},\n";
  }
  out << "}};\n";
}

std::string header() {
  std::ostringstream out;
  out << kPreamble;
  printTable(out, "kPowersOfTen", false);
  printTable(out, "kReciprocalPowersOfTen", true);
  out << "\n}  // namespace kova\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = header();
  const std::string_view mode = argc == 3 ? argv[1] : "";
  if (argc == 1) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (mode == "--output") {
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    return file ? 0 : 2;
  }
  if (mode == "--check") {
    std::ifstream file(argv[2], std::ios::binary);
    const std::string committed{std::istreambuf_iterator<char>(file), {}};
    if (committed == text) return 0;
    std::fprintf(stderr, "%s is not what the generator prints; write it afresh with --output\n",
                 argv[2]);
    return 1;
  }
  std::fprintf(stderr, "usage: %s [--output FILE | --check FILE]\n", argv[0]);
  return 2;
}
