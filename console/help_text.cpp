/*
 * Builds the help screens as constant tables of steps, which a caller replays from first to last;
 * nothing here writes to the screen. Small constexpr helpers each make one step, the page arrays
 * string those steps together, and an outer array puts the pages in reading order for the two
 * accessors at the end. Order within a page matters, because a colour stays in force until the
 * next colour step. Each page writes twenty rows after its clear, blank ones included, so the
 * pause prompt comes as the twenty-first; a row added in one place has to be taken out in another
 * to keep that layout.
 */
#include "console/help_text.h"

#include <cassert>

namespace kova::help_text {

namespace {

// clang-format off
constexpr HelpStep clear() { return {HelpOp::kClear}; }
// Fills only the first two members of HelpStep, so the text stays an empty view. The step prints
// nothing and ends no row, which lets it stand between two pieces: on page 2 colour(14) before
// piece("2ABB4D86") and colour(15) after it highlight just those eight characters.
constexpr HelpStep colour(int n) { return {HelpOp::kColour, n}; }
// The 0 only fills the colour member, so that the third initialiser reaches the text. The view
// does not own its characters, so pass string literals, which last as long as the tables do. A run
// of pieces needs a row step after it to end the line.
constexpr HelpStep piece(std::string_view text) { return {HelpOp::kPiece, 0, text}; }
// Also closes a line begun by pieces: on page 2 row("00000000") completes row 9 after two pieces.
constexpr HelpStep row(std::string_view text) { return {HelpOp::kRow, 0, text}; }
// Gives a blank line only at the start of a row; straight after a piece it would just end that
// piece's row.
constexpr HelpStep empty() { return row(""); }
// Carries no text, since the prompt is the same on every page. It appears in the colour set last,
// so colour(2) has to come earlier in the page.
constexpr HelpStep pause() { return {HelpOp::kPause}; }
// clang-format on

// Page 1: what the program is for, the unit's modifications, installation.
constexpr HelpStep kPage1[] = {
    clear(),
    colour(14),
    empty(),  // row 1
    row("       HELP INFORMATION FOR FEI FE-5650A/FE-5680A CONTROLLER"),
    empty(),
    row("       Written for the FE-5650A/FE-5680A user community"),
    empty(),
    colour(15),
    row(" This application is used to set the operating frequency for the Frequency"),  // row 6
    row(" Electronics Inc FE-5650A or FE-5680A Rubidium DDS Synthesizer."),
    empty(),
    row(" For this application to operate correctly, you need to have made the serial"),
    row(" communications (and preferably additional) modifications suggested by"),
    row(" experienced owners of these units. For more information, see:"),  // row 11
    row("           the modification notes kept with your unit's service documents"),
    row("           the FE-5650A/FE-5680A technical notes in your reference archive"),
    empty(),
    row(" Connect the serial cable to COM1: or COM2: on your PC."),  // row 15
    empty(),
    row(" Install the program (this program) in a folder of your choice, placing the"),
    row(" setup file KOVA.SET in the same location. Use a text editor to alter the"),
    row(" KOVA.SET file as follows:"),
    empty(),  // row 20
    colour(2),
    pause(),
};

// Page 2: the setup file and where its word comes from.
constexpr HelpStep kPage2[] = {
    colour(15),
    clear(),
    empty(),  // row 1
    row("     First line:     1 or 2     (number of COM Port to use)"),
    row("     Second line:    8388608.0  (default frequency of YOUR FEI Standard in Hz)"),
    row("     Third line:     2ABB4D86   (YOUR 'F' value for the default frequency)"),
    empty(),
    row(" To find the 'F' value, first use a terminal program and the 'S' command"),  // row 6
    row(" to determine the value. The unit will respond something like this:"),
    empty(),
    colour(15),  // row 9 in three pieces, the word highlighted
    piece("     R=50255057.204640Hz F="),
    colour(14),
    piece("2ABB4D86"),
    colour(15),
    row("00000000"),
    empty(),  // row 10
    row(" It is the first eight characters after 'F=' that are of interest (the"),
    row(" characters that are highlighted). YOUR actual characters may be different."),
    empty(),
    row(" If your default frequency is not 8388608Hz, both 2nd and 3rd line numbers"),  // row 14
    row(" will be different. Just use the values you have. You should specify frequency"),
    row(" in Hz to two decimal places at least, and use full 8 character hex resolution!"),
    empty(),  // rows 17-20
    empty(),
    empty(),
    empty(),
    colour(2),
    pause(),
};

// Page 3: running the program, the screen, entering frequencies.
constexpr HelpStep kPage3[] = {
    colour(15),
    clear(),
    empty(),  // row 1
    row(" Save the file and then run KOVA4.EXE. You can make a shortcut to it if you"),
    row(" wish. The program will operate in a DOS box from most operating systems,"),
    row("and will also operate on an HP200LX Palmtop."),
    empty(),
    row(" The information at the top right of the screen shows the setup information."),  // row 6
    row(" In the middle at the bottom are three boxes. At the left, you enter the"),
    row(" frequency you want; in the second the frequency sent to the generator is"),
    row(" confirmed, and in the final box the HEX command sent is shown. If you"),
    row(" enter a wrong value, the second and third boxes remain empty."),
    empty(),  // row 11
    row(" You simply type in the carrier frequency you want in Hz, with no commas."),
    row(" You can enter up to two decimal places, which will be recognised correctly,"),
    row(" since the generator has a resolution of about 0.01Hz. You can enter a direct"),
    row(" DDS synthesizer command in hex by adding '#' before 8 hex characters."),
    empty(),  // row 16
    row(" The operating range of these units (correctly modified) is about 1kHz to"),
    row(" 15MHz, but the nominal +9dBm output level drops off at both ends of the"),
    row(" frequency range."),
    empty(),  // row 20
    colour(2),
    pause(),
};

// Page 4: quitting, help, calibration, sign-off.
constexpr HelpStep kPage4[] = {
    colour(15),
    clear(),
    empty(),  // row 1
    row(" You can quit the program by simply pressing 'ESC'. To access this help"),
    row(" information, press 'F1'. There is no lower frequency limit, so you can"),
    row(" effectively stop the generator by entering a frequency of zero (0)."),
    empty(),
    row(" If your unit is in need of calibration, this program will still operate"),  // row 6
    row(" accurately, provided you enter the MEASURED frequency instead of '8388608'"),
    row(" in the KOVA.SET setup file. "),
    empty(),  // rows 9-13
    empty(),
    empty(),
    empty(),
    empty(),
    colour(14),
    empty(),  // row 14
    row(" Good luck, and enjoy your rubidium frequency standard!"),
    empty(),
    colour(2),
    empty(),  // rows 17-20
    empty(),
    empty(),
    empty(),
    pause(),
};

// The spans point into the page arrays above, which have static storage, so they stay valid for
// the whole run. The explicit size makes a surplus page a compile error, but with too few
// initialisers the remaining entries would be empty spans, pages without a single step.
constexpr std::span<const HelpStep> kPages[kPageCount] = {kPage1, kPage2, kPage3, kPage4};

}  // namespace

// Returns a view of the page's steps, not a copy.
std::span<const HelpStep> page(int number) {
  // Pages count from 1, so 0 is out of range. The check vanishes when NDEBUG is defined, so
  // callers have to keep to the range themselves.
  assert(number >= 1 && number <= kPageCount);
  // Page 1 is kPages[0] and page 4 is kPages[3].
  return kPages[number - 1];
}

// The array converts to a span of kPageCount entries, so a loop over the result follows a change
// in the number of pages by itself.
std::span<const std::span<const HelpStep>> pages() { return kPages; }

}  // namespace kova::help_text
