#pragma once

// A COM port's DCB and timeouts read as the link's termios settings, and
// termios settings applied to a DCB and timeouts. The driver does no
// translation and no line editing, so those flags read as clear and are
// ignored when applied.

#include <termios.h>
#include <windows.h>

namespace kova {

struct CommState {
  DCB dcb;
  COMMTIMEOUTS timeouts;
};

// The settings `state` stands for.
termios settingsOf(const CommState& state);

// `base` with `settings` applied: bit rate, frame, flow control and modem
// line control, valid and distinct flow control characters and limits, and
// reads that return at once (VMIN 0, VTIME 0) or wait for a byte. Writes
// give up after kWriteTimeoutMs with what was taken.
CommState applySettings(const CommState& base, const termios& settings);

// Whether two settings agree in every field the link depends on.
bool sameSettings(const termios& a, const termios& b);

inline constexpr DWORD kWriteTimeoutMs = 50;

// The software flow control fields every applied DCB carries: DC1 and DC3,
// and limits that fit the smallest receive queue a driver keeps.
inline constexpr char kXonChar = 0x11;
inline constexpr char kXoffChar = 0x13;
inline constexpr WORD kFlowLimit = 128;

}  // namespace kova
