// Prints the OPTIONS section of the manual page from the option table
// (app/option_table.h), and checks the documents against the table.
//
//   man_options_generator                        the section on standard output
//   man_options_generator --write MANPAGE        the section replaced in MANPAGE
//   man_options_generator --check MANPAGE        exit status 1 when it differs
//   man_options_generator --check-guide PAGE     exit status 1 when the guide page's
//                                                Command line table names other options

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/option_table.h"

namespace {

using kova::kOptionGroups;
using kova::kOptionRules;
using kova::kOptionTable;
using kova::OptionRow;

constexpr std::string_view kSectionStart = ".SH OPTIONS\n";

constexpr std::string_view kIntro =
    R"(.\" Written by the man_options target from app/option_table.h: edit the table.
Without options the program reads
.B KOVA.SET
in the current directory and uses the COM port of its first line.
Options take their value as the next argument or after
.BR = ;
an argument that begins with
.B \-\-
is never taken as a value (a value that begins so goes after
.BR = ).
)";

constexpr std::string_view kClosing = R"(.PP
An unknown option, a stray argument or an option given twice prints a
one-line usage error on standard error and ends with status 2; nothing is
opened and the terminal is not touched.
)";

bool isPlaceholder(std::string_view word) {
  for (const OptionRow& row : kOptionTable) {
    if (!row.placeholder.empty() && row.placeholder == word) return true;
  }
  return false;
}

// Backslashes as roff's \e; with `minus`, hyphens as minus signs, as option
// names and paths are typed.
std::string escaped(std::string_view text, bool minus) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && minus) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// One word of a help text in roff: option names bold, placeholders and paths
// italic, punctuation around them plain.
std::string roffWord(std::string_view word) {
  const std::size_t first = word.find_first_not_of("(\"");
  if (first == std::string_view::npos) return escaped(word, false);
  std::size_t last = word.find_last_not_of(")\",.;:");
  if (last == std::string_view::npos || last < first) last = first;
  const std::string_view before = word.substr(0, first);
  const std::string_view core = word.substr(first, last + 1 - first);
  const std::string_view after = word.substr(last + 1);
  std::string font;
  if (core.starts_with("--")) {
    font = "B";
  } else if (isPlaceholder(core) || core.starts_with("/") || core.starts_with("./")) {
    font = "I";
  }
  if (font.empty()) return escaped(word, false);
  return escaped(before, false) + "\\f" + font + escaped(core, true) + "\\fR" +
         escaped(after, false);
}

// A help text as roff lines: one sentence a line, no line starting with a
// control character.
std::string roffText(std::string_view text) {
  std::string out;
  bool lineStart = true;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (word.empty()) {
      if (!lineStart) out += ' ';  // a run of spaces stays as it is
    } else {
      if (!lineStart) out += ' ';
      if (lineStart && (word.front() == '.' || word.front() == '\'')) out += "\\&";
      out += roffWord(word);
      lineStart = false;
      // A sentence ends at a full stop before a capital or the end.
      const bool nextCapital =
          end + 1 < text.size() && std::isupper(static_cast<unsigned char>(text[end + 1]));
      if (word.back() == '.' && (nextCapital || end == text.size())) {
        out += '\n';
        lineStart = true;
      }
    }
    start = end + 1;
  }
  if (!lineStart) out += '\n';
  return out;
}

std::string section() {
  std::string out(kSectionStart);
  out += kIntro;
  for (const kova::OptionGroupHeading& group : kOptionGroups) {
    out += ".SS \"" + std::string(group.heading) + "\"\n";
    for (const OptionRow& row : kOptionTable) {
      if (row.group != group.group) continue;
      out += ".TP\n";
      if (!row.shortName.empty()) {
        out += ".BR " + escaped(row.shortName, true) + " \", \" " + escaped(row.name, true) + "\n";
      } else if (row.placeholder.empty()) {
        out += ".B " + escaped(row.name, true) + "\n";
      } else {
        out += ".BI " + escaped(row.name, true) + " \" " + std::string(row.placeholder) + "\"\n";
      }
      out += roffText(row.help);
    }
  }
  out += ".PP\n";
  for (std::string_view rule : kOptionRules) out += roffText(rule);
  out += kClosing;
  return out;
}

std::optional<std::string> readFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(file), {}};
}

// Where the OPTIONS section of `page` starts and ends (at the next .SH).
std::optional<std::pair<std::size_t, std::size_t>> sectionBounds(const std::string& page) {
  const std::size_t start = page.find(std::string("\n") + std::string(kSectionStart));
  if (start == std::string::npos) return std::nullopt;
  std::size_t end = page.find("\n.SH ", start + 1);
  end = end == std::string::npos ? page.size() : end + 1;
  return std::pair{start + 1, end};
}

// The options named in the first column of the Command line table of a guide page.
std::set<std::string> tableOptions(const std::string& page) {
  std::set<std::string> names;
  std::size_t at = page.find("\n## Command line\n");
  if (at == std::string::npos) return names;
  const std::size_t end = page.find("\n## ", at + 1);
  while (at < end) {
    const std::size_t next = page.find('\n', at + 1);
    const std::string line = page.substr(at + 1, next - at - 1);
    at = next;
    if (!line.starts_with("| `")) continue;
    const std::string cell = line.substr(0, line.find(" |", 2));
    for (std::size_t dash = cell.find("`--"); dash != std::string::npos;
         dash = cell.find("`--", dash + 1)) {
      std::size_t stop = dash + 1;
      while (stop < cell.size() &&
             (std::isalnum(static_cast<unsigned char>(cell[stop])) || cell[stop] == '-')) {
        ++stop;
      }
      names.insert(cell.substr(dash + 1, stop - dash - 1));
    }
  }
  return names;
}

int checkGuide(const char* path) {
  const std::optional<std::string> page = readFile(path);
  if (!page) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 2;
  }
  std::set<std::string> table;
  for (const OptionRow& row : kOptionTable) table.insert(std::string(row.name));
  const std::set<std::string> named = tableOptions(*page);
  int status = 0;
  for (const std::string& name : table) {
    if (!named.contains(name)) {
      std::fprintf(stderr, "%s: the Command line table lacks %s\n", path, name.c_str());
      status = 1;
    }
  }
  for (const std::string& name : named) {
    if (!table.contains(name)) {
      std::fprintf(stderr, "%s: the Command line table names %s, which is no option\n", path,
                   name.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = section();
  if (argc == 1) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  const std::string_view mode = argc == 3 ? argv[1] : "";
  if (mode == "--check-guide") return checkGuide(argv[2]);
  if (mode != "--write" && mode != "--check") {
    std::fprintf(stderr, "usage: %s [--write MANPAGE | --check MANPAGE | --check-guide PAGE]\n",
                 argv[0]);
    return 2;
  }
  std::optional<std::string> page = readFile(argv[2]);
  const auto bounds = page ? sectionBounds(*page) : std::nullopt;
  if (!bounds) {
    std::fprintf(stderr, "%s has no OPTIONS section\n", argv[2]);
    return 2;
  }
  const auto [start, end] = *bounds;
  if (mode == "--check") {
    if (page->compare(start, end - start, text) == 0) return 0;
    std::fprintf(stderr,
                 "the OPTIONS section of %s is not what the option table gives; write it afresh: "
                 "cmake --build --preset default --target man_options\n",
                 argv[2]);
    return 1;
  }
  page->replace(start, end - start, text);
  std::ofstream file(argv[2], std::ios::binary);
  file << *page;
  return file ? 0 : 2;
}
