/*
 * Builds two fixed help pages as constant lists of steps and hands them out in reading order.
 * Small constexpr builders make the steps, so the tables read like a script: set a colour, clear,
 * write rows, pause. Both pages fill exactly twenty rows between the clear and the pause, with
 * trailing empty rows as padding, so text added to a page has to take the place of padding.
 * Nothing is drawn or allocated here.
 */
#include "console/trim_help_text.h"

namespace kova::trim_help_text {

namespace {

using help_text::HelpOp;
using help_text::HelpStep;

// clang-format off
constexpr HelpStep clear() { return {HelpOp::kClear}; }
constexpr HelpStep colour(int n) { return {HelpOp::kColour, n}; }
// The 0 only fills the number slot that colour() uses. The step holds a view, not a copy, so the
// text has to outlive it; the pages pass string literals, which do.
constexpr HelpStep row(std::string_view text) { return {HelpOp::kRow, 0, text}; }
// A blank line is still a row step with empty text, so it counts towards the twenty rows.
constexpr HelpStep empty() { return row(""); }
constexpr HelpStep pause() { return {HelpOp::kPause}; }
// clang-format on

// Page 1: the keys and what the figures are.
constexpr HelpStep kPage1[] = {
    colour(14),
    clear(),
    empty(),  // row 1
    row("       HELP FOR THE OFFSET TRIM OF THE 10 MHz FE-5680A (BINARY PROTOCOL)"),
    empty(),
    colour(15),
    row(" The figures at the top left are what the unit READ BACK after each change,"),
    row(" never the value asked for: counts of its offset register, the same as 8 hex"),
    row(" digits, parts per 10^12 (ppt) of the output, and hertz at the nominal output."),
    empty(),
    row(" Up and Down move the offset by one step, PgUp and PgDn by ten. F7 and F8"),
    row(" choose a smaller or larger step: 1, 10, 100 or 1000 counts. Each change goes"),
    row(" to the unit's RAM and is read back; keys pressed while the unit answers add"),
    row(" up, and the sum goes out as one change."),
    empty(),
    row(" Or type a value and press Enter: a count (-190), or a number with Hz, mHz,"),
    row(" ppb or ppt (1.5mHz, -0.2ppb). Type = and a measurement (=10000000.0012,"),
    row(" =-1.2e-10, =450ns/3600s) to have the corrected offset proposed; it is sent"),
    row(" only after Y. Left, Right, Home, End, Backspace and Del edit the entry."),
    empty(),  // rows 17-20
    empty(),
    empty(),
    empty(),
    colour(2),
    pause(),
};

// Page 2: storing, warm-up and lock, leaving.
constexpr HelpStep kPage2[] = {
    colour(15),
    clear(),
    empty(),  // row 1
    row(" A change in RAM lasts until power-off. F5 stores the offset in the unit's"),
    row(" EEPROM, after Y; the screen says so only when the unit was seen to take the"),
    row(" store. The EEPROM wears with writes: trim in RAM, store once at the end."),
    row(" F6 sets the offset back to the one read at start."),
    empty(),
    row(" Let the unit warm up and lock (30 minutes or more) before trimming, and give"),
    row(" the output time to settle after each change before you read the counter or"),
    row(" the phase comparison again."),
    empty(),
    row(" Changes beyond +-0.5 Hz at the nominal output are refused unless the program"),
    row(" was started with --force."),
    empty(),
    row(" ESC or F2 ends the program. When the offset in RAM is not the one stored, it"),
    row(" asks first whether to store it; ESC at that question stays in the program."),
    empty(),  // rows 16-20
    empty(),
    empty(),
    empty(),
    empty(),
    colour(2),
    pause(),
};

// The order here is the reading order. Each element takes its length from its array, so steps can
// be added to a page without keeping a count.
constexpr std::span<const HelpStep> kPages[] = {kPage1, kPage2};

}  // namespace

// The spans point at constants with static storage, so a caller may keep them for the whole run.
std::span<const std::span<const help_text::HelpStep>> pages() {
  return kPages;
}

}  // namespace kova::trim_help_text
