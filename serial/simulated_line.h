#pragma once

// A serial line that ends in the program itself, for running without a unit:
// a pseudo-terminal pair whose slave side the link opens as its port, and
// whose master side a thread of its own reads for the whole run, so the line
// never fills however many commands are sent. This side holds the slave open
// too, so a link that closes and reopens it (every help visit) loses nothing
// and the reader never sees a hang-up. No serial device or sysfs entry is
// involved.

#include <memory>
#include <string>

namespace kova {

class SimulatedLine {
 public:
  // Throws std::system_error when the system gives no pseudo-terminal.
  SimulatedLine();
  ~SimulatedLine();  // stops the reader
  SimulatedLine(const SimulatedLine&) = delete;
  SimulatedLine& operator=(const SimulatedLine&) = delete;

  // The slave side, for SerialLink::openDevice.
  const std::string& devicePath() const;
  // Stops the reader once it has taken in what has arrived. Idempotent.
  void stop();
  // Every byte received so far.
  std::string received() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kova
