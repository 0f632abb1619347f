// Fuzz target for reading numbers from text. Properties:
// - textToNumber and textToInt32 of any bytes either return or stop with
//   "Overflow" or "Type mismatch"; any other stop, a crash or a non-finite
//   value aborts.
// - A decimal integer in the 32-bit range, written with blanks, leading zeros
//   and a final CR as an entry may hold them, reads back exactly, and so does
//   its "&H" form (signed, with the "&" mark).
// - The display forms of any value read accept it, and their digits read back
//   to within the 16-digit rounding.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "stop/fatal_stop.h"
#include "numtext/decimal_digits.h"
#include "numtext/hex.h"
#include "numtext/list_format.h"
#include "numtext/scan.h"
#include "numtext/template_format.h"

namespace {

using kova::ErrorCode;
using kova::FatalStop;

[[noreturn]] void fail() {
  std::abort();
}

// Runs `action`; a stop other than the two the scan may raise aborts. True
// when the action returned.
template <typename Action>
bool returnsOrScanStop(Action action) {
  try {
    action();
    return true;
  } catch (const FatalStop& stop) {
    if (stop.isBreak()) fail();
    if (stop.code() != ErrorCode::kOverflow && stop.code() != ErrorCode::kTypeMismatch) fail();
    return false;
  }
}

void checkDigits(double value) {
  const kova::DecimalDigits d = kova::DecimalDigits::of(value);
  if (d.digits.empty() || d.digits.size() > 16) fail();
  if (value != 0 && (d.digits.front() == '0' || d.digits.back() == '0')) fail();
  if (d.digits.find_first_not_of("0123456789") != std::string::npos) fail();
  (void)kova::formatTemplate("##.######## Hz", value);

  // The list form reads back ("D" is an exponent letter) to the same value
  // within half a unit of its 16th digit.
  const std::string list = kova::formatListItem(value);
  double back = 0;
  if (!returnsOrScanStop([&] { back = kova::textToNumber(list); })) return;
  if (std::fabs(back - value) > std::fabs(value) * 1e-15) fail();
}

// An int32 from the first bytes, and an entry text for it from the rest.
void checkIntegerRoundTrip(const std::uint8_t* data, std::size_t size) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4 && i < size; ++i) bits = bits << 8 | data[i];
  const auto value = static_cast<std::int32_t>(bits);
  const std::string digits = std::to_string(value);
  std::string entry(size > 4 ? data[4] % 3 : 0, '0');  // leading zeros (after any sign below)
  std::string text;
  std::size_t next = 5;
  for (const char c : digits) {
    if (c == '-') {
      text += '-';
      continue;
    }
    text += entry;
    entry.clear();
    text += c;
    if (next < size && data[next++] % 4 == 0) text += " \t\n"[data[next - 1] % 3];
  }
  text += '\r';
  std::int32_t read = 0;
  try {
    read = kova::textToInt32(text);
  } catch (const FatalStop&) {
    fail();
  }
  if (read != value) fail();
  // With the "&" mark the pattern reads as 32 bits; a negative value is
  // written as "-" and its magnitude, which stays a plain integer.
  const std::string hex = value < 0
                              ? "&H-" + kova::hexDigits(static_cast<std::int32_t>(0u - bits)) + "&"
                              : "&H" + kova::hexDigits(value) + "&";
  if (kova::textToNumber(hex) != static_cast<double>(value)) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  if (returnsOrScanStop([&] { value = kova::textToNumber(text); })) {
    if (!std::isfinite(value)) fail();
    checkDigits(value);
  }
  returnsOrScanStop([&] { (void)kova::textToInt32(text); });
  const kova::ScanResult scan = [&] {
    kova::ScanResult result;
    returnsOrScanStop([&] { result = kova::scanNumber(text); });
    return result;
  }();
  if (scan.stop > size) fail();
  checkIntegerRoundTrip(data, size);
  return 0;
}
