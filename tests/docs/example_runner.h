#pragma once

// Runs a guide example as a reader would type it, against the end-to-end
// build and the fake units of tests/e2e: each command in a shell, in a
// folder of the example's own, with `kova4` the end-to-end program, whose
// port table is the fake tree. Device names in a command are taken to that
// tree, and the tree's path is taken out of what is printed, so the output
// reads as it would on a machine with those ports. Nothing opens a real
// serial device.

#include <string>
#include <vector>

#include "guide_examples.h"

namespace kova::guide {

struct RunnerPlaces {
  std::string program;  // the end-to-end build of kova4
  std::string root;     // the fake tree it looks in
  std::string work;     // where the examples' folders and the `kova4` link go
};

// What differs between the example's output shown and the output produced,
// one text per command that differs; none when the example holds.
std::vector<std::string> runExample(const Example& example, const RunnerPlaces& places);

}  // namespace kova::guide
