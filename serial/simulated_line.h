#pragma once

// A serial line that ends in the program itself, for running without a unit:
// a pseudo-terminal pair whose slave side the link opens as its port, and
// whose master side a thread of its own reads for the whole run, so the line
// never fills however many commands are sent. This side holds the slave open
// too, so a link that closes and reopens it (every help visit) loses nothing
// and the reader never sees a hang-up. No serial device or sysfs entry is
// involved.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kova {

class SimulatedLine {
 public:
  // What is kept of what arrives, so that a run of any length holds bounded
  // memory: the commands of the first mebibyte, cut after a carriage return.
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

  // What a simulated unit answers to the bytes that have just arrived (on the
  // reader's thread, in the order they came); "" for nothing.
  using Answer = std::function<std::string(std::string_view arrived)>;

  // Throws std::system_error when the system gives no pseudo-terminal. A line
  // with `answer` writes back what it returns; one without answers nothing.
  SimulatedLine();
  explicit SimulatedLine(Answer answer);
  ~SimulatedLine();  // stops the reader
  SimulatedLine(const SimulatedLine&) = delete;
  SimulatedLine& operator=(const SimulatedLine&) = delete;

  // The slave side, for SerialLink::openDevice.
  const std::string& devicePath() const;
  // Stops the reader once it has taken in what has arrived. Idempotent.
  void stop();
  // What has been received so far, up to kKeptBytes.
  std::string received() const;
  // The bytes received beyond those kept.
  std::uint64_t droppedBytes() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kova
