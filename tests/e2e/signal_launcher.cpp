// Starts a program as a parent that ignores or blocks some signals would:
// KOVA_LAUNCH_IGNORE and KOVA_LAUNCH_BLOCK list signal numbers (separated by
// commas), KOVA_LAUNCH_PROGRAM names the program. The program replaces this
// process and inherits what was set, without these three variables.

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

template <typename Each>
void forEachSignal(const char* list, Each each) {
  if (list == nullptr) return;
  const std::string text(list);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    each(std::stoi(text.substr(at, end - at)));
    at = end + 1;
  }
}

}  // namespace

int main() {
  const char* program = std::getenv("KOVA_LAUNCH_PROGRAM");
  if (program == nullptr) return 127;
  const std::string path(program);
  forEachSignal(std::getenv("KOVA_LAUNCH_IGNORE"), [](int sig) { std::signal(sig, SIG_IGN); });
  sigset_t blocked;
  sigemptyset(&blocked);
  forEachSignal(std::getenv("KOVA_LAUNCH_BLOCK"), [&blocked](int sig) { sigaddset(&blocked, sig); });
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  for (const char* name : {"KOVA_LAUNCH_PROGRAM", "KOVA_LAUNCH_IGNORE", "KOVA_LAUNCH_BLOCK"}) {
    unsetenv(name);
  }
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
  return 127;
}
