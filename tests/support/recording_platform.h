#pragma once

// A serial platform that makes the real system calls and records them by
// name, with failures to inject and the output queue's answers to script:
// what the link does to a port, seen where a pseudo-terminal cannot show it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "serial/serial_platform.h"

namespace kova::test {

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
  std::string read;  // every byte readSome handed over
  int openDescriptors = 0;
  // Runs after each recorded call, with its name (a test presses a key there).
  std::function<void(const std::string&)> onCall;

  int openDevice(const std::string& path) override;
  int checkTerminal(int fd) override {
    return pass("checkTerminal", [&] { return real_->checkTerminal(fd); });
  }
  int isPseudoTerminalMaster(int fd) override {
    return pass("isPseudoTerminalMaster", [&] { return real_->isPseudoTerminalMaster(fd); });
  }
  int lockExclusive(int fd) override {
    return pass("lockExclusive", [&] { return real_->lockExclusive(fd); });
  }
  int unlock(int fd) override {
    return pass("unlock", [&] { return real_->unlock(fd); });
  }
  int setExclusive(int fd) override {
    return pass("setExclusive", [&] { return real_->setExclusive(fd); });
  }
  int clearExclusive(int fd) override {
    return pass("clearExclusive", [&] { return real_->clearExclusive(fd); });
  }
  int getAttributes(int fd, termios& settings) override;
  int setAttributes(int fd, ApplyWhen when, const termios& settings) override;
  // A pseudo-terminal has no modem lines: the real call is not made.
  int assertDtr(int) override {
    return pass("assertDtr", [&] { return 0; });
  }
  int deassertDtr(int) override {
    return pass("deassertDtr", [&] { return 0; });
  }
  int assertRts(int) override {
    return pass("assertRts", [&] { return 0; });
  }
  int deassertRts(int) override {
    return pass("deassertRts", [&] { return 0; });
  }
  long writeSome(int fd, const void* data, std::size_t size) override;
  int waitWritable(int fd, int timeoutMs) override {
    return pass("waitWritable", [&] { return real_->waitWritable(fd, timeoutMs); });
  }
  int outputQueued(int fd) override;
  int waitSent(int fd) override {
    return pass("waitSent", [&] { return real_->waitSent(fd); });
  }
  long readSome(int fd, void* data, std::size_t size) override;
  int waitReadable(int fd, int timeoutMs) override {
    return pass("waitReadable", [&] { return real_->waitReadable(fd, timeoutMs); });
  }
  int discardInput(int fd) override {
    return pass("discardInput", [&] { return real_->discardInput(fd); });
  }
  int discardOutput(int fd) override {
    return pass("discardOutput", [&] { return real_->discardOutput(fd); });
  }
  void closeDevice(int fd) override;
  void pause(std::chrono::milliseconds span) override {
    record("pause");
    real_->pause(span);
  }

  // The position of the first call named `name` in `calls`, or -1.
  int indexOf(const std::string& name) const;
  int countOf(const std::string& name) const;

 protected:
  // Appends a call to `calls` and runs onCall.
  void record(const std::string& name);

 private:
  // Records the call and answers with its injected failure, if any, without
  // making the real call: a failed step leaves nothing behind on the port.
  int pass(const std::string& name, const std::function<int()>& realCall);

  std::shared_ptr<SerialPlatform> real_;
  int attributeReads_ = 0;
};

}  // namespace kova::test
