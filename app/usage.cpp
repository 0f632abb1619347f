/*
 * Builds the help text from the option table, so that the options have no second list here to keep
 * in step. usageText measures one column for all rows, prints each group's heading with its rows
 * wrapped to that column, then the rules as one paragraph, the closing text and the place of the
 * manual. The intro and closing texts are wrapped by hand and do not follow kWidth; the help
 * texts, the rules and the manual line go through wrapWords.
 */
#include <algorithm>
#include <string_view>

#include "app/command_line.h"
#include "app/option_table.h"
#include "console/word_wrap.h"

namespace kova {
namespace {

constexpr std::size_t kWidth = 79;
constexpr std::size_t kIndent = 2;

constexpr std::string_view kIntro = R"(Usage: kova4 [OPTION]...
Sets the output frequency of an FE-5650A or FE-5680A rubidium frequency
standard over a serial line. Without options it is the full-screen program:
it reads KOVA.SET in the current directory and uses the COM port of its
first line.
)";

// For Windows, usageText cuts this at the first "Messages go to", so a change to that phrase must
// be made there too; if it were not found, the whole text would stay and the Windows part would
// follow it.
constexpr std::string_view kClosing = R"(
Exit status of the script modes (--send, --status, --binary, --probe,
--calibrate):
  0  sent (and saved), status printed, the protocol found, or the
     calibration shown (and applied)
  1  the entry is above 21000000 Hz: "BAD VALUE!", nothing sent
  2  a usage error: nothing opened; or a calibration refused (beyond its
     guard, or a word or offset that does not fit): nothing sent or written
  3  a stop of the setup file, the port or the entry, as the full-screen
     program reports it ("kova4: File not found", "kova4: Permission
     denied", "kova4: Device unavailable", ...) and a line naming the file
     or device and why; a port that took no byte for 2 s; no reply or a
     bad reply from the unit within 2 s (what arrived is shown): with
     --save, sent but not saved; or an offset read back that differs from
     the one sent; or a standard output that did not take the whole
     corrected setup file
Messages go to standard error. SIGINT, SIGTERM or SIGHUP never cuts a
command in half: the port is restored and the program ends by that signal.
In the full-screen program SIGINT is Ctrl-Break, and SIGTERM or SIGHUP ends
it with the terminal restored.
)";

constexpr std::string_view kWindowsSignals =
    R"(Messages go to standard error. Ctrl-C, Ctrl-Break, closing the console
window, logging off or shutting down never cuts a command in half: the port
is restored and the program ends with status 130 (Ctrl-C, Ctrl-Break), 129
(the window closed) or 143 (log-off, shut-down). In the full-screen program
Ctrl-Break (Ctrl+Pause) ends it with "*Break*", and a closed window ends it
with the COM port and the console given back. Output to a file or a pipe
has CR LF line ends.
)";

// Where the manual is on this system: the installed paths, as the build
// sets them (KOVA_MANUAL).
constexpr std::string_view kManualPlace = "The manual: " KOVA_MANUAL;

// With no short name and the placeholder TEXT, a row named --send gives "--send TEXT".
std::string label(const OptionRow& row) {
  std::string text;
  if (!row.shortName.empty()) {
    text += row.shortName;
    text += ", ";
  }
  text += row.name;
  if (!row.placeholder.empty()) {
    text += ' ';
    text += row.placeholder;
  }
  return text;
}

// The column the help texts start in: two spaces after the longest label,
// at most kMaxColumn; a longer label stands on a line of its own.
constexpr std::size_t kMaxColumn = 24;

std::size_t helpColumn() {
  std::size_t longest = 0;
  for (const OptionRow& row : kOptionTable) longest = std::max(longest, label(row).size());
  // A longest label of 15 characters gives 2 + 15 + 2 = 19; one of 30 gives 34, held to 24 so that
  // the help texts keep 55 columns.
  return std::min(kIndent + longest + 2, kMaxColumn);
}

void appendRow(std::string& out, const OptionRow& row, std::size_t column, HelpPlatform platform) {
  std::string first(kIndent, ' ');
  first += label(row);
  const std::vector<std::string> lines = wrapWords(helpFor(row, platform), kWidth - column);
  std::size_t i = 0;
  // At column 24 a label of 20 characters just fits, as 2 + 20 + 2 is 24; with 21 the help starts
  // on the next line.
  if (first.size() + 2 > column) {
    out += first + '\n';  // a label too long for the column stands alone
  } else {
    first.resize(column, ' ');
    // Taking the first help line here moves i on, so the loop below starts at the second; after a
    // label that stands alone it starts at the first.
    out += first + (lines.empty() ? std::string() : lines[i++]) + '\n';
  }
  for (; i < lines.size(); ++i) out += std::string(column, ' ') + lines[i] + '\n';
}

}  // namespace

std::string usageText(HelpPlatform platform) {
  std::string out(kIntro);
  const std::size_t column = helpColumn();
  for (const OptionGroupHeading& group : kOptionGroups) {
    out += '\n';
    out += headingFor(group, platform);
    out += ":\n";
    for (const OptionRow& row : kOptionTable) {
      // Rows keep the table's order within a group, and a row whose group has no heading is not
      // printed.
      if (row.group == group.group) appendRow(out, row, column, platform);
    }
  }
  std::string rules;
  for (std::string_view rule : kOptionRules) {
    if (!rules.empty()) rules += ' ';
    rules += rule;
  }
  out += '\n';
  for (const std::string& line : wrapWords(rules, kWidth)) out += line + '\n';
  if (platform == HelpPlatform::kWindows) {
    // The exit statuses as on POSIX systems; the console's events for the signals.
    const std::string_view closing = kClosing.substr(0, kClosing.find("Messages go to"));
    out += closing;
    out += kWindowsSignals;
  } else {
    out += kClosing;
  }
  out += '\n';
  for (const std::string& line : wrapWords(kManualPlace, kWidth)) out += line + '\n';
  return out;
}

}  // namespace kova
