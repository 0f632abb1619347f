// Every command example of the guide gives the output it shows: each one is
// read from README.md and docs/*.md and run against the fake units.

#include "guide_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "example_runner.h"

namespace kova::guide {
namespace {

namespace fs = std::filesystem;

// The order is that of RunnerPlaces: program, root, work. All three are strings, so a swap would
// still compile.
RunnerPlaces places() {
  return {KOVA_E2E_BINARY, KOVA_E2E_ROOT, KOVA_GUIDE_WORK};
}

// A file that cannot be opened reads as empty text, which scans without examples or problems.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The guide's files, named as from the top of the source tree.
std::vector<std::string> guideFiles() {
  std::vector<std::string> files{"README.md"};
  // Looks in docs itself and not in folders below it.
  for (const auto& entry : fs::directory_iterator(fs::path(KOVA_SOURCE_DIR) / "docs")) {
    if (entry.path().extension() == ".md")
      files.push_back("docs/" + entry.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted to make runs alike. README.md
  // stays in front because the sort begins after it.
  std::sort(files.begin() + 1, files.end());
  return files;
}

// The text is read from the source tree, but the scan gets the short name, so problems read like
// "docs/units.md:12: ...".
GuideScan scanFile(const std::string& file) {
  return scanGuide(file, contents(fs::path(KOVA_SOURCE_DIR) / file));
}

std::string joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += text + "\n";
  return all;
}

TEST(GuideExamples, EveryExampleGivesTheOutputShown) {
  int examples = 0;
  for (const std::string& file : guideFiles()) {
    const GuideScan scan = scanFile(file);
    // An EXPECT lets the loop go on, so one run reports on all the pages.
    EXPECT_TRUE(scan.problems.empty()) << joined(scan.problems);
    for (const Example& example : scan.examples) {
      ++examples;
      const std::vector<std::string> differences = runExample(example, places());
      EXPECT_TRUE(differences.empty()) << joined(differences);
    }
  }
  // The guide shows the script modes at work: a scan that found nothing is broken.
  EXPECT_GT(examples, 0);
}

// Every link between the guide's pages leads to a file, and its anchor to
// a heading of that page.
TEST(GuideExamples, EveryLinkLeadsToAPageAndAHeading) {
  const fs::path top(KOVA_SOURCE_DIR);
  for (const std::string& file : guideFiles()) {
    for (const GuideLink& link : guideLinks(contents(top / file))) {
      // Links that leave the guide are not followed, so the test needs no network.
      if (link.target.starts_with("http://") || link.target.starts_with("https://") ||
          link.target.starts_with("mailto:")) {
        continue;
      }
      const std::size_t hash = link.target.find('#');
      // Without a "#" the position is npos and the whole target is the path.
      const std::string path = link.target.substr(0, hash);
      // A target such as "#wiring" has no path and means the page it stands on. Others are taken
      // from that page's folder: "units.md" in docs/a.md is docs/units.md.
      const fs::path page = path.empty() ? top / file : (top / file).parent_path() / path;
      const std::string where = file + ":" + std::to_string(link.line) + ": " + link.target;
      EXPECT_TRUE(fs::exists(page)) << where << " leads to no file";
      // The page is looked for again because a missing one would read as empty and be reported a
      // second time, for its heading. Anchors are checked in Markdown pages alone.
      if (fs::exists(page) && hash != std::string::npos && page.extension() == ".md") {
        const std::string anchor = link.target.substr(hash + 1);
        EXPECT_TRUE(headingAnchors(contents(page)).contains(anchor))
            << where << " names no heading of " << page.filename().string();
      }
    }
  }
}

TEST(GuideExamples, HeadingsGiveTheAnchorsAViewerGives) {
  // Covers what is easily got wrong: dropped colons and brackets, "--" kept beside the blank's
  // hyphen, a repeated title, a "#" line inside a block, and a "#" without a blank.
  const std::set<std::string> anchors = headingAnchors(
      "# Scripts and the command line\n"
      "## Which port: COM1, COM2 and --port\n"
      "## --simulate: the program against a unit of its own\n"
      "## Binary units (fixed 10 MHz FE-5680A)\n"
      "## Notes\n"
      "## Notes\n"
      "```sh\n"
      "# a comment, no heading\n"
      "```\n"
      "#hashtag\n");
  EXPECT_EQ(anchors, (std::set<std::string>{
                         "scripts-and-the-command-line", "which-port-com1-com2-and---port",
                         "--simulate-the-program-against-a-unit-of-its-own",
                         "binary-units-fixed-10-mhz-fe-5680a", "notes", "notes-1"}));
  const std::vector<GuideLink> links = guideLinks(
      "See [units.md](units.md#wiring) and `[x](not-a-link)`.\n"
      "```\n[y](in-a-block)\n```\n"
      "[the map](CODE-MAP.md)\n");
  // Stops here on a wrong count, as the lines below index both entries.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].target, "units.md#wiring");
  EXPECT_EQ(links[0].line, 1);
  EXPECT_EQ(links[1].target, "CODE-MAP.md");
  EXPECT_EQ(links[1].line, 5);
}

// SHOWN marks the place where withShown puts the output, so it must occur here: replace() throws
// when find() has no position to give.
constexpr const char* kSendExample =
    "Text.\n"
    "\n"
    "<!-- example unit=text -->\n"
    "```console\n"
    "$ kova4 --send 10000000\n"
    "SHOWN\n"
    "```\n";

std::string withShown(const std::string& shown) {
  std::string text = kSendExample;
  // 5 is the length of "SHOWN".
  text.replace(text.find("SHOWN"), 5, shown);
  return text;
}

// The check itself: an example holds only while its output is the program's.
TEST(GuideExamples, AnExampleFailsWhenItsOutputIsNotTheProgramsOwn) {
  struct Case {
    std::string shown;
    bool holds;
  };
  // The first and last cases prove that the example can hold, so the failures between them come
  // from the changed output and not from a broken run. The "saved in the unit" case fails because
  // a shown line is left over with nothing produced to match it.
  for (const Case& c : {Case{"10000000 Hz  F=32F0AA49", true},
                        Case{"10000000 Hz  F=32F0AA4A", false},                     // a digit off
                        Case{"10000000 Hz  F=32F0AA49\nsaved in the unit", false},  // a line more
                        Case{"...", true}}) {
    const GuideScan scan = scanGuide("case.md", withShown(c.shown));
    // The scan must be in order first, or a failure below could come from the text of the example
    // and not from its output.
    ASSERT_TRUE(scan.problems.empty()) << joined(scan.problems);
    ASSERT_EQ(scan.examples.size(), 1u);
    const std::vector<std::string> differences = runExample(scan.examples[0], places());
    EXPECT_EQ(differences.empty(), c.holds) << c.shown << "\n" << joined(differences);
  }
}

TEST(GuideExamples, ReadsTranscriptsAndTheirSettings) {
  // The block is indented as within a list step, so the commands and outputs expected below also
  // prove that three blanks were taken off each line. The second command has kova4 inside $( ) and
  // runs eval and echo, which are among the commands allowed.
  const GuideScan scan = scanGuide("case.md",
                                   "1. A step:\n"
                                   "\n"
                                   "   <!-- example unit=binary offset=12 setup=none -->\n"
                                   "   ```console\n"
                                   "   $ kova4 --binary --status\n"
                                   "   offset=12\n"
                                   "   $ eval \"$(kova4 --binary --status)\" && echo \"$offset\"\n"
                                   "   12\n"
                                   "   ```\n");
  ASSERT_TRUE(scan.problems.empty()) << joined(scan.problems);
  ASSERT_EQ(scan.examples.size(), 1u);
  const Example& example = scan.examples[0];
  EXPECT_EQ(example.line, 3);
  EXPECT_EQ(example.setting("unit", ""), "binary");
  EXPECT_EQ(example.setting("offset", ""), "12");
  EXPECT_EQ(example.setting("setup", ""), "none");
  ASSERT_EQ(example.commands.size(), 2u);
  EXPECT_EQ(example.commands[0].command, "kova4 --binary --status");
  EXPECT_EQ(example.commands[0].line, 5);
  // The output stops at the next "$ " line, so "12" goes to the second command.
  EXPECT_EQ(example.commands[0].output, std::vector<std::string>{"offset=12"});
  EXPECT_EQ(example.commands[1].output, std::vector<std::string>{"12"});
}

// What keeps a block from being a checked example is reported with its line.
TEST(GuideExamples, ReportsWhatCannotBeRun) {
  // `problem` is the beginning of the expected message, with its file and line, so the wording
  // after it may change freely.
  struct Case {
    const char* what;
    std::string text;
    std::string problem;
  };
  const std::vector<Case> cases{
      {"a kova4 command without a marker", "```sh\nkova4 --status\n```\n",
       "case.md:2: a block runs kova4 without a marker"},
      {"the same inside a shell expansion", "```sh\n$ eval \"$(kova4 --status)\"\n```\n",
       "case.md:2: a block runs kova4 without a marker"},
      {"a not-run marker without its reason", "<!-- not run: -->\n```sh\nkova4\n```\n",
       "case.md:1: <!-- not run: ... --> gives no reason"},
      {"an unknown setting", "<!-- example unit=text speed=9600 -->\n```\n$ kova4 --status\n```\n",
       "case.md:1: unknown setting 'speed=9600'"},
      {"a setting's value it does not take",
       "<!-- example unit=modem -->\n```\n$ kova4 --status\n```\n",
       "case.md:1: setting 'unit=modem' has no value it takes"},
      {"output before any command", "<!-- example -->\n```\nR=1\n$ kova4 --status\n```\n",
       "case.md:3: an example's first line is no \"$ \" command"},
      {"a command the test does not run",
       "<!-- example -->\n```\n$ kova4 --help && rm -rf build\n```\n",
       "case.md:3: an example runs 'rm', which the test does not run"},
      {"a device outside the fake tree",
       "<!-- example -->\n```\n$ kova4 --status --port /dev/sda\n```\n",
       "case.md:3: an example names the device /dev/sda"},
      {"an example without kova4", "<!-- example -->\n```\n$ echo hello\nhello\n```\n",
       "case.md:1: an example that never runs kova4"},
      {"a marker with no block after it", "<!-- example unit=text -->\nSome text.\n",
       "case.md:1: a marker that no block follows"},
  };
  for (const Case& c : cases) {
    const GuideScan scan = scanGuide("case.md", c.text);
    // It is enough that the expected problem is among those found; others beside it do not fail
    // the case.
    const bool found = std::any_of(scan.problems.begin(), scan.problems.end(),
                                   [&](const std::string& p) { return p.starts_with(c.problem); });
    EXPECT_TRUE(found) << c.what << "\n" << joined(scan.problems);
  }
  // Blocks that run no kova4 (building, a shell's own commands) need no marker.
  for (const char* free :
       {"```sh\nscripts/run.sh --simulate\n```\n", "```sh\nmkdir -p ~/kova4 && cd ~/kova4\n```\n",
        "```sh\napt install ./dist/kova4_1.0.0_amd64.deb\n```\n",
        "```text\nkova4: Device unavailable\n```\n"}) {
    // These pass by the rule for command words: the second block runs mkdir and cd, with ~/kova4 a
    // mere argument, and in the last one the colon keeps "kova4:" from being a command.
    EXPECT_TRUE(scanGuide("case.md", free).problems.empty()) << free;
  }
}

TEST(GuideExamples, AnEllipsisStandsForAnyLines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(outputDifference({"a", "...", "d"}, {"a", "b", "c", "d"}), "");
  // An ellipsis may also stand for no lines at all, as it does here and against the empty output
  // below.
  EXPECT_EQ(outputDifference({"a", "...", "d"}, {"a", "d"}), "");
  EXPECT_EQ(outputDifference({"..."}, Lines{}), "");
  // The ellipsis can take b and c, but d must still follow, so this differs.
  EXPECT_NE(outputDifference({"a", "...", "d"}, {"a", "b", "c"}), "");
  // Without an ellipsis the lengths must agree: the next checks have a line too many produced, one
  // too few, and output where none was shown.
  EXPECT_NE(outputDifference({"a"}, {"a", "b"}), "");
  EXPECT_NE(outputDifference({"a", "b"}, {"a"}), "");
  EXPECT_NE(outputDifference(Lines{}, {"a"}), "");
}

}  // namespace
}  // namespace kova::guide
