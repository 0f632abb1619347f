// What the operator sees and the unit receives, end to end: the help pages
// and their pause, breaks, the entry echo, function keys at odd moments,
// repeated help visits, port choice and loss, terminal size and locale.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;

// Drives the real program through a pseudo-terminal session and checks it from both ends: the
// cells of an emulated screen on one side, the bytes and open and close counts of a fake serial
// unit on the other. A test starts the program with startMain or start, types keys or sends a
// signal through session_, waits for the text that must follow, and then reads cells, unit_ or the
// exit status. Waiting has to come before reading, because the program draws from its own process.
// Tests that loop over cases call restart() before each start. Rows and columns count from 1.
constexpr const char* kPrompt = "Press ENTER to continue";

// PC text colours as the terminal's palette shows them: the PC's bright
// colours are the terminal's 8-15.
constexpr int kGreen = 2;
constexpr int kGrey = 7;
// The PC counts blue 1, green 2, red 4, while the terminal counts red 1, green 2, blue 4; both add
// 8 for bright. PC 14 is 8+4+2, so it becomes 8+1+2 = 11 here. Green, grey and white have the same
// number in both.
constexpr int kYellow = 11;  // PC 14
constexpr int kWhite = 15;   // PC 15

// The row that identifies each help page.
struct PageMark {
  // Counted from 1, as in the screen's own calls. The text is compared from column 1, so its
  // leading blanks are part of the mark.
  int row;
  const char* text;
};
// Indexed by page number minus one. The marks must stay different from each other: all four stand
// on row 2, so only the text tells the pages apart.
constexpr PageMark kPageMarks[4] = {
    {2, "       HELP INFORMATION FOR FEI FE-5650A/FE-5680A CONTROLLER"},
    {2, "     First line:     1 or 2     (number of COM Port to use)"},
    {2, " Save the file and then run KOVA4.EXE."},
    {2, " You can quit the program by simply pressing 'ESC'."},
};

// Builds a whole three-line setup file around the port line. The lines end in CR LF because the
// program does not take a bare LF as a line end.
std::string setupWithPort(const std::string& port) {
  return port + "\r\n8388608.0\r\n2ABB4D86\r\n";
}

// n must not be negative: the cast would turn it into a huge length and the string constructor
// would throw.
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

class Behaviour : public EndToEndFixture {
 protected:
  bool pageShown(int page) {
    // Pages run from 1 to 4. Two waits are needed: the mark tells which page is up, the prompt in
    // row 21 that its pause is there. A page whose prompt has moved down after a refused entry
    // does not count as shown.
    const PageMark& mark = kPageMarks[page - 1];
    return session_->waitForText(mark.row, 1, mark.text) && session_->waitForText(21, 1, kPrompt);
  }

  // F1 from the main screen; waits for the first page's pause.
  void openHelp() {
    session_->type(kF1);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // and may report further failures that follow from this one.
    ASSERT_TRUE(pageShown(1)) << screen().dump();
  }

  // Enter at each pause from page `from` on, then waits for the main screen.
  void leaveHelp(int from = 1) {
    // A caller that has already answered some pauses passes the page now showing: leaveHelp(2)
    // after Enter on page 1, leaveHelp(4) when only the last is left.
    for (int page = from; page <= 4; ++page) {
      ASSERT_TRUE(pageShown(page)) << "page " << page << "\n" << screen().dump();
      session_->type("\r");
    }
    ASSERT_TRUE(mainScreenShown()) << screen().dump();
  }

  // Types an entry and waits until the hex box shows `hexBox`.
  void enter(const std::string& keys, const std::string& hexBox) {
    // The keys must include the closing "\r", since the hex box is filled only when the entry is
    // sent. Expected words follow from the setup file's pair, 8388608.0 and 2ABB4D86, about
    // 85.4633 per Hz: 1 gives 85 = 55 hex, 500 gives 42731.65, rounded to 42732 = A6EC.
    session_->type(keys);
    EXPECT_TRUE(session_->waitForText(20, 43, hexBox)) << keys << "\n" << screen().dump();
  }

  void expectCursorAt(int row, int column) {
    EXPECT_EQ(screen().cursorRow(), row) << screen().dump();
    EXPECT_EQ(screen().cursorColumn(), column) << screen().dump();
  }

  int openFds() {
    // Counts the entries Linux lists for the program's process. The descriptor that reads the
    // directory belongs to the test, so it does not add to the count.
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(session_->pid()) + "/fd")) {
      ++count;
    }
    return count;
  }
};

// ---------------------------------------------------------------------------
// Help pages

// What the terminal shows of each page beyond the row that tells it: one
// cell in each colour the page uses. The texts themselves are compared cell
// by cell in the help pages' own test.
struct ColouredCell {
  int row;
  int column;
  int colour;
};

// Indexed by page number minus one, like the marks. On page 2 the cells on both sides of each edge
// of the highlight are listed, so a highlight shifted by one column fails.
const std::vector<ColouredCell> kPageColours[4] = {
    {{2, 8, kYellow}, {6, 2, kWhite}, {15, 2, kWhite}},
    // Row 9 shows the unit's word highlighted: columns 28-35.
    {{2, 6, kWhite}, {9, 27, kWhite}, {9, 28, kYellow}, {9, 35, kYellow}, {9, 36, kWhite}},
    {{2, 2, kWhite}, {19, 2, kWhite}},
    {{2, 2, kWhite}, {15, 2, kYellow}},
};

// The last written row of page 1, which a pause must leave alone.
constexpr int kPageOneLastRow = 19;
// 26 characters with the leading blank, which is the width the tests read back.
constexpr const char* kPageOneLastText = " KOVA.SET file as follows:";

// Reads the screen as it is and waits for nothing, so the caller must already have seen the page
// and its pause.
void expectHelpPage(const VtScreen& s, int page) {
  SCOPED_TRACE("page " + std::to_string(page));
  const PageMark& mark = kPageMarks[page - 1];
  EXPECT_EQ(s.text(mark.row, 1, static_cast<int>(std::strlen(mark.text))), mark.text);
  for (const ColouredCell& c : kPageColours[page - 1]) {
    EXPECT_EQ(s.foreground(c.row, c.column), c.colour) << "row " << c.row << " column " << c.column;
    EXPECT_EQ(s.background(c.row, c.column), 0) << "row " << c.row << " column " << c.column;
  }
  // The prompt is 23 characters long, which leaves 57 blanks in an 80-column row and puts the
  // cursor in column 24.
  EXPECT_EQ(s.rowText(21), kPrompt + blanks(80 - 23));
  for (int column = 1; column <= 23; ++column) EXPECT_EQ(s.foreground(21, column), kGreen);
  EXPECT_TRUE(s.cursorVisible()) << "the pause shows the cursor";
  EXPECT_EQ(s.cursorRow(), 21);
  EXPECT_EQ(s.cursorColumn(), 24);
}

TEST_F(Behaviour, HelpPagesShowTheirColoursAndPause) {
  startMain();
  openHelp();
  for (int page = 1; page <= 4; ++page) {
    ASSERT_TRUE(pageShown(page)) << screen().dump();
    session_->pump(50);  // the page is drawn whole before its pause
    expectHelpPage(screen(), page);
    session_->type("\r");
  }
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_FALSE(screen().cursorVisible()) << "hidden again on the main screen";
}

TEST_F(Behaviour, TextTypedAtAPauseIsGreenAndDropped) {
  startMain();
  openHelp();
  session_->type("12ab");
  ASSERT_TRUE(session_->waitForText(21, 24, "12ab")) << screen().dump();
  for (int column = 24; column <= 27; ++column) EXPECT_EQ(screen().foreground(21, column), kGreen);
  // Typing starts in column 24, right after the prompt, so four characters leave the cursor in
  // column 28.
  expectCursorAt(21, 28);
  EXPECT_EQ(screen().text(kPageOneLastRow, 1, 26), kPageOneLastText) << "the page stays";
  session_->type("\r");
  leaveHelp(2);
  EXPECT_EQ(screen().text(20, 10, 14), blanks(14));
  // Gives a stray send 100 ms to arrive; without the wait, an empty buffer would prove little.
  session_->pump(100);
  EXPECT_EQ(unit_->received(), "") << "pause text never reaches the entry";
}

TEST_F(Behaviour, EscAtAPauseErasesTheTypedTextAndStays) {
  startMain();
  openHelp();
  session_->type("xyz");
  ASSERT_TRUE(session_->waitForText(21, 24, "xyz"));
  session_->type(kEsc);
  // The 57 blanks after the prompt cover the rest of the row, so a leftover of "xyz" would fail.
  // The prompt alone would match even before Esc was handled.
  ASSERT_TRUE(session_->waitForText(21, 1, kPrompt + blanks(57))) << screen().dump();
  session_->pump(100);
  EXPECT_FALSE(session_->exited());
  expectCursorAt(21, 24);
  EXPECT_TRUE(session_->waitForText(kPageMarks[0].row, 1, kPageMarks[0].text)) << "still page 1";
  session_->type("\r");
  leaveHelp(2);
}

TEST_F(Behaviour, CommaAtAPauseAsksToRedoFromStart) {
  startMain();
  openHelp();
  session_->type("1,2\r");
  // The refusal takes row 22, so the prompt comes again in row 23. Row 21 keeps the refused text:
  // 23 + 3 characters and 54 blanks fill the 80 columns.
  ASSERT_TRUE(session_->waitForText(23, 1, kPrompt)) << screen().dump();
  EXPECT_EQ(screen().rowText(21), "Press ENTER to continue1,2" + blanks(54));
  EXPECT_EQ(screen().rowText(22), "Redo from start" + blanks(65));
  expectCursorAt(23, 24);
  EXPECT_TRUE(screen().cursorVisible());

  // A second refusal reaches row 24: the page scrolls up by one for the prompt.
  session_->type("3,4\r");
  ASSERT_TRUE(session_->waitForText(23, 1, "Redo from start")) << screen().dump();
  ASSERT_TRUE(session_->waitForText(24, 1, kPrompt + blanks(57))) << screen().dump();
  // Before the scroll the second entry stood in row 23 and its refusal in row 24. Moving up by one
  // puts the first entry in row 20, the second in row 22, and the page's last line in row 18.
  EXPECT_EQ(screen().text(20, 1, 26), "Press ENTER to continue1,2");
  EXPECT_EQ(screen().text(22, 1, 26), "Press ENTER to continue3,4");
  EXPECT_EQ(screen().text(kPageOneLastRow - 1, 1, 26), kPageOneLastText);
  expectCursorAt(24, 24);

  // The comma between double quotes is one field: accepted.
  session_->type("\"5,6\"\r");
  leaveHelp(2);
}

void expectLabelLine(const VtScreen& s) {
  std::string expected;
  // Ten labels of eight columns fill the 80-column row: 1 stands in column 1, 2 in column 9, and
  // 10 in column 73. The padding shrinks by one for the two-digit label.
  for (int k = 1; k <= 10; ++k) {
    const std::string number = std::to_string(k);
    expected += number + blanks(8 - static_cast<int>(number.size()));
  }
  EXPECT_EQ(s.rowText(25), expected) << s.dump();
}

TEST_F(Behaviour, CtrlTShowsTheLabelLineUntilTheMainScreen) {
  startMain();
  openHelp();
  session_->type("\x14");
  // Column 73 is 9 * 8 + 1, where the last label begins.
  ASSERT_TRUE(session_->waitForText(25, 73, "10")) << screen().dump();
  expectLabelLine(screen());
  for (int page = 1; page <= 3; ++page) {
    session_->type("\r");
    ASSERT_TRUE(pageShown(page + 1)) << screen().dump();
    session_->pump(50);
    SCOPED_TRACE("page " + std::to_string(page + 1));
    expectLabelLine(screen());
  }
  session_->type("\r");
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_EQ(screen().rowText(25), blanks(80)) << "the redraw switches it off";
}

struct PauseBreak {
  const char* name;
  bool bySignal;  // Ctrl-Break (SIGINT) rather than the Ctrl-C key
};

TEST_F(Behaviour, BreakAtAPauseEndsAfterTheTypedText) {
  const PauseBreak cases[] = {{"Ctrl-C", false}, {"Ctrl-Break", true}};
  for (const PauseBreak& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    startMain();
    openHelp();
    session_->type("ab");
    ASSERT_TRUE(session_->waitForText(21, 24, "ab"));
    if (c.bySignal) {
      // The signal goes to the process directly, while the other case sends byte 3 through the
      // terminal as a key. Both must end in the same screen.
      session_->signal(SIGINT);
    } else {
      session_->type("\x03");
    }
    ASSERT_TRUE(session_->waitForText(22, 1, kKeyPrompt)) << screen().dump();
    // "*Break*" starts where the cursor stood after "ab": 23 + 2 + 7 characters, then 48 blanks to
    // column 80.
    EXPECT_EQ(screen().rowText(21), "Press ENTER to continueab*Break*" + blanks(48));
    EXPECT_EQ(unit_->closes(), unit_->opens()) << "the link is closed before the prompt";
    expectPromptThenExitZero();
    EXPECT_EQ(screen().text(2, 1, 20), "       HELP INFORMAT") << "no redraw";
  }
}

// ---------------------------------------------------------------------------
// Ctrl-Break in the entry loop

TEST_F(Behaviour, CtrlBreakWhileTypingEndsAtTheNextSend) {
  startMain();
  session_->type("500");
  ASSERT_TRUE(session_->waitForText(20, 10, "500"));
  session_->signal(SIGINT);
  // Time enough for a break acted on too early to show, either as an exit or as text on the
  // screen.
  session_->pump(200);
  EXPECT_FALSE(session_->exited());
  EXPECT_FALSE(screenHas("*Break*")) << "nothing shows until the send";
  session_->type("\r");
  // The break text follows the hex word without a gap, as the check comes after the boxes are
  // written and before the first byte goes out.
  ASSERT_TRUE(session_->waitForText(20, 43, "F=0000A6EC*Break*")) << screen().dump();
  EXPECT_EQ(screen().text(20, 27, 5), " 500 ") << "the boxes are written first";
  EXPECT_TRUE(session_->waitForText(21, 1, kKeyPrompt)) << screen().dump();
  expectPromptThenExitZero();
  EXPECT_EQ(unit_->received(), "") << "no byte of the command reaches the unit";
}

TEST_F(Behaviour, RejectedEntryLeavesTheBreakPending) {
  startMain();
  session_->type("21000001");
  ASSERT_TRUE(session_->waitForText(20, 10, "21000001"));
  session_->signal(SIGINT);
  // Lets the signal arrive before Enter, so that the rejected entry really is handled with a break
  // pending.
  session_->pump(50);
  enter("\r", "F=BAD VALUE!");
  session_->pump(200);
  EXPECT_FALSE(session_->exited());
  EXPECT_FALSE(screenHas("*Break*")) << "a rejected entry sends nothing, so no check";
  // The first accepted entry after the signal is the one that takes the break: its word, 55 hex
  // for 1, is shown but never sent.
  enter("1\r", "F=00000055*Break*");
  expectPromptThenExitZero();
  EXPECT_EQ(unit_->received(), "");
}

// ---------------------------------------------------------------------------
// The entry echo

TEST_F(Behaviour, EntryEchoRunsOverTheBoxBordersAndWraps) {
  startMain();
  std::string keys;
  // Running through the alphabet lets a cell's letter tell its place: the 16th key, index 15, is
  // 'p'.
  for (int i = 0; i < 75; ++i) keys += static_cast<char>('a' + i % 26);
  session_->type(keys);
  // Columns 10-80 of row 20 hold 71 characters, so the last four of the 75 wrap to columns 1-4 of
  // row 21.
  ASSERT_TRUE(session_->waitForText(21, 1, keys.substr(71))) << screen().dump();
  EXPECT_EQ(screen().text(20, 10, 71), keys.substr(0, 71)) << "columns 10-80";
  EXPECT_EQ(screen().text(20, 25, 1), "p") << "the 16th on the border";
  EXPECT_EQ(screen().foreground(20, 25), kGrey);
  EXPECT_EQ(screen().text(21, 5, 4), "   └") << "the echo ends in column 4; the border stays";
  session_->type("\r");
  ASSERT_TRUE(session_->waitForText(20, 43, "F=00000000")) << screen().dump();
  // A command is 11 bytes: "F=", eight hex digits and a CR. The letters count as the value 0.
  ASSERT_TRUE(unit_->waitBytes(11));
  // The next entry blanks only columns 10-23; the damage stays until a redraw.
  EXPECT_EQ(screen().text(20, 10, 16), blanks(14) + "op") << screen().dump();
  openHelp();
  leaveHelp();
  // The help visit redraws the main screen and so mends the borders. The 55 cells from column 8
  // put them in columns 8, 25, 41 and 62.
  EXPECT_EQ(screen().text(20, 8, 55), "│" + blanks(16) + "│" + blanks(15) + "│" + blanks(20) + "│");
}

struct EchoCase {
  const char* name;
  const char* keys;
  const char* shown;  // from column 10, as UTF-8
};

TEST_F(Behaviour, EchoOfControlAndExtendedKeys) {
  // An extended key shows the character whose code is its scan code: 72 is 'H', 75 'K', 83 'S'.
  // Tab columns are 1, 9, 17, 25 and so on: after "1" in column 10, six blanks lead to column 17;
  // after 15 digits the cursor is already in column 25, so eight blanks bring x to column 33.
  // "3\x08" and "4" are separate literals because a hex escape would swallow the 4 as another
  // digit.
  const EchoCase cases[] = {
      {"Backspace (DEL) shows code 8's glyph, erases nothing", "12\x7f", "12◘"},
      {"Backspace (BS)",
       "3\x08"
       "4",
       "3◘4"},
      {"Up echoes its code 72", "1\x1b[A", "1H"},
      {"Left and Del echo 75 and 83", "\x1b[D\x1b[3~", "KS"},
      {"Tab blanks to the next tab column", "1\t2", "1      2"},
      {"Tab at a tab column writes 8 spaces, over the border", "123456789012345\tx",
       "123456789012345        x"},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    startMain();
    session_->type(c.keys);
    const std::string shown = c.shown;
    ASSERT_TRUE(session_->waitForText(20, 10, shown)) << screen().dump();
    session_->pump(50);
    EXPECT_EQ(screen().bells(), 0);
  }
}

TEST_F(Behaviour, F2WhileTypingEndsAndLeavesTheCursorShown) {
  startMain();
  session_->type("123");
  ASSERT_TRUE(session_->waitForText(20, 10, "123"));
  session_->pump(50);
  EXPECT_FALSE(screen().cursorVisible()) << "hidden on the main screen while typing";
  session_->type(kF2);
  // waitExit gives the raw wait status, so it has to be taken apart before the exit code can be
  // compared.
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(screen().text(20, 10, 3), "123") << "the screen is left as it was";
  EXPECT_TRUE(screen().cursorVisible()) << "shown again at the end";
  expectCursorAt(20, 13);
  EXPECT_EQ(unit_->received(), "");
}

// ---------------------------------------------------------------------------
// F1 at odd moments, many help visits

// Keys are sorted when the program first takes them in, which is before the
// F1 trap is switched on: an F1 already waiting then is an ordinary extended
// key (NUL and code 59, echoed as ';').
TEST_F(Behaviour, F1TypedBeforeStartIsAnOrdinaryKey) {
  writeSetup(kExampleSetupFile);
  SessionOptions options;
  // Hands F1 to the session before the program starts taking keys, which typing after start()
  // could not promise.
  options.typeAhead = kF1;
  start(options);
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_TRUE(session_->waitForText(20, 10, ";")) << screen().dump();
  enter("\r", "F=00000000");
  EXPECT_TRUE(unit_->waitBytes(11));
  EXPECT_EQ(unit_->received(), "F=00000000\r");
  openHelp();  // from now on F1 is trapped
  leaveHelp();
}

TEST_F(Behaviour, KeysTypedAheadAtAPauseArriveAtTheNextPauses) {
  startMain();
  openHelp();
  // The first Enter leaves page 1, "42" and its Enter are used up by page 2's pause, and "7" waits
  // at page 3 without an Enter.
  session_->type("\r42\r7");
  ASSERT_TRUE(pageShown(3)) << screen().dump();
  EXPECT_TRUE(session_->waitForText(21, 24, "7")) << screen().dump();
  session_->type("\r");
  leaveHelp(4);
  EXPECT_EQ(screen().text(20, 10, 14), blanks(14));
  session_->pump(100);
  EXPECT_EQ(unit_->received(), "") << "nothing typed at a pause reaches the entry";
}

TEST_F(Behaviour, FiftyHelpVisitsLeaveTheProgramAsItWas) {
  startMain();
  session_->pump(100);
  // The baselines are taken after a short settling time, because the start itself opens the port.
  // Only the differences across the visits are checked.
  const int fdsBefore = openFds();
  const int opensBefore = unit_->opens();
  const int closesBefore = unit_->closes();
  constexpr int kVisits = 50;
  for (int visit = 0; visit < kVisits; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit + 1));
    openHelp();
    session_->type("\r\r\r\r");
    ASSERT_TRUE(mainScreenShown()) << screen().dump();
  }
  session_->pump(100);
  EXPECT_EQ(unit_->opens(), opensBefore + kVisits) << "the port is reopened at each visit";
  EXPECT_EQ(unit_->closes(), closesBefore + kVisits) << "and closed before";
  EXPECT_EQ(openFds(), fdsBefore);
  // An exact match of all bytes received shows two things: the link opened last works, and none of
  // the 50 visits sent anything.
  enter("8388608\r", "F=2ABB4D86");
  EXPECT_TRUE(unit_->waitBytes(11));
  EXPECT_EQ(unit_->received(), "F=2ABB4D86\r");
}

// ---------------------------------------------------------------------------
// Ports

TEST_F(Behaviour, PortTwoWithOnlyOnePortIsUnavailable) {
  writeSetup(setupWithPort("2"));
  start();
  ASSERT_TRUE(session_->waitFor([&] { return screenHas(kKeyPrompt); })) << screen().dump();
  EXPECT_EQ(screen().text(5, 50, 25), "Connect Generator to COM2");
  EXPECT_EQ(screen().text(9, 50, 11), "Step Size: ");
  const std::string report = reportLine("Device unavailable");
  EXPECT_EQ(screen().text(10, 1, static_cast<int>(report.size())), report) << screen().dump();
  EXPECT_EQ(screen().text(12, 1, 31), kKeyPrompt);
  EXPECT_EQ(screen().rowText(13), blanks(80)) << "no legend drawn";
  expectPromptThenExitZero();
  // The one port that exists must not be opened in place of the missing COM2.
  EXPECT_EQ(unit_->opens(), 0);
}

struct PortChoice {
  const char* portText;
  std::size_t receiving;  // index in the FakeUnit's port list
  std::size_t silent;
};

TEST_F(Behaviour, WithTwoPortsTheBuiltInOneIsCom1) {
  // The indexes follow the list given to start(): ttyUSB0 is 0 and ttyS0 is 1. Although the USB
  // port is listed first, port 1 must reach index 1.
  const PortChoice cases[] = {{"1", 1, 0}, {"2", 0, 1}};
  for (const PortChoice& c : cases) {
    SCOPED_TRACE(std::string("port ") + c.portText);
    restart();
    writeSetup(setupWithPort(c.portText));
    start({}, {"ttyUSB0", "ttyS0"});
    ASSERT_TRUE(mainScreenShown()) << screen().dump();
    enter("10000000\r", "F=32F0AA49");
    EXPECT_TRUE(unit_->waitBytes(11, 5000, c.receiving));
    session_->pump(50);
    EXPECT_EQ(unit_->received(c.receiving), "F=32F0AA49\r");
    EXPECT_EQ(unit_->received(c.silent), "");
    EXPECT_EQ(unit_->opens(c.silent), 0);
  }
}

TEST_F(Behaviour, UnpluggedUnitGivesDeviceUnavailable) {
  startMain();
  enter("1\r", "F=00000055");
  // The first command has to be in before the unit is unplugged; otherwise the loss could hit that
  // send instead of the second.
  ASSERT_TRUE(unit_->waitBytes(11));
  unit_->unplug();
  session_->type("2\r");
  ASSERT_TRUE(session_->waitFor([&] { return screenHas(reportLine("Device unavailable")); }))
      << screen().dump();
  expectPromptThenExitZero();
}

// A port that takes nothing (its line held, as by a hung adapter) ends the
// program after 2 s with "Device timeout" and the hint, instead of a frozen
// screen; Ctrl-Break ends the wait at once; a line held for less is no stop.
TEST_F(Behaviour, APortThatTakesNothingForTwoSecondsIsADeviceTimeout) {
  using Clock = std::chrono::steady_clock;
  startMain();
  unit_->holdLine(true);
  // Taken before the keys are typed, so the measured time contains the whole wait and cannot fall
  // below the 2 s by a late start of the clock.
  const Clock::time_point entered = Clock::now();
  session_->type("10000000\r");
  ASSERT_TRUE(session_->waitFor([&] { return screenHas(reportLine("Device timeout")); }, 8000))
      << screen().dump();
  EXPECT_EQ(screen().text(20, 43, 10), "F=32F0AA49") << "the boxes are written first";
  EXPECT_GE(Clock::now() - entered, std::chrono::milliseconds(2000));
  // Only output after this point is searched, so text from the screen phase cannot satisfy the
  // checks on the closing message.
  const std::size_t beforeKey = session_->output().size();
  expectPromptThenExitZero();
  session_->pump(50);
  const std::string after = session_->output().substr(beforeKey);
  EXPECT_NE(after.find("kova4: COM1 (" + std::string(KOVA_E2E_ROOT) +
                       "/dev/ttyUSB0) took no byte for 2 s: an adapter that hangs, or a port its "
                       "driver holds back; unplug the adapter and plug it in again, or try "
                       "another port (kova4 --list-ports lists the ports).\r\n"),
            std::string::npos)
      << after;
  // The sequence shows the cursor again. A message written before it would go to the full screen
  // the program is about to leave.
  EXPECT_GT(after.find("kova4: "), after.find("\x1b[?25h")) << "after the terminal is back";
  unit_->holdLine(false);
  EXPECT_FALSE(unit_->waitBytes(1, 300))
      << "what the port held was thrown away: " << unit_->received();

  // The result boxes reach the terminal once the send is over; the break
  // ends the wait long before the limit.
  restart();
  startMain();
  unit_->holdLine(true);
  session_->type("10000000\r");
  session_->pump(300);
  const Clock::time_point pressed = Clock::now();
  session_->signal(SIGINT);
  ASSERT_TRUE(session_->waitFor([&] { return screenHas("F=32F0AA49*Break*"); })) << screen().dump();
  // At the signal about 300 ms of the 2 s have passed, so the timeout itself would come some 1700
  // ms later. An end within 1500 ms must be due to the break.
  EXPECT_LT(Clock::now() - pressed, std::chrono::milliseconds(1500));
  expectPromptThenExitZero();
  unit_->holdLine(false);

  restart();
  startMain();
  unit_->holdLine(true);
  session_->type("10000000\r");
  // Held for 500 ms, well under the 2 s limit: the command must then arrive whole and once.
  session_->pump(500);
  unit_->holdLine(false);
  ASSERT_TRUE(unit_->waitBytes(11));
  EXPECT_EQ(unit_->received(), "F=32F0AA49\r");
  enter("1\r", "F=00000055");
  // The count runs on from the start: two commands of 11 bytes.
  ASSERT_TRUE(unit_->waitBytes(22));
  EXPECT_FALSE(screenHas("Device timeout"));
  session_->type(kEsc);
  EXPECT_EQ(session_->waitExit(), 0);
}

// ---------------------------------------------------------------------------
// Terminal size and locale

TEST_F(Behaviour, LargerTerminalShowsTheScreenAtTheTopLeft) {
  SessionOptions options;
  options.rows = 30;
  options.columns = 100;
  startMain(options);
  EXPECT_EQ(screen().text(2, 8, 67),
            "FEI FE-5650A/FE-5680A Rubidium Signal Generator               KOVA4");
  EXPECT_EQ(screen().text(19, 8, 1), "┌");
  EXPECT_EQ(screen().text(21, 62, 1), "┘");
  for (int row = 1; row <= 30; ++row) {
    // Columns 81-100, to the right of the program's 80; the next loop covers the rows below its
    // 25.
    EXPECT_EQ(screen().text(row, 81, 20), blanks(20)) << "row " << row;
  }
  for (int row = 26; row <= 30; ++row)
    EXPECT_EQ(screen().rowText(row), blanks(100)) << "row " << row;
  enter("10000000\r", "F=32F0AA49");
  EXPECT_TRUE(unit_->waitBytes(11));
}

TEST_F(Behaviour, AsciiLocaleDrawsBoxesWithAsciiShapes) {
  SessionOptions options;
  // The list names TERM and PATH as well as the locale, so the case does not lean on the session's
  // default environment.
  options.environment = {"TERM=xterm-256color", "LANG=C", "LC_ALL=C", "PATH=/usr/bin:/bin"};
  writeSetup(kExampleSetupFile);
  start(options);
  // Waits for the lower left corner, then compares the box cell by cell. Its widths, 16, 15 and 20
  // between the borders, are the same as with line-drawing characters.
  ASSERT_TRUE(session_->waitForText(21, 8, "+")) << screen().dump();
  EXPECT_EQ(screen().text(19, 8, 55), "+" + std::string(16, '-') + "+" + std::string(15, '-') +
                                          "+" + std::string(20, '-') + "+");
  EXPECT_EQ(screen().text(20, 8, 55), "|" + blanks(16) + "|" + blanks(15) + "|" + blanks(20) + "|");
  EXPECT_EQ(screen().text(21, 8, 55), "+" + std::string(16, '-') + "+" + std::string(15, '-') +
                                          "+" + std::string(20, '-') + "+");
  EXPECT_EQ(screen().text(2, 8, 3), "FEI");
  enter("10000000\r", "F=32F0AA49");
}

}  // namespace
}  // namespace kova::e2e
