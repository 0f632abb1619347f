// The program on terminals as users open them: 80x24, and terminals that
// take 24-bit colour, checked cell by cell in libvterm.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "argument_script.h"
#include "e2e_fixture.h"
#include "support/vterm_colours.h"

namespace kova::e2e {
namespace {

using test::CellColour;
using test::VtermColours;

// The size at the end is that of the terminal in use, so this text matches only in a session of 24
// rows and 80 columns.
constexpr const char* kNotice =
    "kova4 needs a terminal of at least 80 columns and 25 rows; this one has 80 x 24.";

class Terminals : public EndToEndFixture {
 protected:
  // Starts the program with arguments and waits for the main screen. The script from
  // argumentScript takes the place of the binary and carries the arguments. An existing unit is
  // kept, so its byte and open counts carry on across calls.
  PtySession& startMainWith(const std::vector<std::string>& args, SessionOptions options) {
    writeSetup(kExampleSetupFile);
    session_.reset();
    if (!unit_) unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT);
    options.binary = argumentScript(directory_, KOVA_E2E_BINARY, args);
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    // EXPECT rather than ASSERT, since ASSERT can only return from a void function; after a
    // failure the caller still gets its session and runs on.
    EXPECT_TRUE(mainScreenShown()) << screen().dump();
    return *session_;
  }

  // The program's output so far on a terminal of 80x25, colours as held.
  std::unique_ptr<VtermColours> colours() const {
    auto term = std::make_unique<VtermColours>(25, 80);
    term->feed(session_->output());
    return term;
  }
};

// False for a palette colour even where it would look the same: the cell must hold 24-bit values.
bool isRgb(const CellColour& c, int red, int green, int blue) {
  return c.rgb && c.red == red && c.green == green && c.blue == blue;
}

TEST_F(Terminals, TwentyFourRowsShowTheMainScreen) {
  SessionOptions options;
  options.rows = 24;
  PtySession& session = startMain(options);
  // Rows and columns count from 1, and the third number is the length of the text read.
  EXPECT_EQ(screen().text(2, 8, 67),
            "FEI FE-5650A/FE-5680A Rubidium Signal Generator               KOVA4");
  EXPECT_EQ(screen().text(5, 50, 25), "Connect Generator to COM1");
  EXPECT_EQ(screen().dump().find("needs a terminal"), std::string::npos);
  enter("10000000\r", "F=32F0AA49");
  EXPECT_EQ(screen().text(20, 27, 10), " 10000000 ");  // a sign position first
  ASSERT_TRUE(unit_->waitBytes(11));
  EXPECT_EQ(unit_->received(), "F=32F0AA49\r");
  // A line feed on row 24 would scroll the title away; none may have been pushed off while the
  // screen was drawn and an entry made.
  EXPECT_EQ(screen().linesScrolledOff(), 0);
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(Terminals, TwentyFourRowsShowTheNoticeWhileTheLabelLineIsOn) {
  SessionOptions options;
  options.rows = 24;
  PtySession& session = startMain(options);
  session.type(kF1);
  ASSERT_TRUE(session.waitFor([&] { return screenHas("HELP INFORMATION"); })) << screen().dump();
  session.type("\x14");  // Ctrl-T at the prompt: the label line on row 25
  ASSERT_TRUE(session.waitFor([&] { return screenHas(kNotice); })) << screen().dump();
  // The same key takes the label line off again, and the help page has to come back in place of
  // the notice.
  session.type("\x14");
  ASSERT_TRUE(session.waitFor([&] { return screenHas("HELP INFORMATION"); })) << screen().dump();
  EXPECT_FALSE(screenHas(kNotice));
  // Four Enters leave the help. The short pump after each one lets the program take it and draw
  // before the next is typed.
  for (int page = 0; page < 4; ++page) {
    session.type("\r");
    session.pump(50);
  }
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(Terminals, TrueColourShowsTheVgaColours) {
  // Both values have to switch 24-bit colour on; each gets a program run of its own.
  for (const char* value : {"COLORTERM=truecolor", "COLORTERM=24bit"}) {
    SCOPED_TRACE(value);
    SessionOptions options;
    options.environment.push_back(value);
    PtySession& session = startMainWith({}, options);
    const std::unique_ptr<VtermColours> shown = colours();
    const VtermColours& term = *shown;
    struct Expected {
      int row, column;
      int red, green, blue;  // the foreground
    };
    const Expected cells[] = {
        {2, 8, 0xFF, 0xFF, 0x55},    // title: yellow
        {5, 50, 0x00, 0xAA, 0x00},   // setup block: green
        {12, 10, 0xFF, 0xFF, 0x55},  // legend: yellow
        {19, 8, 0xAA, 0xAA, 0xAA},   // boxes: light grey
    };
    for (const Expected& e : cells) {
      const test::ColouredCell cell = term.cell(e.row, e.column);
      EXPECT_TRUE(isRgb(cell.foreground, e.red, e.green, e.blue)) << e.row << "," << e.column;
      EXPECT_TRUE(isRgb(cell.background, 0, 0, 0)) << e.row << "," << e.column;
    }
    // All 2000 cells must have black set as a 24-bit value, including those without text, or a
    // terminal with another default background would show through. ASSERT stops at the first bad
    // cell instead of reporting each one.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_TRUE(isRgb(term.cell(row, column).background, 0, 0, 0)) << row << "," << column;
      }
    }
    session.type(kEsc);
    EXPECT_EQ(session.waitExit(), 0);
    restart();
  }
}

TEST_F(Terminals, PaletteOrNoTrueColourUsesTheTerminalsColours) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* colorterm;  // null: not set
  };
  // The first case shows that --palette wins over a terminal that offers 24-bit colour; the other
  // two show that a missing or different value leaves it off.
  const Case cases[] = {
      {"--palette", {"--palette"}, "COLORTERM=truecolor"},
      {"no COLORTERM", {}, nullptr},
      {"COLORTERM without 24-bit", {}, "COLORTERM=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionOptions options;
    if (c.colorterm != nullptr) options.environment.push_back(c.colorterm);
    PtySession& session = startMainWith(c.args, options);
    // A 24-bit colour is set by 38;2;r;g;b or 48;2;r;g;b, so output without ";2;" held no such
    // sequence.
    EXPECT_EQ(session.output().find(";2;"), std::string::npos);
    const std::unique_ptr<VtermColours> shown = colours();
    const VtermColours& term = *shown;
    // PC colours have red as bit 4 and blue as bit 1, ANSI colours the reverse. PC 14 is 8 + 4 + 2
    // (bright, red, green), which becomes 8 + 1 + 2 = 11. Green is 2 in both orders.
    EXPECT_EQ(term.cell(2, 8).foreground.index, 11);  // PC 14: the bright yellow
    EXPECT_EQ(term.cell(5, 50).foreground.index, 2);
    EXPECT_EQ(term.cell(19, 8).foreground.index, 7);
    EXPECT_EQ(term.cell(19, 8).background.index, 0);
    // A cell in the corner, away from the drawn text, must be free of 24-bit colour too.
    EXPECT_FALSE(term.cell(1, 1).background.rgb);
    session.type(kEsc);
    EXPECT_EQ(session.waitExit(), 0);
    restart();
  }
}

}  // namespace
}  // namespace kova::e2e
