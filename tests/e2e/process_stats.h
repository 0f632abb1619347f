#pragma once

// What /proc tells about a running program: how often it went to sleep and
// how much memory it holds.

#include <sys/types.h>

namespace kova::e2e {

// How many times the process's threads have gone to sleep of their own
// accord, summed over all of them; -1 when the process is gone.
long voluntarySwitches(pid_t pid);
// Voluntary and involuntary switches of all threads: every time one of them
// stopped running. -1 when the process is gone.
long contextSwitches(pid_t pid);
// Resident memory now (VmRSS) and at its peak (VmHWM), in KiB; -1 when gone.
long residentKiB(pid_t pid);
long peakResidentKiB(pid_t pid);

}  // namespace kova::e2e
