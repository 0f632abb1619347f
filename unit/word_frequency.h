#pragma once

// The output frequency that a frequency word gives, to 0.01 Hz, computed
// exactly with integers: no floating point takes part, so the last digit is
// the correctly rounded one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

// word × R / 2^32 in hundredths of a hertz, nearest, ties to even, for the
// reference frequency R written in hertz as the unit writes it ("50255055",
// "8388608.0000000"). Nothing (no value) when `refHzText` is not digits with
// an optional "." and more digits, or holds more than 10 integer digits or 9
// fraction digits once leading and trailing zeros are set aside.
std::optional<std::uint64_t> unitFrequencyCentihertz(std::uint32_t word,
                                                     std::string_view refHzText);

// word × refHz / refWord in hundredths of a hertz, nearest, ties to even:
// what `word` gives under the setup file's ratio. Nothing when refWord is 0
// or the result is beyond 2^63 hundredths.
std::optional<std::int64_t> setupFrequencyCentihertz(std::int32_t word, std::int32_t refHz,
                                                     std::int32_t refWord);

// "-12.34", "0.05", "10000000.00": two decimals always.
std::string centihertzText(std::int64_t centihertz);

}  // namespace kova
