// Runs the end-to-end build of the program on this terminal against a fake
// unit (a pseudo-terminal found as a USB serial port in the test tree), and
// afterwards prints every command the unit received. For trying the program
// without hardware; it never touches a real serial device.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/fake_unit.h"

int main() {
  kova::e2e::FakeUnit unit(KOVA_E2E_ROOT);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(KOVA_E2E_BINARY, KOVA_E2E_BINARY, static_cast<char*>(nullptr));
    std::perror("kova4_e2e");
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) unit.waitBytes(SIZE_MAX, 100);
  const std::string& received = unit.received();
  std::printf("\n\nThe fake unit received %zu bytes:\n", received.size());
  for (const char c : received) {
    if (c == '\r') {
      std::fputs("<CR>\n", stdout);
    } else {
      std::putchar(c);
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
