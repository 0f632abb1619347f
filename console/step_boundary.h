#pragma once

namespace kova {

// Called by the screens before each of their steps (each drawing call, each
// pause), so the program flow can act on a trapped F1 or F2 there and only there.
class StepBoundary {
 public:
  virtual ~StepBoundary() = default;
  virtual void atStepBoundary() = 0;
};

}  // namespace kova
