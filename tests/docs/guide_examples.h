#pragma once

// The command examples of the guide (README.md and docs/*.md), read from
// their Markdown. A fenced block after the marker
//
//   <!-- example unit=text -->
//
// is a transcript: each line that begins with "$ " is a command, and the
// lines up to the next command are its output as a terminal shows it
// (standard output and standard error together). A line "..." stands for
// any number of lines. The marker's settings say what the command meets:
//
//   unit=text|binary|none   a text unit that answers, a binary unit, or none
//   answer=...              how the unit answers, when not as it should: a text
//                           unit silent, cut (a status cut short), refused (ERR),
//                           garbled, flood or nosave (no OK to E); a binary unit
//                           silent, corrupt (a bad check byte), deaf (to sets)
//                           or chatty (other bytes around its replies)
//   offset=N                the binary unit's offset at the start (-330)
//   ports=ttyS0,ttyUSB0     the ports of the machine when unit=none (none)
//   console=ttyS0           the port the kernel's console is on
//   setup=example|none      the example KOVA.SET in the folder, or no file
//
// A block that runs kova4 but cannot be run here (the full-screen program,
// a real unit's fault) is marked <!-- not run: the reason --> instead; a
// block that runs kova4 without either marker is a problem, so no example
// goes unchecked.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kova::guide {

struct ExampleCommand {
  std::string command;              // as shown, without "$ "
  std::vector<std::string> output;  // the lines shown after it
  int line = 0;                     // where the command stands in the file
};

struct Example {
  std::string file;
  int line = 0;  // the marker's line
  std::map<std::string, std::string> settings;
  std::vector<ExampleCommand> commands;

  std::string setting(const std::string& key, const std::string& otherwise) const;
};

struct GuideScan {
  std::vector<Example> examples;
  std::vector<std::string> problems;  // "file:line: what is wrong"
};

// The examples of one Markdown file, and what keeps any of them from being run.
GuideScan scanGuide(const std::string& file, const std::string& text);

// Whether `line` runs kova4 as a command ("$ kova4 ...", "eval "$(kova4 ...)"").
bool runsKova(const std::string& line);

// The links of a Markdown text outside its code blocks: the target as
// written ("units.md#connecting-the-unit") and its line.
struct GuideLink {
  std::string target;
  int line = 0;
};
std::vector<GuideLink> guideLinks(const std::string& text);

// The anchors a Markdown viewer gives the headings of `text`: lower case,
// punctuation dropped, blanks as hyphens ("## Which port: COM1 and --port"
// is "which-port-com1-and---port"), a repeated one numbered ("-1", ...).
std::set<std::string> headingAnchors(const std::string& text);

// How the output produced differs from the output shown ("" when it does
// not), where a shown line "..." matches any number of produced lines.
std::string outputDifference(const std::vector<std::string>& shown,
                             const std::vector<std::string>& produced);

}  // namespace kova::guide
