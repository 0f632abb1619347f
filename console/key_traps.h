#pragma once

// The function-key traps F1-F10: bound, state (off, on, held), pending and
// intercepting, and the queue of traps waiting for pollTrap.

#include <array>
#include <deque>

namespace kova {

class KeyTraps {
 public:
  static constexpr int kKeys = 10;

  // Keys 1-10; others stop with "Illegal function call".
  void bindTrap(int key);
  void enableTrap(int key);
  // True when a press of function key `key` (1-12) is taken by its trap and
  // must not reach the key queue; records the press.
  bool intercept(int key);
  // The oldest fired trap, now held, or 0.
  int pollTrap();

 private:
  enum class State { kOff, kOn, kHeld };
  struct Trap {
    bool bound = false;
    State state = State::kOff;
    bool pending = false;
    bool intercepting = false;
    bool queued = false;
  };
  void queueIfReady(int key);

  std::array<Trap, kKeys> traps_{};
  std::deque<int> queue_;
};

}  // namespace kova
