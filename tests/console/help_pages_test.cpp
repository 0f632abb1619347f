// The four help pages: every cell of each page as its pause shows it, the
// calls that make the pages, and the step boundaries between them.

#include "console/help_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/fake_boundary.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace kova {
namespace {

using test::FakeBoundary;
using test::placeText;
using test::ScriptedConsole;
using test::withoutBoundaries;

constexpr int kGreen = 2;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
constexpr std::string_view kPrompt = "Press ENTER to continue";

// One of rows 1-20 of a page: the colour current when it is written, and its
// text. The credit, the names and the references are worded by the help text
// itself: for those rows only the colour, the indent and, where one is due,
// the ending are fixed.
struct PageRow {
  int colour;
  std::string_view text;
  int chosenIndent = -1;  // 0 or more: a row of chosen wording, indented this far
  std::string_view chosenEnding = {};
};

constexpr PageRow emptyIn(int colour) {
  return PageRow{colour, ""};
}
constexpr PageRow kEmpty = emptyIn(kWhite);
constexpr PageRow chosen(int colour, int indent, std::string_view ending = {}) {
  return PageRow{colour, {}, indent, ending};
}

struct Page {
  int clearColour;  // page 1 clears in the colour it finds; the test starts in 7
  PageRow rows[20];
};

// clang-format off
const Page kPages[4] = {
    {7, {
        emptyIn(kYellow),
        {kYellow, "       HELP INFORMATION FOR FEI FE-5650A/FE-5680A CONTROLLER"},
        emptyIn(kYellow),
        chosen(kYellow, 7),
        emptyIn(kYellow),
        {kWhite, " This application is used to set the operating frequency for the Frequency"},
        {kWhite, " Electronics Inc FE-5650A or FE-5680A Rubidium DDS Synthesizer."},
        kEmpty,
        {kWhite, " For this application to operate correctly, you need to have made the serial"},
        {kWhite, " communications (and preferably additional) modifications suggested by"},
        chosen(kWhite, 1, "For more information, see:"),
        chosen(kWhite, 11),
        chosen(kWhite, 11),
        kEmpty,
        {kWhite, " Connect the serial cable to COM1: or COM2: on your PC."},
        kEmpty,
        {kWhite, " Install the program (this program) in a folder of your choice, placing the"},
        {kWhite, " setup file KOVA.SET in the same location. Use a text editor to alter the"},
        {kWhite, " KOVA.SET file as follows:"},
        kEmpty,
    }},
    {kWhite, {
        kEmpty,
        {kWhite, "     First line:     1 or 2     (number of COM Port to use)"},
        {kWhite, "     Second line:    8388608.0  (default frequency of YOUR FEI Standard in Hz)"},
        {kWhite, "     Third line:     2ABB4D86   (YOUR 'F' value for the default frequency)"},
        kEmpty,
        {kWhite, " To find the 'F' value, first use a terminal program and the 'S' command"},
        {kWhite, " to determine the value. The unit will respond something like this:"},
        kEmpty,
        {kWhite, "     R=50255057.204640Hz F=2ABB4D8600000000"},  // columns 28-35 in yellow
        kEmpty,
        {kWhite, " It is the first eight characters after 'F=' that are of interest (the"},
        {kWhite, " characters that are highlighted). YOUR actual characters may be different."},
        kEmpty,
        {kWhite, " If your default frequency is not 8388608Hz, both 2nd and 3rd line numbers"},
        {kWhite, " will be different. Just use the values you have. You should specify frequency"},
        {kWhite, " in Hz to two decimal places at least, and use full 8 character hex resolution!"},
        kEmpty, kEmpty, kEmpty, kEmpty,
    }},
    {kWhite, {
        kEmpty,
        {kWhite, " Save the file and then run KOVA4.EXE. You can make a shortcut to it if you"},
        {kWhite, " wish. The program will operate in a DOS box from most operating systems,"},
        {kWhite, "and will also operate on an HP200LX Palmtop."},
        kEmpty,
        {kWhite, " The information at the top right of the screen shows the setup information."},
        {kWhite, " In the middle at the bottom are three boxes. At the left, you enter the"},
        {kWhite, " frequency you want; in the second the frequency sent to the generator is"},
        {kWhite, " confirmed, and in the final box the HEX command sent is shown. If you"},
        {kWhite, " enter a wrong value, the second and third boxes remain empty."},
        kEmpty,
        {kWhite, " You simply type in the carrier frequency you want in Hz, with no commas."},
        {kWhite, " You can enter up to two decimal places, which will be recognised correctly,"},
        {kWhite, " since the generator has a resolution of about 0.01Hz. You can enter a direct"},
        {kWhite, " DDS synthesizer command in hex by adding '#' before 8 hex characters."},
        kEmpty,
        {kWhite, " The operating range of these units (correctly modified) is about 1kHz to"},
        {kWhite, " 15MHz, but the nominal +9dBm output level drops off at both ends of the"},
        {kWhite, " frequency range."},
        kEmpty,
    }},
    {kWhite, {
        kEmpty,
        {kWhite, " You can quit the program by simply pressing 'ESC'. To access this help"},
        {kWhite, " information, press 'F1'. There is no lower frequency limit, so you can"},
        {kWhite, " effectively stop the generator by entering a frequency of zero (0)."},
        kEmpty,
        {kWhite, " If your unit is in need of calibration, this program will still operate"},
        {kWhite, " accurately, provided you enter the MEASURED frequency instead of '8388608'"},
        {kWhite, " in the KOVA.SET setup file. "},
        kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
        emptyIn(kYellow), chosen(kYellow, 1), emptyIn(kYellow),
        emptyIn(kGreen), emptyIn(kGreen), emptyIn(kGreen), emptyIn(kGreen),
    }},
};
// clang-format on

// Page 2, row 9: the word the unit answers with, highlighted.
constexpr int kHighlightRow = 9;
constexpr int kHighlightFirst = 28;
constexpr int kHighlightLast = 35;

// The text a row of chosen wording shows, once its fixed parts are as due.
std::string chosenText(const ScreenModel& shown, int row, const PageRow& expected) {
  std::string text = test::rowText(shown, row);
  text.erase(text.find_last_not_of(' ') + 1);
  const auto indent = static_cast<std::size_t>(expected.chosenIndent);
  EXPECT_GT(text.size(), indent) << "row " << row << " has words";
  EXPECT_EQ(text.find_first_not_of(' '), indent) << "row " << row << ": " << text;
  EXPECT_LT(text.size(), 80u) << "row " << row << " must not wrap";
  EXPECT_TRUE(text.ends_with(expected.chosenEnding)) << "row " << row << ": " << text;
  return text;
}

// The page as its pause shows it: rows 1-20 from the table, the prompt in
// green on row 21, every other cell blank in the colour the page cleared in.
ScreenModel expectedPage(int number, const ScreenModel& shown) {
  const Page& page = kPages[number - 1];
  ScreenModel expected;
  expected.setForeground(page.clearColour);
  expected.clearScreen();
  for (int row = 1; row <= 20; ++row) {
    const PageRow& r = page.rows[row - 1];
    const std::string text = r.chosenIndent >= 0 ? chosenText(shown, row, r) : std::string(r.text);
    placeText(expected, row, 1, text, r.colour);
  }
  if (number == 2) {
    const std::string word =
        test::rowText(expected, kHighlightRow, kHighlightFirst, kHighlightLast);
    placeText(expected, kHighlightRow, kHighlightFirst, word, kYellow);
  }
  placeText(expected, 21, 1, kPrompt, kGreen);
  return expected;
}

class HelpPagesTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
  FakeBoundary boundary{console};
  HelpPages help{console, boundary};
  const std::vector<std::string>& log = console.log();
};

TEST_F(HelpPagesTest, EveryPageCellByCellAtItsPause) {
  EXPECT_TRUE(help.showHelpPages());
  const std::vector<ScreenModel>& pauses = console.screensAtPauses();
  ASSERT_EQ(pauses.size(), 4u);
  for (int number = 1; number <= 4; ++number) {
    SCOPED_TRACE("page " + std::to_string(number));
    const ScreenModel& shown = pauses[static_cast<std::size_t>(number - 1)];
    EXPECT_TRUE(test::sameCells(shown, expectedPage(number, shown)));
    EXPECT_EQ(shown.cursorRow(), 21);
    EXPECT_EQ(shown.cursorColumn(), 24);
  }
  EXPECT_EQ(console.screen().foreground(), kWhite) << "left current after the last page";
}

// Each page: its clear, every row written as a line of its own (an empty row
// is an empty line) in the colour the table gives it, and the pause; before
// the clear only page 1 sets no colour.
TEST_F(HelpPagesTest, EachPageIsAClearTwentyLinesAndAPause) {
  EXPECT_TRUE(help.showHelpPages());
  const std::vector<std::string> calls = withoutBoundaries(log);
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& call : calls) {
    pages.back().push_back(call);
    if (call.starts_with("read ")) pages.emplace_back();
  }
  ASSERT_EQ(pages.size(), 5u);
  for (std::size_t p = 0; p < 4; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::vector<std::string>& page = pages[p];
    std::vector<std::string> beforeClear;
    for (const std::string& call : page) {
      if (call == "clear") break;
      beforeClear.push_back(call);
    }
    EXPECT_EQ(beforeClear, p == 0 ? std::vector<std::string>{} : std::vector<std::string>{"fg 15"});
    std::vector<int> lineColours;
    int colour = p == 0 ? kPages[0].clearColour : kWhite;
    for (const std::string& call : page) {
      if (call.starts_with("fg ")) colour = std::stoi(call.substr(3));
      if (call.starts_with("line ")) lineColours.push_back(colour);
      EXPECT_TRUE(call == "clear" || call.starts_with("fg ") || call.starts_with("text ") ||
                  call.starts_with("line ") || call.starts_with("read "))
          << call;
    }
    std::vector<int> rowColours;
    for (const PageRow& row : kPages[p].rows) rowColours.push_back(row.colour);
    EXPECT_EQ(lineColours, rowColours);
    EXPECT_EQ(page.back(), "read " + std::string(kPrompt));
  }
  EXPECT_EQ(pages[4], std::vector<std::string>{"fg 15"});
}

TEST_F(HelpPagesTest, BoundaryBeforeEveryStep) {
  EXPECT_TRUE(help.showHelpPages());
  EXPECT_EQ(test::callsWithoutBoundary(log), std::vector<std::size_t>{});
  EXPECT_EQ(boundary.calls(), static_cast<int>(withoutBoundaries(log).size()));
}

// F2 at any boundary ends the pages there: no further row, colour or pause.
TEST(HelpPagesBoundaries, PagesStopAtAnyBoundary) {
  test::expectEveryBoundaryStopsTheDrawing([](ScriptedConsole& console, FakeBoundary& boundary) {
    return HelpPages(console, boundary).showHelpPages();
  });
}

}  // namespace
}  // namespace kova
