#pragma once

// A fake unit that answers. On a FakeUnit port it answers each "S" CR it
// receives with a status reply, and each "E" CR and frequency command with
// "OK" CR, as the unit does, or with what a test sets instead: nothing, a
// reply cut short, garbage, "ERR", a reply too late, or a flood of bytes
// without end. A thread of its own reads the
// line and answers, so the program under test can run to its end meanwhile.
// Nothing here touches a real serial device.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_unit.h"

namespace kova::e2e {

inline constexpr const char* kStatusAnswer = "R=50255055.0000000Hz F=2ABB4D86A0B1C2D3\rOK\r";
inline constexpr const char* kSaveAnswer = "OK\r";

class AnsweringUnit {
 public:
  // One USB port, ttyUSB0 (COM1), in the end-to-end tree at `root`.
  explicit AnsweringUnit(std::string root);
  ~AnsweringUnit();
  AnsweringUnit(const AnsweringUnit&) = delete;
  AnsweringUnit& operator=(const AnsweringUnit&) = delete;

  // What "S" CR, "E" CR and "F=..." CR are answered with ("": nothing).
  void answerStatus(std::string bytes);
  void answerSave(std::string bytes);
  void answerFrequency(std::string bytes);
  // The answer to "E" goes out this long after the command has arrived.
  void delaySaveAnswer(std::chrono::milliseconds delay);
  // After the next "S" or "E", bytes without end instead of the answer.
  void floodOnCommand(std::string pattern);
  // The unit stops reading the line (until resume): what the program writes
  // stays in the line's buffer.
  void pause();
  void resume();
  // Bytes the unit sends by itself, now.
  void send(const std::string& bytes);

  // Everything received so far (up to the pause, while paused).
  std::string wire();
  // Waits until at least `count` bytes have been received.
  bool waitWire(std::size_t count, int timeoutMs = 5000);
  // How many times the program has opened the port so far.
  int opens();
  // The port's device as the program's port table finds it.
  std::string devicePath() const { return devicePath_; }
  // The unit's end of the line (termios calls on it act on the port's side).
  int masterFd() const { return masterFd_; }

 private:
  void serve();
  void answer(const std::string& line);  // with mutex_ held

  FakeUnit unit_;
  std::string devicePath_;
  int masterFd_ = -1;
  std::mutex mutex_;  // guards unit_ and the fields below
  std::condition_variable arrived_;
  std::string wire_;  // a copy of what the unit has received
  std::string statusAnswer_ = kStatusAnswer;
  std::string saveAnswer_ = kSaveAnswer;
  std::string frequencyAnswer_ = kSaveAnswer;
  std::chrono::milliseconds saveDelay_{0};
  struct Due {
    std::chrono::steady_clock::time_point at;
    std::string bytes;
  };
  std::vector<Due> due_;  // answers waiting for their time
  std::string floodPattern_;
  bool flooding_ = false;
  bool paused_ = false;
  std::size_t lineStart_ = 0;  // where the next command line begins in what was received
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace kova::e2e
