#pragma once

// A serial line that ends in the program itself, for running without a unit:
// a port the link opens by devicePath(), whose far end takes in every byte
// for the whole run, so the line never fills however many commands are sent,
// and writes back what the answer gives. The line stays open through closes
// and reopens of the link (every help visit): nothing is lost and the far end
// never sees a hang-up. No serial device or sysfs entry is involved.
//
// On POSIX systems it is a pseudo-terminal pair: the link opens the slave
// side, and its own calls, made through serving(), take in what the master
// side holds and write back the answer before they wait, so the program
// needs no second thread. On Windows it is a named pipe that a thread of the
// line's own reads, and serving() hands the calls back unchanged.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "serial/serial_platform.h"

namespace kova {

class SimulatedLine {
 public:
  // What is kept of what arrives, so that a run of any length holds bounded
  // memory: the commands of the first mebibyte, cut after a carriage return.
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

  // What a simulated unit answers to the bytes that have just arrived (in the
  // order they came); "" for nothing.
  using Answer = std::function<std::string(std::string_view arrived)>;

  // Throws std::system_error when the system gives no pseudo-terminal. A line
  // with `answer` writes back what it returns; one without answers nothing.
  SimulatedLine();
  explicit SimulatedLine(Answer answer);
  ~SimulatedLine();  // stops the far end
  SimulatedLine(const SimulatedLine&) = delete;
  SimulatedLine& operator=(const SimulatedLine&) = delete;

  // The port, for SerialLink::openDevice.
  const std::string& devicePath() const;
  // The calls a link on this line makes: `calls`, serving the far end. The
  // line outlives the link that uses them.
  std::shared_ptr<SerialPlatform> serving(std::shared_ptr<SerialPlatform> calls) const;
  // Stops the far end once it has taken in what has arrived. Idempotent.
  void stop();
  // What has been received so far, up to kKeptBytes.
  std::string received() const;
  // The bytes received beyond those kept.
  std::uint64_t droppedBytes() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace kova
