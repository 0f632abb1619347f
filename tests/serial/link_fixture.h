#pragma once

// A link on pseudo-terminal ports: every system call it makes recorded, and
// the console's break check scripted.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "break_key.h"
#include "serial/serial_link.h"
#include "support/pty_ports.h"
#include "support/recording_platform.h"

namespace kova::test {

class LinkOnPtys : public ::testing::Test {
 protected:
  // COM1 is the first port named.
  explicit LinkOnPtys(const std::vector<std::string>& ports = {"ttyUSB0"}) : ports_(ports) {}

  PtyPorts ports_;
  PtyPair& unit = ports_.port();
  BreakKey breakKey;
  std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
  SerialLink serial{ports_.table(), breakKey.check(), platform};
};

}  // namespace kova::test
