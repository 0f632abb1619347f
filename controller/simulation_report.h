#pragma once

// What --simulate prints when the program has ended: every command the
// simulated unit received, with the frequency it gives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// The simulated unit's name: row 5 shows it in place of a device, the
// journal records it as the device.
inline constexpr std::string_view kSimulatedName = "simulator";

// The example settings --simulate uses without a setup file.
inline constexpr std::string_view kExampleSetupBytes = "1\r\n8388608.0\r\n2ABB4D86\r\n";
inline constexpr std::string_view kExampleSetupText = "COM 1, 8388608.0 Hz, 2ABB4D86";

struct ReceivedCommand {
  std::string text;                   // the line, without its carriage return
  std::optional<std::uint32_t> word;  // when the line is "F=" and eight hex digits
  bool complete = true;               // false: no carriage return ended it
};

// The lines of `received`, each ended by a carriage return.
std::vector<ReceivedCommand> receivedCommands(std::string_view received);

// The frequency a word gives, the unit taking it as unsigned: word / wordsPerHz.
double frequencyOf(std::uint32_t word, double wordsPerHz);

// The closing list: a line per command with its frequency in hertz, then,
// when the example settings were used, a line that says so.
std::string simulationReport(std::string_view received, double wordsPerHz, bool exampleSettings);

}  // namespace kova
