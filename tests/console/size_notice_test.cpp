// The notice of a terminal too small for the screen, as a terminal shows it
// at several sizes: broken between words, within the terminal's rows, never
// scrolling it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/renderer.h"
#include "console/word_wrap.h"
#include "support/vterm_screen.h"

namespace kova {
namespace {

using test::VtermScreen;

std::string trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct NoticeCase {
  int columns;
  int rows;
  bool labelLine;  // row 25 holds something: the screen needs 25 rows
  std::vector<std::string> lines;
};

class SizeNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(SizeNotice, IsBrokenBetweenWordsWithinTheTerminal) {
  const NoticeCase& c = GetParam();
  ScreenModel model;
  model.clearScreen();
  model.writeText("text");
  if (c.labelLine) model.keyLabelsOn();
  Renderer renderer(true);
  VtermScreen term(c.rows, c.columns);
  term.feed(renderer.update(model, CursorShape::kUnderline, 0, TermSize{c.rows, c.columns}));
  std::vector<std::string> shown;
  for (int row = 1; row <= c.rows; ++row) shown.push_back(trimmed(term.rowText(row)));
  while (!shown.empty() && shown.back().empty()) shown.pop_back();
  EXPECT_EQ(shown, c.lines) << term.dump();
  EXPECT_EQ(term.linesScrolledOff(), 0);
  EXPECT_FALSE(term.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeNotice,
    ::testing::Values(
        NoticeCase{60,
                   20,
                   false,
                   {"kova4 needs a terminal of at least 80 columns and 24 rows;",
                    "this one has 60 x 20."}},
        NoticeCase{79,
                   25,
                   false,
                   {"kova4 needs a terminal of at least 80 columns and 24 rows; this one has",
                    "79 x 25."}},
        // Exactly 80 characters: the last column of the row, no wrap.
        NoticeCase{80,
                   24,
                   true,
                   {"kova4 needs a terminal of at least 80 columns and 25 rows; this one has 80 x "
                    "24."}},
        NoticeCase{40,
                   10,
                   false,
                   {"kova4 needs a terminal of at least", "80 columns and 24 rows; this one has",
                    "40 x 10."}},
        NoticeCase{20,
                   5,
                   false,
                   {"kova4 needs a", "terminal of at least", "80 columns and", "24 rows; this one",
                    "has 20 x 5."}},
        NoticeCase{30, 2, false, {"kova4 needs 80 x 24; this is", "30 x 2."}},
        NoticeCase{10, 3, false, {"80 x 24"}}, NoticeCase{5, 1, false, {"80 x"}},
        NoticeCase{1, 1, false, {"8"}}));

TEST(WrapWords, BreaksBetweenWords) {
  struct Case {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 80, {"one two three"}},
      {"10000000 Hz  F=32F0AA49", 80, {"10000000 Hz  F=32F0AA49"}},    // both spaces kept
      {"10000000 Hz  F=32F0AA49", 12, {"10000000 Hz", "F=32F0AA49"}},  // dropped at the break
      {"say \"a b c\" now", 7, {"say", "\"a b c\"", "now"}},           // a quoted span whole
      {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},                  // only a long word is cut
      {"  lead", 10, {"lead"}},
      {"a\x01"
       "b c d",
       3,
       {"a b", "c d"}},  // never broken at a kNoBreakSpace
      {"ab\x01"
       "cd",
       3,
       {"ab ", "cd"}},  // unless the word is cut
      {"a", 0, {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapWords(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace kova
