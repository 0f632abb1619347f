/*
 * Turns text files under /proc into single numbers. Figures for the whole process come from one
 * read of its status file, while switch counts are added up from a status file per thread. Nothing
 * is kept between calls, and -1 stands for a number that could not be found.
 */
#include "process_stats.h"

#include <dirent.h>

#include <fstream>
#include <string>
#include <string_view>

namespace kova::e2e {
namespace {

// The number after `field` in a /proc status file, -1 when it is not there.
long statusField(const std::string& path, std::string_view field) {
  std::ifstream status(path);
  std::string line;
  while (std::getline(status, line)) {
    // The match is tied to the start of the line, so voluntary_ctxt_switches: does not hit the
    // nonvoluntary line. stol skips the blanks and stops at the unit: "VmRSS:   1234 kB" gives
    // 1234.
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// `field` summed over the status files of every thread of `pid`.
long threadSum(pid_t pid, std::string_view field) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  long sum = 0;
  bool any = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const long value = statusField(tasks + "/" + entry->d_name + "/status", field);
    // A thread can end between readdir() and the read; it is left out.
    if (value < 0) continue;
    sum += value;
    any = true;
  }
  ::closedir(dir);
  return any ? sum : -1;
}

std::string statusPath(pid_t pid) {
  return "/proc/" + std::to_string(pid) + "/status";
}

}  // namespace

long voluntarySwitches(pid_t pid) {
  return threadSum(pid, "voluntary_ctxt_switches:");
}

long contextSwitches(pid_t pid) {
  const long voluntary = threadSum(pid, "voluntary_ctxt_switches:");
  const long involuntary = threadSum(pid, "nonvoluntary_ctxt_switches:");
  return voluntary < 0 || involuntary < 0 ? -1 : voluntary + involuntary;
}

long residentKiB(pid_t pid) {
  return statusField(statusPath(pid), "VmRSS:");
}
long peakResidentKiB(pid_t pid) {
  return statusField(statusPath(pid), "VmHWM:");
}

}  // namespace kova::e2e
