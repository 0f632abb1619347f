// PortTable::lookAt: what a device path is, told by stat, sysfs and
// /proc/devices, before the link opens it. Opening acts on some devices by
// itself (/dev/ptmx makes a new pseudo-terminal, a watchdog starts, a tape
// rewinds on close), so what is not a terminal is never opened.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "serial/port_entries.h"
#include "serial/port_table.h"
#include "serial/posix/paths.h"

namespace kova {
namespace {

// /proc/devices is a few hundred bytes.
constexpr std::size_t kDriverListBytes = 65536;

constexpr std::string_view kMasterRefusal = "a pseudo-terminal master, not a serial port";

// Terminal-class devices that are no port, by number.
struct KnownDevice {
  unsigned major;
  unsigned minor;
  std::string_view refusal;
};
constexpr std::array kNoPorts{
    KnownDevice{5, 0, "the controlling terminal (/dev/tty), not a serial port"},
    KnownDevice{5, 1, "the console device (/dev/console), not a serial port"},
    KnownDevice{5, 2, kMasterRefusal},  // /dev/ptmx, /dev/pts/ptmx
};

// The drivers /proc/devices names for pseudo-terminals: the slaves, which
// have no sysfs entry, and the masters (Unix98 "ptm", the old BSD "pty").
constexpr std::string_view kSlaveDriver = "pts";
constexpr std::array<std::string_view, 2> kMasterDrivers{"ptm", "pty"};

std::string_view kindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISBLK(mode)) return "a block device";
  return "not a device";
}

// The names the "Character devices:" part of /proc/devices gives `major`
// ("  4 tty", "  4 ttyS": one major may have several).
std::vector<std::string> characterDrivers(const std::string& procDevices, unsigned major) {
  const std::string text = smallFileText(procDevices, kDriverListBytes);
  std::vector<std::string> names;
  bool inCharacterPart = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.ends_with(':')) {
      inCharacterPart = line == "Character devices:";
      continue;
    }
    if (!inCharacterPart) continue;
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    if (line.substr(0, blank) == std::to_string(major)) names.emplace_back(line.substr(blank + 1));
  }
  return names;
}

// The class of the device's sysfs entry, <sys>/dev/char/MAJOR:MINOR/subsystem
// ("tty", "mem", "misc"); "" when it has none.
std::string sysfsClassOf(const std::string& sysRoot, const std::string& number) {
  const std::optional<std::string> target =
      linkTarget(joinPath(sysRoot, "dev/char/" + number + "/subsystem"));
  return target ? baseName(*target) : std::string();
}

}  // namespace

DeviceLook PortTable::lookAt(const std::string& path) const {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0) return DeviceLook{errno, ""};
  if (!S_ISCHR(node.st_mode)) {
    return DeviceLook{0, std::string(kindOf(node.st_mode)) + ", not a serial port"};
  }
  const unsigned major = ::major(node.st_rdev);
  const unsigned minor = ::minor(node.st_rdev);
  for (const KnownDevice& known : kNoPorts) {
    if (known.major == major && known.minor == minor)
      return DeviceLook{0, std::string(known.refusal)};
  }
  const std::vector<std::string> drivers = characterDrivers(roots_.procDevices, major);
  const auto named = [&](std::string_view name) {
    return std::find(drivers.begin(), drivers.end(), name) != drivers.end();
  };
  if (std::any_of(kMasterDrivers.begin(), kMasterDrivers.end(), named)) {
    return DeviceLook{0, std::string(kMasterRefusal)};
  }
  const std::string number = std::to_string(major) + ":" + std::to_string(minor);
  if (sysfsClassOf(sysRootOf(roots_.sysClassTty), number) == "tty" || named(kSlaveDriver)) {
    return DeviceLook{};
  }
  const std::string driver = drivers.empty() ? std::string() : "driver " + drivers.front() + ", ";
  return DeviceLook{0, "not a terminal device (" + driver + "device " + number + ")"};
}

}  // namespace kova
