#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "serial/serial_platform.h"
#include "stop/write_all.h"

namespace kova {
namespace {

int result(int rc) {
  return rc < 0 ? -errno : rc;
}

int setModemBits(int fd, unsigned long request, int bits) {
  return result(::ioctl(fd, request, &bits));
}

class PosixSerialPlatform final : public SerialPlatform {
 public:
  int openDevice(const std::string& path) override {
    // O_NONBLOCK: never wait for carrier at open, and writes hand over what
    // fits without waiting for the line.
    return result(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  }
  int checkTerminal(int fd) override { return ::isatty(fd) ? 0 : -(errno ? errno : ENOTTY); }
  int isPseudoTerminalMaster(int fd) override {
    // Only a master has a pseudo-terminal number to tell.
    unsigned int number = 0;
    return ::ioctl(fd, TIOCGPTN, &number) == 0 ? 1 : 0;
  }
  int lockExclusive(int fd) override { return result(::flock(fd, LOCK_EX | LOCK_NB)); }
  int unlock(int fd) override { return result(::flock(fd, LOCK_UN)); }
  int setExclusive(int fd) override { return result(::ioctl(fd, TIOCEXCL)); }
  int clearExclusive(int fd) override { return result(::ioctl(fd, TIOCNXCL)); }

  int getAttributes(int fd, termios& settings) override {
    return result(::tcgetattr(fd, &settings));
  }
  int setAttributes(int fd, ApplyWhen when, const termios& settings) override {
    return result(::tcsetattr(fd, when == ApplyWhen::kNow ? TCSANOW : TCSADRAIN, &settings));
  }

  int assertDtr(int fd) override { return setModemBits(fd, TIOCMBIS, TIOCM_DTR); }
  int deassertDtr(int fd) override { return setModemBits(fd, TIOCMBIC, TIOCM_DTR); }
  int assertRts(int fd) override { return setModemBits(fd, TIOCMBIS, TIOCM_RTS); }
  int deassertRts(int fd) override { return setModemBits(fd, TIOCMBIC, TIOCM_RTS); }

  long writeSome(int fd, const void* data, std::size_t size) override {
    return kova::writeSome(fd, data, size);
  }
  int waitWritable(int fd, int timeoutMs) override {
    pollfd entry{fd, POLLOUT, 0};
    const int rc = ::poll(&entry, 1, timeoutMs);
    if (rc < 0) return errno == EINTR ? 0 : -errno;
    return rc;
  }
  int outputQueued(int fd) override {
    int count = 0;
    const int rc = ::ioctl(fd, TIOCOUTQ, &count);
    return rc < 0 ? -errno : count;
  }
  int waitSent(int fd) override { return result(::tcdrain(fd)); }
  long readSome(int fd, void* data, std::size_t size) override {
    const ssize_t got = ::read(fd, data, size);
    return got < 0 ? -errno : static_cast<long>(got);
  }
  int waitReadable(int fd, int timeoutMs) override {
    pollfd entry{fd, POLLIN, 0};
    const int rc = ::poll(&entry, 1, timeoutMs);
    if (rc < 0) return errno == EINTR ? 0 : -errno;
    if (rc == 0) return 0;
    // A hung-up tty reports POLLIN too, but its reads give nothing.
    if ((entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return -EIO;
    return 1;
  }
  int discardInput(int fd) override { return result(::tcflush(fd, TCIFLUSH)); }
  int discardOutput(int fd) override { return result(::tcflush(fd, TCOFLUSH)); }
  void closeDevice(int fd) override { ::close(fd); }
};

}  // namespace

std::shared_ptr<SerialPlatform> posixSerialPlatform() {
  return std::make_shared<PosixSerialPlatform>();
}

}  // namespace kova
