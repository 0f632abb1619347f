// The command line: each option, its value forms, and the usage errors.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/option_table.h"

namespace kova {
namespace {

// An empty list stands for a start without arguments, since the program's name is not passed.
ParsedOptions parse(std::initializer_list<const char*> args) {
  const std::vector<const char*> argv(args);
  return parseOptions(argv);
}

TEST(Options, NoArgumentsIsTheFullScreenProgram) {
  const ParsedOptions parsed = parse({});
  // The checks below dereference the optional, so a refusal must end the test here.
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->mode, Mode::kScreen);
  EXPECT_FALSE(parsed.options->port);
  EXPECT_FALSE(parsed.options->setup);
  EXPECT_FALSE(parsed.options->palette);
  EXPECT_FALSE(parsed.options->simulate);
}

// Each row gives the mode and the three texts that must come out. A null port or setup means the
// option must be absent, and sendText is "" when --send was not given.
TEST(Options, ModesAndValues) {
  struct Case {
    std::initializer_list<const char*> args;
    Mode mode;
    const char* port;
    const char* setup;
    const char* sendText;
  };
  // Both value forms appear, "--port X" and "--port=X". A value with one dash, such as "-5", may
  // stand as an argument of its own; one with two, such as "--odd-name", is given after the equals
  // sign. Entries are kept unevaluated, so "70000%" passes here.
  const Case cases[] = {
      {{"--help"}, Mode::kHelp, nullptr, nullptr, ""},
      {{"-h"}, Mode::kHelp, nullptr, nullptr, ""},
      {{"--version"}, Mode::kVersion, nullptr, nullptr, ""},
      {{"--list-ports"}, Mode::kListPorts, nullptr, nullptr, ""},
      {{"--port", "/dev/serial/by-id/usb-x"},
       Mode::kScreen,
       "/dev/serial/by-id/usb-x",
       nullptr,
       ""},
      {{"--port=/tmp/p", "--setup=/tmp/K.SET"}, Mode::kScreen, "/tmp/p", "/tmp/K.SET", ""},
      {{"--setup", "a b", "--send", "10000000"}, Mode::kSend, nullptr, "a b", "10000000"},
      {{"--send=#2ABB4D86", "--save"}, Mode::kSend, nullptr, nullptr, "#2ABB4D86"},
      // Explicit zeros and negative entries are entries.
      {{"--send", "0"}, Mode::kSend, nullptr, nullptr, "0"},
      {{"--send", "#0"}, Mode::kSend, nullptr, nullptr, "#0"},
      {{"--send=-5"}, Mode::kSend, nullptr, nullptr, "-5"},
      {{"--send", "-5"}, Mode::kSend, nullptr, nullptr, "-5"},
      {{"--send", ".5"}, Mode::kSend, nullptr, nullptr, ".5"},
      {{"--send", "&H10"}, Mode::kSend, nullptr, nullptr, "&H10"},
      {{"--send", "70000%"}, Mode::kSend, nullptr, nullptr, "70000%"},  // its stop comes later
      {{"--port=--odd-name", "--status"}, Mode::kStatus, "--odd-name", nullptr, ""},
      {{"--status", "--port", "/tmp/p"}, Mode::kStatus, "/tmp/p", nullptr, ""},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    ASSERT_TRUE(parsed.options) << *c.args.begin() << ": " << parsed.error;
    EXPECT_EQ(parsed.options->mode, c.mode) << *c.args.begin();
    // The same "(none)" stands in on both sides, so absent matches null, and a value present on
    // one side only shows up as a plain mismatch.
    EXPECT_EQ(parsed.options->port.value_or("(none)"), c.port ? c.port : "(none)");
    EXPECT_EQ(parsed.options->setup.value_or("(none)"), c.setup ? c.setup : "(none)");
    EXPECT_EQ(parsed.options->sendText, c.sendText);
  }
  // The table has no column for these flags, so they are checked on their own.
  EXPECT_TRUE(parse({"--palette"}).options->palette);
  EXPECT_TRUE(parse({"--simulate"}).options->simulate);
  EXPECT_TRUE(parse({"--send", "1", "--save"}).options->save);
}

// --journal may go with --history or with the full-screen program, and --no-journal with a mode
// such as --send; the two together are refused. The table holds what --history does not accept
// beside it.
TEST(Options, TheJournalsOptions) {
  const ParsedOptions history = parse({"--history", "--port", "/dev/ttyUSB0", "--journal", "/j"});
  ASSERT_TRUE(history.options) << history.error;
  EXPECT_EQ(history.options->mode, Mode::kHistory);
  // value_or turns a missing value into "", which fails the comparison instead of dereferencing an
  // empty optional.
  EXPECT_EQ(history.options->port.value_or(""), "/dev/ttyUSB0");
  EXPECT_EQ(history.options->journal.value_or(""), "/j");
  EXPECT_TRUE(parse({"--no-journal", "--send", "1"}).options->noJournal);
  EXPECT_EQ(parse({"--journal=/j", "--simulate"}).options->journal.value_or(""), "/j");
  // Without the option the field stays empty; the parser puts no default path there.
  EXPECT_FALSE(parse({"--status"}).options->journal);

  struct Case {
    std::initializer_list<const char*> args;
    const char* error;
  };
  // "--journal=" does carry a value, an empty one, so it is answered with "needs a file" and not
  // with "needs a value". A second mode option after --history gets the general message about the
  // one before it, while --binary and --simulate answer with their own rules.
  const Case cases[] = {
      {{"--journal", "/j", "--no-journal"}, "--journal and --no-journal exclude each other"},
      {{"--journal="}, "--journal needs a file"},
      {{"--history", "--no-journal"}, "--history reads the journal: --no-journal does not go with it"},
      {{"--history", "--setup", "K"}, "--history takes only --port and --journal"},
      {{"--history", "--status"}, "option '--status' cannot go with the one before it"},
      {{"--history", "--save"},
       "--save does not go with --history: it goes with --send, --binary --offset, --binary alone "
       "or --binary --calibrate --apply"},
      {{"--history", "--binary"}, "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--history", "--simulate"}, "--simulate goes with the full-screen program or --binary alone"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    EXPECT_FALSE(parsed.options) << *c.args.begin();
    EXPECT_EQ(parsed.error, c.error);
  }
}

// Covers unknown names, stray arguments, missing or empty values, repeats and options that exclude
// each other. Each row must yield no options and exactly the text given.
TEST(Options, UsageErrors) {
  struct Case {
    std::initializer_list<const char*> args;
    const char* error;
  };
  // -h and --help count as one option: giving both is a repeat, reported in the spelling that came
  // second. Repeats are also found across the two value forms, as with "--port /tmp/a" and
  // "--port=/tmp/b". In the row with the control byte the message shows it escaped, as the four
  // characters \x01.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"KOVA.SET"}, "unexpected argument 'KOVA.SET'"},
      {{"--port"}, "option '--port' needs a value"},
      {{"--send"}, "option '--send' needs a value"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"-h", "--help"}, "option '--help' given twice"},
      {{"--help", "-h"}, "option '-h' given twice"},
      {{"-h", "--version"}, "option '--version' cannot go with the one before it"},
      {{"-v"}, "unknown option '-v'"},
      {{"--port="}, "--port needs a device"},
      {{"--setup="}, "--setup needs a file"},
      {{"--save"},
       "--save does not go with the full-screen program: it goes with --send, --binary --offset, "
       "--binary alone or --binary --calibrate --apply"},
      {{"--send", "1\r2"}, "--send takes one entry, without CR or ESC"},
      {{"--send=1\x1b"}, "--send takes one entry, without CR or ESC"},
      {{"--send", "1", "--status"}, "option '--status' cannot go with the one before it"},
      {{"--status", "--status"}, "option '--status' given twice"},
      {{"--send", "1", "--send", "2"}, "option '--send' given twice"},
      {{"--port", "/tmp/a", "--status", "--port=/tmp/b"}, "option '--port' given twice"},
      {{"--send", "1", "--save", "--save"}, "option '--save' given twice"},
      // An option where a value belongs: the value was forgotten.
      {{"--send", "--help"},
       "option '--send' needs a value, not the option '--help' (a value beginning with -- goes "
       "after '--send=')"},
      {{"--port", "--status"},
       "option '--port' needs a value, not the option '--status' (a value beginning with -- goes "
       "after '--port=')"},
      {{"--setup", "--send", "1"},
       "option '--setup' needs a value, not the option '--send' (a value beginning with -- goes "
       "after '--setup=')"},
      // An entry that finds no digit would send 0 Hz.
      {{"--send="}, "--send '' holds no digit, which would send 0 Hz (for 0 Hz give 0 or #0)"},
      {{"--send", "abc"},
       "--send 'abc' holds no digit, which would send 0 Hz (for 0 Hz give 0 or #0)"},
      {{"--send", "#\x01"},
       "--send '#\\x01' holds no digit, which would send 0 Hz (for 0 Hz give 0 or #0)"},
      {{"--list-ports", "--version"}, "option '--version' cannot go with the one before it"},
      {{"--simulate", "--port", "/tmp/p"}, "--simulate opens a port of its own, not --port"},
      // Never a real port in place of the simulated one.
      {{"--send", "1", "--simulate"}, "--simulate goes with the full-screen program or --binary alone"},
      {{"--simulate", "--status"}, "--simulate goes with the full-screen program or --binary alone"},
      {{"--list-ports", "--simulate"}, "--simulate goes with the full-screen program or --binary alone"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    EXPECT_FALSE(parsed.options) << *c.args.begin();
    EXPECT_EQ(parsed.error, c.error);
  }
}

// Texts in which the entry evaluation finds no digit, and so would send
// 0 Hz, read as it reads them: a decimal number ends at a character that
// cannot continue it, a "#" entry's hexadecimal text at its first non-digit.
TEST(Options, SendTextsWithoutADigitAreUsageErrors) {
  // A digit counts only where the number can still reach it: in "abc12" the letters end it first,
  // in "&O9" the 9 is not octal, and in "# 1" the space ends the hexadecimal text. The last text
  // is a backspace followed by "1", written as two literals because "\x081" would be read as one
  // escape.
  for (const char* text : {"", " ", "\t \t", ".", "-", "+.", "abc", "abc12", "E5", "D", "&H", "&O9",
                           "&", "#", "#G1", "# 1", "#-",
                           "\x08"
                           "1"}) {
    // The form with the equals sign lets the empty text and those starting with a dash through as
    // values. The string is named because the argument list holds only a pointer into it.
    const std::string arg = std::string("--send=") + text;
    const ParsedOptions parsed = parse({arg.c_str()});
    EXPECT_FALSE(parsed.options) << arg;
    // Only the fixed phrase is looked for, because the rest of the message quotes the text and
    // differs from row to row.
    EXPECT_NE(parsed.error.find("holds no digit"), std::string::npos)
        << arg << ": " << parsed.error;
  }
  // One digit before the number ends is enough, whatever follows: "12abc" is read as 12, "1E" as 1
  // and "#0G" as 0. Zeros count as digits, so asking for 0 Hz on purpose is accepted.
  for (const char* text :
       {"0", "#0", "-0", "0.", ".0", "1E", "12abc", " 1 ", "&H0", "#00", "#0G"}) {
    const std::string arg = std::string("--send=") + text;
    EXPECT_TRUE(parse({arg.c_str()}).options) << arg;
  }
}

// What a script writer needs from --help: every exit status, and that --save
// writes to the unit's memory.
TEST(Options, HelpListsTheScriptExitStatusesAndWhatSaveDoes) {
  const std::string help(usageText());
  // The line break and two spaces in front tie the number to the start of an indented line, so a
  // digit inside a sentence does not match.
  for (const char* line : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  EXPECT_NE(help.find("non-volatile memory"), std::string::npos);
  std::size_t lineStart = 0;
  // Walks the help line by line: lineStart is the first character of a line and end its LF, so
  // their difference is the length without the LF. 79 characters pass and 80 fail.
  for (std::size_t end = help.find('\n'); end != std::string::npos;
       end = help.find('\n', lineStart)) {
    EXPECT_LE(end - lineStart, 79u) << help.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
}

// The Windows program's --help speaks of COM ports, Device Manager and the
// console's keys and events, and of nothing that only a POSIX system has;
// the options and their order are the same table's.
TEST(Options, WindowsHelpHasWindowsWords) {
  // The platform is an argument, so both texts are made and checked on whichever system runs the
  // test.
  const std::string windows = usageText(HelpPlatform::kWindows);
  const std::string posix = usageText(HelpPlatform::kPosix);
  // Any one of these words in the Windows text fails the test, even inside a longer word or path.
  for (const char* word : {"/dev/", "pseudo-terminal", "SIGINT", "SIGTERM", "SIGHUP", "kernel",
                           "by-id", "ptmx", "./KOVA.SET"}) {
    EXPECT_EQ(windows.find(word), std::string::npos) << word;
  }
  EXPECT_NE(windows.find("\nScripts (no console window needed):\n"), std::string::npos);
  EXPECT_NE(posix.find("\nScripts (no terminal needed):\n"), std::string::npos);
  for (const char* word : {"COM7", "\\\\.\\COM12", "Device Manager", "Ctrl-Break",
                           "closing the console", "SERIALCOMM", "CR LF"}) {
    EXPECT_NE(windows.find(word), std::string::npos) << word;
  }
  // The check in the other direction: the POSIX text keeps its device paths and has no Windows
  // terms.
  EXPECT_NE(posix.find("/dev/ttyUSB1"), std::string::npos);
  EXPECT_EQ(posix.find("Device Manager"), std::string::npos);
  // The 79-column limit holds for the Windows text too, whose different wording wraps on its own.
  std::size_t lineStart = 0;
  for (std::size_t end = windows.find('\n'); end != std::string::npos;
       end = windows.find('\n', lineStart)) {
    EXPECT_LE(end - lineStart, 79u) << windows.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
  for (const OptionRow& row : kOptionTable) {
    // The label is built as the help prints it: a row with short name -x and name --long is looked
    // for as "-x, --long", indented by two at the start of a line. A mention inside a description
    // does not count.
    std::string label = "\n  ";
    if (!row.shortName.empty()) label += std::string(row.shortName) + ", ";
    label += row.name;
    EXPECT_NE(windows.find(label), std::string::npos) << row.name;
  }
  for (const char* line : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "}) {
    EXPECT_NE(windows.find(line), std::string::npos) << line;
  }
}

// The parser takes every option of the table, with a value exactly when the
// table gives it a placeholder.
TEST(Options, EveryRowOfTheTableIsAnOption) {
  // Each row is tried bare and with "=x", so a row added to the table without support in the
  // parser fails here.
  for (const OptionRow& row : kOptionTable) {
    const std::string name(row.name);
    const std::string withValue = name + "=x";
    const ParsedOptions bare = parse({name.c_str()});
    const ParsedOptions valued = parse({withValue.c_str()});
    if (row.placeholder.empty()) {
      EXPECT_EQ(valued.error, "option '" + name + "' takes no value");
      // The bare option may still be refused for another reason: --save alone has no mode to go
      // with. Only "unknown" would show that the parser lacks it.
      EXPECT_EQ(bare.error.find("unknown"), std::string::npos) << bare.error;
    } else {
      EXPECT_EQ(bare.error, "option '" + name + "' needs a value");
      // Here too a refusal is allowed: "--send=x" is known, but its value holds no digit.
      EXPECT_EQ(valued.error.find("unknown"), std::string::npos) << valued.error;
    }
  }
}

// --help lists each row under its group's heading, says which options
// exclude which, and names the three signals.
TEST(Options, HelpIsMadeFromTheTable) {
  const std::string help(usageText());
  std::string joined = help;  // the help as one line, to find wrapped sentences
  // Only line ends are replaced and runs of spaces stay, so a sentence is found across a wrap only
  // if its next line is not indented.
  for (char& c : joined) {
    if (c == '\n') c = ' ';
  }
  // Each heading must come after the one before it, which holds the help to the order of
  // kOptionGroups.
  std::size_t lastHeading = 0;
  for (const OptionGroupHeading& group : kOptionGroups) {
    const std::size_t heading = help.find("\n" + std::string(group.heading) + ":\n");
    // npos is the largest size_t, so a missing heading would pass the order check below; the test
    // has to end here.
    ASSERT_NE(heading, std::string::npos) << group.heading;
    EXPECT_GT(heading, lastHeading) << group.heading;
    lastHeading = heading;
    for (const OptionRow& row : kOptionTable) {
      if (row.group != group.group) continue;
      std::string label = "\n  ";
      if (!row.shortName.empty()) label += std::string(row.shortName) + ", ";
      label += std::string(row.name);
      // An option that takes a value shows its placeholder after the name, so the label covers
      // that too.
      if (!row.placeholder.empty()) label += " " + std::string(row.placeholder);
      // The space at the end keeps a name from matching the start of a longer one; it also means
      // the description has to begin on the label's own line.
      const std::size_t at = help.find(label + " ");
      ASSERT_NE(at, std::string::npos) << label;
      EXPECT_GT(at, heading) << label;
      // A group ends at the first blank line after its heading, so a label beyond it stands under
      // some other heading. If no blank line follows, npos lets any position pass.
      const std::size_t next = help.find("\n\n", heading + 1);
      EXPECT_LT(at, next) << label << " stands under " << group.heading;
    }
  }
  for (std::string_view rule : kOptionRules) {
    // Rules are sentences that may be wrapped, hence the search in the joined text and not in the
    // help itself.
    std::string text(rule);
    EXPECT_NE(joined.find(text), std::string::npos) << text;
  }
  EXPECT_NE(joined.find("SIGINT, SIGTERM or SIGHUP"), std::string::npos);
}

// The last paragraph says where the manual is: the README on Windows, the
// manual page and the installed guide elsewhere.
TEST(Options, HelpEndsWithWhereTheManualIs) {
  const std::string help(usageText());
  const std::size_t last = help.rfind("\n\n");
  // Without a blank line, last + 2 would wrap around to 1 and the paragraph would be nearly the
  // whole help.
  ASSERT_NE(last, std::string::npos);
  // The 2 skips both line ends of the blank line, so the paragraph starts at its first letter and
  // keeps its final LF.
  const std::string paragraph = help.substr(last + 2);
#ifdef _WIN32
  EXPECT_EQ(paragraph, "The manual: README.txt and the docs folder, beside kova4.exe.\n");
#else
  // The directory in front of "/share" is not compared; the checks fix only that the path is
  // absolute and how its parts end.
  EXPECT_TRUE(paragraph.starts_with("The manual: man kova4, and /")) << paragraph;
  EXPECT_NE(paragraph.find("/share/doc/kova4/README.md"), std::string::npos) << paragraph;
  EXPECT_TRUE(paragraph.ends_with("/share/doc/kova4/docs/.\n")) << paragraph;
#endif
}

}  // namespace
}  // namespace kova
