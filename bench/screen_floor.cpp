// The floor the program's start, memory and size are measured against: a
// static program that writes the same main screen (the bytes the file named
// by KOVA_FLOOR_SCREEN holds) to its terminal and ends at the first line typed, with
// nothing else: no setup file, no port, no terminal modes, no key decoding.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

int main() {
  const char* path = std::getenv("KOVA_FLOOR_SCREEN");
  const int fd = path != nullptr ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return 1;
  static char screen[16384];
  const ssize_t size = ::read(fd, screen, sizeof screen);
  ::close(fd);
  for (ssize_t done = 0; done < size;) {
    const ssize_t wrote =
        ::write(STDOUT_FILENO, screen + done, static_cast<std::size_t>(size - done));
    if (wrote <= 0) return 1;
    done += wrote;
  }
  char key;
  return ::read(STDIN_FILENO, &key, 1) == 1 ? 0 : 1;
}
