#pragma once

// What every end-to-end test starts from: a working directory of its own for
// KOVA.SET, a fake unit in the test tree, and the program in a pseudo-terminal.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_unit.h"
#include "pty_session.h"
#include "support/example_setup.h"

namespace kova::e2e {

using test::kExampleSetupFile;
inline constexpr const char* kF1 = "\x1bOP";
inline constexpr const char* kF2 = "\x1bOQ";
inline constexpr const char* kEsc = "\x1b";

inline constexpr const char* kKeyPrompt = "Hit any key to return to system";

inline std::string reportLine(const std::string& message) {
  return message + " in line 0 of module KOVA4    at address ";
}

class EndToEndFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = std::filesystem::path(KOVA_E2E_WORK) /
                 (std::string(test->test_suite_name()) + "_" + test->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    restart();
    std::filesystem::remove_all(directory_);
  }

  void writeSetup(std::string_view contents) {
    std::ofstream(directory_ / "KOVA.SET", std::ios::binary) << contents;
  }

  // Starts the program; the fake unit (with `ports`) is made on the first start.
  PtySession& start(SessionOptions options = {}, std::vector<std::string> ports = {"ttyUSB0"}) {
    session_.reset();
    if (!unit_) unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT, std::move(ports));
    options.binary = KOVA_E2E_BINARY;
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    return *session_;
  }

  // Ends the run and its unit, for the next case of a table.
  void restart() {
    session_.reset();
    unit_.reset();
  }

  // The bottom border is the last row of the main screen drawn.
  bool mainScreenShown() {
    return session_->waitForText(21, 8, "└────────────────┴───────────────┴────────────────────┘");
  }

  // Starts with the example setup file and waits for the full main screen.
  PtySession& startMain(SessionOptions options = {}) {
    writeSetup(kExampleSetupFile);
    PtySession& session = start(std::move(options));
    EXPECT_TRUE(mainScreenShown()) << screen().dump();
    return session;
  }

  VtScreen& screen() { return session_->screen(); }
  bool screenHas(const std::string& text) {
    return screen().dump().find(text) != std::string::npos;
  }

  // After a report: the key prompt waits; a key ends the run with exit code 0.
  void expectPromptThenExitZero() {
    ASSERT_TRUE(session_->waitFor([&] { return screenHas(kKeyPrompt); })) << screen().dump();
    session_->pump(100);
    EXPECT_FALSE(session_->exited()) << "the prompt waits for a key";
    session_->type("x");
    const int status = session_->waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  // Types an entry and waits until the hex box shows `hexBox`.
  void enter(const std::string& keys, const std::string& hexBox) {
    session_->type(keys);
    EXPECT_TRUE(session_->waitForText(20, 43, hexBox + " ")) << keys << "\n" << screen().dump();
  }

  std::filesystem::path directory_;
  std::unique_ptr<FakeUnit> unit_;
  std::unique_ptr<PtySession> session_;
};

}  // namespace kova::e2e
