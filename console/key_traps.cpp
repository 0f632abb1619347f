/*
 * Turns function-key presses into a first-in, first-out queue of traps: a press waits as pending
 * until its trap is both bound and on, and whichever comes last queues it.
 */
#include "console/key_traps.h"

#include "stop/fatal_stop.h"

namespace kova {

namespace {

void checkKey(int key) {
  if (key < 1 || key > KeyTraps::kKeys) fatalStop(ErrorCode::kIllegalFunctionCall);
}

}  // namespace

void KeyTraps::bindTrap(int key) {
  checkKey(key);
  traps_[key - 1].bound = true;
  if (traps_[key - 1].state == State::kOn) queueIfReady(key);
}

void KeyTraps::enableTrap(int key) {
  checkKey(key);
  Trap& trap = traps_[key - 1];
  trap.intercepting = true;
  trap.state = State::kOn;  // also ends a hold
  queueIfReady(key);
}

bool KeyTraps::intercept(int key) {
  if (key < 1 || key > kKeys) return false;
  Trap& trap = traps_[key - 1];
  if (!trap.intercepting) return false;
  if (trap.pending) return true;  // a press already waits: a further one changes nothing
  trap.pending = true;
  if (trap.state == State::kOn) queueIfReady(key);
  return true;
}

int KeyTraps::pollTrap() {
  if (queue_.empty()) return 0;
  const int key = queue_.front();
  queue_.pop_front();
  Trap& trap = traps_[key - 1];
  trap.queued = false;
  trap.pending = false;
  // While held, the trap still takes one more press, which stays pending until enableTrap queues
  // it.
  trap.state = State::kHeld;
  return key;
}

void KeyTraps::queueIfReady(int key) {
  Trap& trap = traps_[key - 1];
  // The queued flag keeps a key from entering the queue twice when it is bound or enabled again
  // before pollTrap.
  if (trap.pending && trap.bound && !trap.queued) {
    trap.queued = true;
    queue_.push_back(key);
  }
}

}  // namespace kova
