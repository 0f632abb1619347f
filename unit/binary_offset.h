#pragma once

// The offset of a 10 MHz binary unit in its own counts and in the figures a
// user thinks in: the fraction of the output (parts per trillion) and hertz
// at the nominal output. One count is `perCount` of the output frequency;
// owners measured about 6.8e-13. All of it is exact rational arithmetic on
// the decimal texts given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numtext/exact_decimal.h"
#include "numtext/rational.h"

namespace kova {

inline constexpr std::string_view kDefaultScale = "6.8e-13";  // of the output, per count
inline constexpr std::string_view kDefaultNominalHz = "10000000";
// Decimals --scale and --nominal may have once written out, so that every
// figure computed from them is written out exactly.
inline constexpr int kScaleDecimalLimit = 50;

struct OffsetScale {
  Rational perCount;   // the fraction of the output one count moves it
  Rational nominalHz;  // the output frequency the hertz figures are for
};

// The values --scale and --nominal may take: what a unit can have, with
// room on either side (a count of owners' units moves the output about
// 6.8e-13; the outputs are 10 MHz and a few others below it).
struct ScaleBounds {
  std::string_view lowest;
  std::string_view highest;
  std::string_view range;  // as messages give it
};
inline constexpr ScaleBounds kScaleBounds{"1e-16", "1e-9", "1e-16 to 1e-9 of the output per count"};
inline constexpr ScaleBounds kNominalBounds{"1", "100000000", "1 to 100000000 Hz"};

// The scale from --scale and --nominal (the defaults where absent); both
// must be decimal numbers within their bounds, of at most kScaleDecimalLimit
// decimals. Nothing, with `error` set, otherwise.
std::optional<OffsetScale> parseOffsetScale(const std::optional<std::string>& scale,
                                            const std::optional<std::string>& nominalHz,
                                            std::string& error);

// What --offset VALUE asks for: the count, and the value as it was given.
struct OffsetRequest {
  std::int32_t counts = 0;
  std::string shown;  // "-190", "1mHz", "-0.5ppb": the text without blanks
};

// The most an offset may move the output at the nominal without --force.
inline constexpr std::string_view kOffsetGuardHz = "0.5";

// VALUE is a signed count (digits only), or a decimal number followed by
// Hz, mHz, ppb or ppt (one blank allowed before the unit), converted to
// counts under `scale`, nearest, ties to even. Nothing, with `error` set,
// for any other text, a count outside the signed 32-bit range, or one that
// moves the output more than kOffsetGuardHz at the nominal unless `force`.
std::optional<OffsetRequest> parseOffsetRequest(std::string_view value, const OffsetScale& scale,
                                                bool force, std::string& error);

// The offset's figures, one NAME=value line each, for eval: offset (counts),
// offset_hex (eight digits, two's complement), offset_ppt (parts in 10^12
// of the output), offset_hz (hertz at the nominal), then nominal_hz and
// scale, which they were computed with. The decimals are exact: as many
// digits as the value has, none rounded away.
std::string offsetFigures(std::int32_t counts, const OffsetScale& scale);

}  // namespace kova
