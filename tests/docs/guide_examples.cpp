/*
 * Reads the guide's Markdown and judges output against it. A Scanner walks the lines, remembers a
 * marker until the next fenced block and turns the pair into an Example, or into problems, which
 * it collects so that one scan reports them together. commandWords decides what counts as a
 * command, both for finding kova4 in unmarked blocks and for limiting what an example may run.
 * Links and headings are read from the lines outside the blocks, with the same fence rules as the
 * Scanner. outputDifference stands apart and compares lines shown with lines produced.
 */
#include "guide_examples.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>

namespace kova::guide {
namespace {

// Each key here needs an entry in kSettingValues too: example() looks it up with at(), which
// throws for a missing one.
const std::set<std::string> kSettingKeys{"unit", "answer", "offset", "ports", "console", "setup"};
// A value must match its pattern as a whole, so unit=text2 is refused. None of the patterns takes
// an empty value, which is how a bare `unit` or `unit=` is caught.
const std::map<std::string, std::regex> kSettingValues{
    {"unit", std::regex("text|binary|none")},
    {"answer", std::regex("silent|cut|refused|garbled|flood|nosave|corrupt|deaf|chatty")},
    {"offset", std::regex("-?[0-9]{1,10}")},
    {"ports", std::regex("tty[A-Za-z]+[0-9]+(,tty[A-Za-z]+[0-9]+)*")},
    {"console", std::regex("tty[A-Za-z]+[0-9]+")},
    {"setup", std::regex("example|none")},
};

// What an example may run besides kova4: what the guide shows around it.
const std::set<std::string> kCommands{"kova4", "printf", "cat", "cp", "mv", "eval", "echo", "sed"};

// The devices an example may name: ports, which the test maps into its
// fake tree, and the two that open nothing real.
const std::regex kDeviceName("/dev/[^\\s'\"]*");
// Tested against everything from /dev/ up to a blank, quote or backslash. So /dev/sda is refused,
// and so is "/dev/ttyUSB0;", because the semicolon counts as part of the name.
const std::regex kPortName("/dev/(tty[A-Za-z]+[0-9]+|serial/by-id/[^\\s'\"]+)|/dev/null|/dev/ptmx");

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Takes off blanks and tabs at both ends. Text of nothing else returns early, as there is no first
// position to cut from.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A tab ends the indent. A line of spaces alone counts as indent throughout, so it can be stripped
// like any other line of a block.
std::size_t indentOf(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

struct Fence {
  std::size_t indent = 0;
  std::string marks;  // ``` or ~~~, as long as written
};

// The rest of the line may hold no backtick, so a line such as ```x``` is inline code and opens
// nothing. `fence` is written only when the answer is true.
bool opensFence(const std::string& line, Fence& fence) {
  static const std::regex opening("( *)(`{3,}|~{3,})[^`]*");
  std::smatch match;
  if (!std::regex_match(line, match, opening)) return false;
  fence.indent = match[1].length();
  fence.marks = match[2];
  return true;
}

// A closing line has the opening mark alone, at least as many times: ```` closes ```, but ```sh
// does not, and ``` does not close ````. This lets a longer fence hold shorter ones.
bool closesFence(const std::string& line, const Fence& fence) {
  const std::string bare = trimmed(line);
  return bare.size() >= fence.marks.size() &&
         bare.find_first_not_of(fence.marks[0]) == std::string::npos;
}

// The marker on `line`: "example ..." or "not run: ...", else "".
std::string markerOf(const std::string& line) {
  // The \b keeps a comment beginning with "examples" from being a marker, and the lazy .*? leaves
  // the blanks before --> out of the result.
  static const std::regex marker("\\s*<!--\\s*((example|not run)\\b.*?)\\s*-->\\s*");
  std::smatch match;
  return std::regex_match(line, match, marker) ? std::string(match[1]) : "";
}

// The words of a command that stand where a command begins.
std::vector<std::string> commandWords(const std::string& command) {
  // A command begins at the start of the text or after &&, ||, ;, |, ( or $(. From `eval "$(kova4
  // --status)" && echo x` come eval, kova4 and echo. The lookahead wants a blank, separator, quote
  // or the end after the word, so the message "kova4: Device unavailable" yields no command.
  static const std::regex start(
      "(^|&&|\\|\\||[;|(]|\\$\\()\\s*([A-Za-z0-9_./-]+)(?=[\\s;|&)\"'`]|$)");
  std::vector<std::string> words;
  for (std::sregex_iterator at(command.begin(), command.end(), start), end; at != end; ++at) {
    words.push_back((*at)[2]);
  }
  return words;
}

// Serves for one scan: scan() moves the result out, so a second call would start from an emptied
// one.
class Scanner {
 public:
  Scanner(std::string file, const std::string& text)
      : file_(std::move(file)), lines_(splitLines(text)) {}

  GuideScan scan() {
    std::string marker;
    int markerLine = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string& line = lines_[i];
      // A block takes the marker before it, and clears it, so a marker serves one block. Fences
      // inside the block are body lines, since the inner loop looks only for the closing one.
      Fence fence;
      if (opensFence(line, fence)) {
        std::vector<std::string> body;
        std::size_t j = i + 1;
        for (; j < lines_.size() && !closesFence(lines_[j], fence); ++j) {
          const std::string& inner = lines_[j];
          // Removes the fence's own indent and no more: in a block indented by three, "   $ kova4"
          // becomes "$ kova4". A line with less indent loses just what it has.
          body.push_back(inner.substr(std::min(indentOf(inner), fence.indent)));
        }
        if (j == lines_.size()) problem(static_cast<int>(i) + 1, "a block that never ends");
        // Line numbers count from 1. With the fence at index i, the fence is on line i + 1 and the
        // body starts on i + 2.
        block(marker, markerLine, static_cast<int>(i) + 2, body);
        marker.clear();
        // Puts i on the closing fence, which the loop's ++i then passes. If the block never ended,
        // j is the line count and the loop stops.
        i = j;
        continue;
      }
      // Blank lines may stand between a marker and its block; other text may not.
      if (trimmed(line).empty()) continue;
      if (!marker.empty()) problem(markerLine, "a marker that no block follows");
      // Replaces the old marker in either case, with a new one or with "" when the line is plain
      // text.
      marker = markerOf(line);
      markerLine = static_cast<int>(i) + 1;
    }
    if (!marker.empty()) problem(markerLine, "a marker that no block follows");
    // result_ is a member, so without the move it would be copied.
    return std::move(result_);
  }

 private:
  void problem(int line, const std::string& what) {
    result_.problems.push_back(file_ + ":" + std::to_string(line) + ": " + what);
  }

  // `first` is the file line of the block's first line.
  void block(const std::string& marker, int markerLine, int first,
             const std::vector<std::string>& body) {
    if (marker.starts_with("not run")) {
      // Without a colon the cut is made at the marker's end, which gives "" and so no reason.
      // Adding 1 to npos would wrap to 0 and take the whole marker for its reason.
      if (trimmed(marker.substr(marker.find(':') == std::string::npos ? marker.size()
                                                                      : marker.find(':') + 1))
              .empty()) {
        problem(markerLine, "<!-- not run: ... --> gives no reason");
      }
      return;
    }
    if (marker.starts_with("example")) {
      example(marker, markerLine, first, body);
      return;
    }
    for (std::size_t k = 0; k < body.size(); ++k) {
      if (runsKova(body[k])) {
        problem(first + static_cast<int>(k),
                "a block runs kova4 without a marker: put <!-- example unit=... --> before it, "
                "with the output shown after each \"$ \" command, so tests/docs runs it, or "
                "<!-- not run: why --> when it cannot run without a unit");
        // One report is enough for a block, however many of its lines run kova4.
        return;
      }
    }
  }

  void example(const std::string& marker, int markerLine, int first,
               const std::vector<std::string>& body) {
    Example found;
    found.file = file_;
    found.line = markerLine;
    std::istringstream words(marker.substr(std::string("example").size()));
    for (std::string word; words >> word;) {
      // A word without "=" is taken whole as the key, with an empty value, which the pattern check
      // below then refuses.
      const std::size_t equals = word.find('=');
      const std::string key = word.substr(0, equals);
      const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
      if (!kSettingKeys.contains(key)) {
        problem(markerLine,
                "unknown setting '" + word + "' (unit, answer, offset, ports, console, setup)");
      } else if (!std::regex_match(value, kSettingValues.at(key))) {
        problem(markerLine, "setting '" + word + "' has no value it takes");
      } else {
        // A key given twice keeps its last value.
        found.settings[key] = value;
      }
    }
    for (std::size_t k = 0; k < body.size(); ++k) {
      const int line = first + static_cast<int>(k);
      // Works on lines whose indent is already gone, so "$ " must be at the very start. Whatever
      // follows belongs to that command's output until the next "$ ".
      if (body[k].starts_with("$ ")) {
        found.commands.push_back({body[k].substr(2), {}, line});
        check(found.commands.back());
      } else if (found.commands.empty()) {
        problem(line, "an example's first line is no \"$ \" command");
      } else {
        found.commands.back().output.push_back(body[k]);
      }
    }
    const bool runs =
        std::any_of(found.commands.begin(), found.commands.end(),
                    [](const ExampleCommand& c) { return runsKova("$ " + c.command); });
    if (!runs) problem(markerLine, "an example that never runs kova4");
    result_.examples.push_back(std::move(found));
  }

  // What a command may run and which devices it may name: nothing outside
  // the few commands the guide shows, and no device outside the fake tree.
  void check(const ExampleCommand& command) {
    for (const std::string& word : commandWords(command.command)) {
      if (!kCommands.contains(word)) {
        problem(command.line, "an example runs '" + word + "', which the test does not run");
      }
    }
    const std::string& text = command.command;
    // The iterator points into the string it searches, so `text` has to be a reference to the
    // lasting command and not a temporary.
    for (std::sregex_iterator at(text.begin(), text.end(), kDeviceName), end; at != end; ++at) {
      if (!std::regex_match(at->str(), kPortName)) {
        problem(command.line, "an example names the device " + at->str() +
                                  ", which is neither a port of the fake tree nor /dev/null");
      }
    }
  }

  std::string file_;
  std::vector<std::string> lines_;
  GuideScan result_;
};

// Compares shown from s with produced from p, and both must be used up. At "..." it tries to skip
// no lines, then one, up to all that are left. For a, ..., d against a, b, c, d it skips b and c
// and then finds d.
bool matchFrom(const std::vector<std::string>& shown, std::size_t s,
               const std::vector<std::string>& produced, std::size_t p) {
  if (s == shown.size()) return p == produced.size();
  if (shown[s] == "...") {
    for (std::size_t skip = p; skip <= produced.size(); ++skip) {
      if (matchFrom(shown, s + 1, produced, skip)) return true;
    }
    return false;
  }
  return p < produced.size() && shown[s] == produced[p] && matchFrom(shown, s + 1, produced, p + 1);
}

// Puts a bar before each line, not a number. An output of one empty line shows as a bar, which
// tells it from no output at all.
std::string numbered(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "    | " + line + "\n";
  return text.empty() ? "    (nothing)\n" : text;
}

// The lines of `text` outside fenced blocks, with their numbers.
std::vector<std::pair<int, std::string>> proseLines(const std::string& text) {
  std::vector<std::pair<int, std::string>> prose;
  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Fence fence;
    if (opensFence(lines[i], fence)) {
      // Leaves i on the closing fence, or at the end when there is none, so an open block hides
      // the rest of the text.
      while (++i < lines.size() && !closesFence(lines[i], fence)) {
      }
      continue;
    }
    prose.emplace_back(static_cast<int>(i) + 1, lines[i]);
  }
  return prose;
}

}  // namespace

std::vector<GuideLink> guideLinks(const std::string& text) {
  // The target ends at the first ")" and may hold no blank, so a link with a title after the
  // address is not matched.
  static const std::regex link("\\]\\(([^)\\s]+)\\)");
  std::vector<GuideLink> links;
  for (const auto& [number, line] : proseLines(text)) {
    // Inline code is no link: `--port` tables hold "](" only inside backticks.
    std::string outside;
    // Starts afresh on each line, so a stray backtick cannot hide links on the lines after it.
    bool code = false;
    for (const char c : line) {
      if (c == '`') code = !code;
      outside += code ? ' ' : c;
    }
    for (std::sregex_iterator at(outside.begin(), outside.end(), link), end; at != end; ++at) {
      links.push_back({(*at)[1], number});
    }
  }
  return links;
}

std::set<std::string> headingAnchors(const std::string& text) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  for (const auto& [number, line] : proseLines(text)) {
    if (!line.starts_with('#')) continue;
    const std::size_t title = line.find_first_not_of('#');
    // A heading needs a blank after its marks: "#hashtag" is plain text.
    if (title == std::string::npos || line[title] != ' ') continue;
    std::string anchor;
    for (const char c : trimmed(line.substr(title))) {
      const auto u = static_cast<unsigned char>(c);
      // Bytes from 0x80 up are kept, so letters beyond ASCII stay whole in UTF-8. The cast matters
      // because std::isalnum is undefined for a negative char.
      if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80) {
        anchor += static_cast<char>(std::tolower(u));
      } else if (c == ' ') {
        // Each blank gives its own hyphen, so "and --port" becomes "and---port".
        anchor += '-';
      }
    }
    // The count is taken before it is raised: the first "Notes" gets 0 and no suffix, the second
    // gets 1 and becomes "notes-1".
    const int count = seen[anchor]++;
    anchors.insert(count == 0 ? anchor : anchor + "-" + std::to_string(count));
  }
  return anchors;
}

std::string Example::setting(const std::string& key, const std::string& otherwise) const {
  const auto found = settings.find(key);
  return found == settings.end() ? otherwise : found->second;
}

GuideScan scanGuide(const std::string& file, const std::string& text) {
  return Scanner(file, text).scan();
}

// Takes a line with or without its prompt. The word must be kova4 exactly, so a path such as
// ./kova4 does not count.
bool runsKova(const std::string& line) {
  std::string command = trimmed(line);
  if (command.starts_with("$ ")) command = command.substr(2);
  const std::vector<std::string> words = commandWords(command);
  return std::find(words.begin(), words.end(), "kova4") != words.end();
}

std::string outputDifference(const std::vector<std::string>& shown,
                             const std::vector<std::string>& produced) {
  if (matchFrom(shown, 0, produced, 0)) return "";
  std::size_t same = 0;
  while (same < shown.size() && same < produced.size() && shown[same] == produced[same]) ++same;
  return "the output differs from line " + std::to_string(same + 1) + " of the output shown\n" +
         "  shown:\n" + numbered(shown) + "  produced:\n" + numbered(produced);
}

}  // namespace kova::guide
