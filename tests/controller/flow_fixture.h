#pragma once

// One run of the Controller against a scripted console, a real serial link
// on a pseudo-terminal and a setup file in a temporary directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "controller/controller.h"
#include "serial/serial_link.h"
#include "support/example_setup.h"
#include "support/pc_keys.h"
#include "support/pty_ports.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace kova::test {

inline constexpr std::string_view kTitleCall =
    "text FEI FE-5650A/FE-5680A Rubidium Signal Generator";
inline constexpr std::string_view kHelpTitleCall = "line        HELP INFORMATION FOR FEI";
inline constexpr std::string_view kPauseCall = "read Press ENTER to continue";
inline constexpr std::string_view kPortLabelCall = "text Connect Generator to COM";
inline constexpr std::string_view kBoxHeaderCall =
    "text   FREQUENCY Hz     CMD SENT        HEX SENT";

class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    environment.setupDirectory = setupDir.path();
    environment.writeStdout = [this](std::string_view text) { stdoutText += text; };
    writeSetup(kExampleSetupFile);
  }

  void writeSetup(std::string_view content) {
    std::ofstream(setupDir.path() + "/KOVA.SET", std::ios::binary | std::ios::trunc) << content;
  }
  void removeSetup() { std::remove((setupDir.path() + "/KOVA.SET").c_str()); }

  ScriptedConsole& console() { return *console_; }
  // A new console for a further run in the same test (the link is reused).
  void freshConsole() { console_ = std::make_unique<ScriptedConsole>(); }

  int run() {
    Controller controller(*console_, link, environment);
    return controller.run();
  }

  // Every byte the link has written so far, once the line has been quiet for a moment.
  std::string takeWire() { return ports.port().readAvailable(kQuietMs); }

  // Log entries that start with `prefix`.
  std::size_t count(std::string_view prefix) const {
    return std::count_if(console_->log().begin(), console_->log().end(),
                         [&](const std::string& entry) { return entry.starts_with(prefix); });
  }
  // Index of the nth (from 0) log entry that starts with `prefix`, or the log size.
  std::size_t find(std::string_view prefix, std::size_t nth = 0) const {
    const auto& log = console_->log();
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].starts_with(prefix) && nth-- == 0) return i;
    }
    return log.size();
  }

  static constexpr int kQuietMs = 20;

  TempDir setupDir;
  // COM1 is a USB port whose unit end holds the line open, so bytes stay
  // readable between a close and an open.
  PtyPorts ports;
  std::unique_ptr<ScriptedConsole> console_ = std::make_unique<ScriptedConsole>();
  SerialLink link{ports.table(), [this] { console_->checkBreak(); }};
  ControllerEnvironment environment;
  std::string stdoutText;
};

}  // namespace kova::test
