#pragma once

// Stand-ins for the machine's ports: pseudo-terminal pairs, fake sysfs and
// /dev trees, and a platform that records the link's system calls.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/fatal_stop.h"
#include "serial/port_table.h"
#include "serial/serial_platform.h"

namespace kova::test {

// A pseudo-terminal pair. The slave stands for the port; the master, whose
// line discipline passes every byte unchanged, is the unit's end of the line.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  int master() const { return master_; }
  // Everything that arrives until the line has been quiet for `quietMs`.
  std::string readAvailable(int quietMs = 100);
  // The unit goes away: its end of the line closes.
  void closeMaster();

 private:
  int master_ = -1;
  int keepOpen_ = -1;  // holds the slave open so data stays readable after the link closes
  std::string slavePath_;
};

// A temporary /sys/class/tty and /dev pair for PortTable.
class FakeSysfs {
 public:
  FakeSysfs();
  ~FakeSysfs();
  FakeSysfs(const FakeSysfs&) = delete;
  FakeSysfs& operator=(const FakeSysfs&) = delete;

  // A tty entry whose device lies at <root>/devices/<devicePath>, bound to
  // `driver` (none: unbound), with a `type` attribute when one is given.
  void addPort(const std::string& name, const std::string& devicePath,
               std::optional<std::string> type = std::nullopt,
               std::optional<std::string> driver = "serial");
  // A tty entry with no device at all, as virtual consoles have.
  void addVirtual(const std::string& name);
  // <dev>/<name> becomes a symbolic link to `target`.
  void linkDevice(const std::string& name, const std::string& target);

  void addBuiltIn(const std::string& name) { addPort(name, "pnp0/" + name + "-uart", "4", "port"); }
  void addUsb(const std::string& name, int bus = 1) {
    const std::string b = std::to_string(bus);
    addPort(name, "pci0000:00/0000:00:14.0/usb" + b + "/" + b + "-1/" + b + "-1:1.0/" + name,
            std::nullopt, "usbserial");
  }

  PortTableRoots roots() const;

 private:
  std::string root_;
};

// The real system calls, recorded by name, with failures to inject.
class RecordingPlatform : public SerialPlatform {
 public:
  RecordingPlatform() : real_(posixSerialPlatform()) {}

  std::vector<std::string> calls;
  std::map<std::string, int> failures;  // call name -> errno it answers with
  // What outputQueued answers, one value per call; the last one repeats.
  // Empty: the real answer.
  std::vector<int> queueAnswers;
  // Applied to every getAttributes answer after the first.
  std::function<void(termios&)> readBackFilter;
  std::string written;
  int openDescriptors = 0;

  int openDevice(const std::string& path) override;
  int checkTerminal(int fd) override { return pass("checkTerminal", real_->checkTerminal(fd)); }
  int lockExclusive(int fd) override { return pass("lockExclusive", real_->lockExclusive(fd)); }
  int unlock(int fd) override { return pass("unlock", real_->unlock(fd)); }
  int setExclusive(int fd) override { return pass("setExclusive", real_->setExclusive(fd)); }
  int clearExclusive(int fd) override { return pass("clearExclusive", real_->clearExclusive(fd)); }
  int getAttributes(int fd, termios& settings) override;
  int setAttributes(int fd, ApplyWhen when, const termios& settings) override;
  // A pseudo-terminal has no modem lines: the real call is not made.
  int assertDtr(int) override { return pass("assertDtr", 0); }
  int deassertDtr(int) override { return pass("deassertDtr", 0); }
  int assertRts(int) override { return pass("assertRts", 0); }
  int deassertRts(int) override { return pass("deassertRts", 0); }
  long writeSome(int fd, const void* data, std::size_t size) override;
  int waitWritable(int fd, int timeoutMs) override {
    return pass("waitWritable", real_->waitWritable(fd, timeoutMs));
  }
  int outputQueued(int fd) override;
  int discardInput(int fd) override { return pass("discardInput", real_->discardInput(fd)); }
  int discardOutput(int fd) override { return pass("discardOutput", real_->discardOutput(fd)); }
  void closeDevice(int fd) override;

  // The position of the first call named `name` in `calls`, or -1.
  int indexOf(const std::string& name) const;
  int countOf(const std::string& name) const;

 private:
  int pass(const std::string& name, int realResult);

  std::shared_ptr<SerialPlatform> real_;
  int attributeReads_ = 0;
};

// The stop that `action` raised, or nothing when it returned.
std::optional<FatalStop> stopOf(const std::function<void()>& action);
::testing::AssertionResult stopsWith(ErrorCode code, const std::function<void()>& action);

// The console's check for a pending Ctrl-Break: clears the flag and stops.
struct BreakKey {
  bool pending = false;
  int checks = 0;
  int pressedAtCheck = 0;  // the press arrives just before this check (0: never)
  std::function<void()> check() {
    return [this] {
      if (++checks == pressedAtCheck) pending = true;
      if (pending) {
        pending = false;
        throw FatalStop::breakStop();
      }
    };
  }
};

}  // namespace kova::test
