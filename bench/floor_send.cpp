// The least a one-shot send can do, as a floor for the script modes'
// figures: open the device, write one 11-byte command, wait until it has
// left, close. No setup file, no settings, no checks.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = ::open(argv[1], O_RDWR | O_NOCTTY);
  if (fd < 0) return 3;
  static const char kCommand[] = "F=32F0AA49\r";
  const bool sent = ::write(fd, kCommand, sizeof kCommand - 1) == sizeof kCommand - 1;
  ::tcdrain(fd);
  ::close(fd);
  return sent ? 0 : 3;
}
