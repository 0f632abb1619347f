/*
 * Cuts the bytes the simulated unit took in into commands at the carriage returns, decodes those
 * that carry a frequency word, and lists them with their hertz in an aligned column.
 * simulationReport drives the rest: receivedCommands splits and classifies, printable makes the
 * text fit to show, and frequencyOf with hertz turns a word into its figure.
 */
#include "controller/simulation_report.h"

#include <cmath>
#include <cstdio>

#include "console/word_wrap.h"

namespace kova {
namespace {

constexpr std::string_view kCommandPrefix = "F=";
constexpr std::size_t kReportWidth = 80;
constexpr std::size_t kWordDigits = 8;

// The exact length of ten characters is checked first, so eight digits fill the 32 bits and no
// shift loses one. "F=0000001A" gives 1 * 16 + 10 = 26; "F=1A" gives nothing.
std::optional<std::uint32_t> wordOf(std::string_view line) {
  if (line.size() != kCommandPrefix.size() + kWordDigits || !line.starts_with(kCommandPrefix)) {
    return std::nullopt;
  }
  std::uint32_t word = 0;
  for (const char c : line.substr(kCommandPrefix.size())) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;  // the unit takes upper-case digits only
    word = word << 4 | static_cast<std::uint32_t>(digit);
  }
  return word;
}

// Control characters and bytes beyond ASCII as <XX>, so the list stays one
// line per command on any terminal.
std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Without the cast, a byte such as 0xE9 would be negative where char is signed, fail the range
    // test and print as FFFFFFE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", byte);
      out += hex;
    }
  }
  return out;
}

std::string hertz(double value) {
  // Division by a zero wordsPerHz gives infinity or not-a-number, which must not appear as a
  // figure.
  if (!std::isfinite(value)) return "no frequency";
  char text[64];
  std::snprintf(text, sizeof text, "%.3f Hz", value);
  return text;
}

}  // namespace

std::vector<ReceivedCommand> receivedCommands(std::string_view received) {
  std::vector<ReceivedCommand> commands;
  while (!received.empty()) {
    const std::size_t end = received.find('\r');
    // With no carriage return left, end is npos and substr takes the whole rest, kept as an
    // incomplete command. "A\r\rB" gives "A", an empty command and the incomplete "B"; a final
    // carriage return adds no further entry.
    const std::string_view line = received.substr(0, end);
    commands.push_back({std::string(line), wordOf(line), end != std::string_view::npos});
    if (end == std::string_view::npos) break;
    received.remove_prefix(end + 1);
  }
  return commands;
}

double frequencyOf(std::uint32_t word, double wordsPerHz) {
  return static_cast<double>(word) / wordsPerHz;
}

std::string simulationReport(std::string_view received, double wordsPerHz, bool exampleSettings) {
  const std::vector<ReceivedCommand> commands = receivedCommands(received);
  std::string report;
  if (commands.empty()) {
    report = "The simulated unit received no command.\n";
  } else {
    report = "The simulated unit received " + std::to_string(commands.size()) +
             (commands.size() == 1 ? " command:\n" : " commands:\n");
  }
  // The frequencies right-aligned after the widest command.
  std::size_t width = 0;
  for (const ReceivedCommand& command : commands) {
    // Measured on the printable form, since a control character takes four columns there.
    width = std::max(width, printable(command.text).size());
  }
  for (const ReceivedCommand& command : commands) {
    const std::string text = printable(command.text);
    std::string line = "  " + text + std::string(width - text.size(), ' ') + "  ";
    if (!command.complete) {
      line += "(no carriage return: not taken)";
    } else if (!command.word) {
      line += "(not a frequency command)";
    } else {
      char value[64];
      std::snprintf(value, sizeof value, "%18s",
                    hertz(frequencyOf(*command.word, wordsPerHz)).c_str());
      line += value;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    report += line + "\n";
  }
  if (exampleSettings) {
    // Broken between words for an 80-column terminal, never inside a value
    // ("COM 1", "8388608.0 Hz").
    std::string values(kExampleSetupText);
    // Starts at 1 because each space is judged by the character before it: only a space after a
    // comma stays breakable.
    for (std::size_t i = 1; i < values.size(); ++i) {
      if (values[i] == ' ' && values[i - 1] != ',') values[i] = kNoBreakSpace;
    }
    const std::string note =
        "No KOVA.SET here, so the simulation used the example settings (" + values + ").";
    for (const std::string& line : wrapWords(note, kReportWidth)) report += line + "\n";
  }
  return report;
}

}  // namespace kova
