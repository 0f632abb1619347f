#pragma once

namespace kova {

// Called by the screens before each of their steps (each drawing call, each
// pause), so the program flow can act on a trapped F1 or F2 there and only
// there. It answers false when the flow leaves at this boundary: the screen
// then makes no further call and returns false at once, up to the flow.
//
// The diversion is a result, not an exception: in a static program the first
// exception thrown sorts the whole frame table, a stall of millions of
// instructions that the first F1, F2 or ESC would otherwise pay.
class StepBoundary {
 public:
  virtual ~StepBoundary() = default;
  [[nodiscard]] virtual bool atStepBoundary() = 0;
};

}  // namespace kova
