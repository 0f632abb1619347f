/*
 * Wraps the real platform so that a test can see the order of calls, make chosen ones fail and
 * script the output queue. Most calls go through pass, which picks the injected or real result,
 * then records. Writes, reads and closes are recorded before the real call, so there the log entry
 * comes first.
 */
#include "support/recording_platform.h"

#include <termios.h>

#include <algorithm>

namespace kova::test {

void RecordingPlatform::record(const std::string& name) {
  calls.push_back(name);
  if (onCall) onCall(name);
}

int RecordingPlatform::pass(const std::string& name, const std::function<int()>& realCall) {
  const auto failure = failures.find(name);
  // Failures are stored as positive errno values and answered negated: 5 comes back as -5.
  const int result = failure == failures.end() ? realCall() : -failure->second;
  record(name);
  return result;
}

int RecordingPlatform::openDevice(const std::string& path) {
  const int fd = pass("openDevice", [&] { return real_->openDevice(path); });
  if (fd >= 0) ++openDescriptors;
  return fd;
}

int RecordingPlatform::getAttributes(int fd, termios& settings) {
  const int rc = pass("getAttributes", [&] { return real_->getAttributes(fd, settings); });
  // The counter advances on injected failures too, so the first read goes unfiltered whatever its
  // result.
  if (attributeReads_++ > 0 && readBackFilter) readBackFilter(settings);
  return rc;
}

int RecordingPlatform::setAttributes(int fd, ApplyWhen when, const termios& settings) {
  // Two names let a test fail or count one kind of apply without the other.
  const std::string name = when == ApplyWhen::kNow ? "setAttributesNow" : "setAttributesAfterDrain";
  return pass(name, [&] { return real_->setAttributes(fd, when, settings); });
}

long RecordingPlatform::writeSome(int fd, const void* data, std::size_t size) {
  record("writeSome");
  // Looked up after record, so onCall can still inject a failure into this very write.
  if (const auto failure = failures.find("writeSome"); failure != failures.end()) {
    return -failure->second;
  }
  const long taken = real_->writeSome(fd, data, size);
  // A short write adds just the bytes taken, not all of `size`.
  if (taken > 0) written.append(static_cast<const char*>(data), static_cast<std::size_t>(taken));
  return taken;
}

long RecordingPlatform::readSome(int fd, void* data, std::size_t size) {
  // Pushed directly, so onCall does not run for reads.
  calls.push_back("readSome");
  if (const auto failure = failures.find("readSome"); failure != failures.end()) {
    return -failure->second;
  }
  const long got = real_->readSome(fd, data, size);
  if (got > 0) read.append(static_cast<const char*>(data), static_cast<std::size_t>(got));
  return got;
}

int RecordingPlatform::outputQueued(int fd) {
  const int real = pass("outputQueued", [&] { return real_->outputQueued(fd); });
  if (queueAnswers.empty()) return real;
  const int answer = queueAnswers.front();
  // The last answer stays: {5, 0} gives 5, 0, 0 and so on, even over an injected failure.
  if (queueAnswers.size() > 1) queueAnswers.erase(queueAnswers.begin());
  return answer;
}

void RecordingPlatform::closeDevice(int fd) {
  record("closeDevice");
  real_->closeDevice(fd);
  --openDescriptors;
}

int RecordingPlatform::indexOf(const std::string& name) const {
  const auto found = std::find(calls.begin(), calls.end(), name);
  return found == calls.end() ? -1 : static_cast<int>(found - calls.begin());
}

int RecordingPlatform::countOf(const std::string& name) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

}  // namespace kova::test
