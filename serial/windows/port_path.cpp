/*
 * Decides from the text of a name whether it may be opened as a port, and builds the path to open.
 * windowsComNumber serves both: a nonzero result accepts the name at once and supplies the number
 * for the path. windowsPortRefusal runs its remaining checks in a fixed order and the first match
 * gives the answer, so device names are turned away before the caller's list is consulted, and the
 * list is consulted before pipes and paths are refused. Nothing here opens a device or keeps state
 * between calls.
 */
#include "serial/windows/port_path.h"

#include <array>

#include "stop/ascii_case.h"

namespace kova {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::size_t kMaxDigits = 4;  // COM9999 at most

// The names Windows takes for its DOS devices in any folder, with any
// extension: "NUL", "c:\temp\nul.txt" and "\\.\NUL" all open the same device.
constexpr std::array<std::string_view, 7> kDosDevices{"CON",    "PRN",     "AUX",   "NUL",
                                                      "CONIN$", "CONOUT$", "CLOCK$"};
// COM and LPT with one digit (1-9, and the superscripts Windows also takes);
// COMn itself is a port, COMn.txt is not.
constexpr std::array<std::string_view, 2> kNumberedDevices{"COM", "LPT"};
constexpr std::array<std::string_view, 3> kSuperscriptDigits{"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

std::string_view withoutDevicePrefix(std::string_view name) {
  if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix)
    name.remove_prefix(kDevicePrefix.size());
  return name;
}

// The last component of a path, up to its first dot, without the trailing
// blanks and colon that Windows also ignores.
std::string_view deviceStem(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);  // "C:NUL"
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.remove_suffix(1);
  return name;
}

bool isDosDevice(std::string_view name) {
  const std::string_view stem = deviceStem(name);
  for (std::string_view device : kDosDevices) {
    if (equalsIgnoringCase(stem, device)) return true;
  }
  for (std::string_view device : kNumberedDevices) {
    if (!startsWithIgnoringCase(stem, device)) continue;
    // The superscripts are two UTF-8 bytes each, so they are compared as whole strings below, not
    // as one character.
    const std::string_view digit = stem.substr(device.size());
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
    for (std::string_view superscript : kSuperscriptDigits) {
      if (digit == superscript) return true;
    }
  }
  return false;
}

bool isPipe(std::string_view name) {
  if (name.size() < 2 || (name[0] != '\\' && name[0] != '/') || (name[1] != '\\' && name[1] != '/'))
    return false;
  // \\server\pipe\x, \\.\pipe\x, \\?\pipe\x, //./pipe/x
  const std::size_t host = name.find_first_of("\\/", 2);
  // For \\.\pipe\x host is 3, "pipe" fills 4 to 7 and name[8] must be a separator, so \\.\pipeline
  // is no pipe.
  return host != std::string_view::npos && startsWithIgnoringCase(name.substr(host + 1), "pipe") &&
         (name.size() == host + 5 || name[host + 5] == '\\' || name[host + 5] == '/');
}

// The prefix and the line's number, nothing else: no ".." or "\\" after it
// that would lead the name elsewhere.
bool isSimulatedLine(std::string_view name, unsigned long processId) {
  const std::string prefix = simulatedLinePrefix(processId);
  if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return false;
  for (const char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isPath(std::string_view name) {
  return name.find_first_of("\\/:.") != std::string_view::npos;
}

}  // namespace

int windowsComNumber(std::string_view name) {
  name = withoutDevicePrefix(name);
  // Four to seven characters: the reads of name[0] to name[3] stay in range and the number cannot
  // pass 9999.
  if (name.size() < 4 || name.size() > 3 + kMaxDigits) return 0;
  if (asciiUpper(name[0]) != 'C' || asciiUpper(name[1]) != 'O' || asciiUpper(name[2]) != 'M') {
    return 0;
  }
  // Zero is the answer for no port, and COM07 is refused rather than taken as a second spelling of
  // COM7.
  if (name[3] == '0') return 0;
  long number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return static_cast<int>(number);
}

std::string windowsPortPath(std::string_view name) {
  const int number = windowsComNumber(name);
  if (number == 0) return std::string(name);
  // Rebuilt from the number, so com12 comes out as \\.\COM12.
  return std::string(kDevicePrefix) + "COM" + std::to_string(number);
}

std::string simulatedLinePrefix(unsigned long processId) {
  // The closing hyphen ends the process id, so the prefix for 12 does not also match the lines of
  // 123.
  return "\\\\.\\pipe\\kova4-line-" + std::to_string(processId) + "-";
}

std::string windowsPortRefusal(std::string_view name, const std::vector<std::string>& listed,
                               unsigned long processId) {
  if (windowsComNumber(name) != 0) return "";
  if (isSimulatedLine(name, processId)) return "";
  // Catches names like COM3.txt or COM3: whose stem is a port although the whole name is not.
  if (windowsComNumber(deviceStem(name)) != 0) {
    return "not a COM port name as it stands (COMn or \\\\.\\COMn)";
  }
  if (isDosDevice(name)) return "a DOS device name, not a COM port";
  const std::string_view bare = withoutDevicePrefix(name);
  for (const std::string& port : listed) {
    if (!port.empty() && equalsIgnoringCase(bare, port)) return "";
  }
  if (isPipe(name)) return "a named pipe, not a COM port";
  if (isPath(name)) return "a file path, not a COM port (COMn or \\\\.\\COMn)";
  return "not a COM port name (COMn, \\\\.\\COMn or a name that --list-ports lists)";
}

}  // namespace kova
