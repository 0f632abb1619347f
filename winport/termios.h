#pragma once

// The Windows build's <termios.h>: the terminal settings vocabulary the
// serial link is written in, without any call behind it. The Windows serial
// platform (serial/windows_serial_platform.cpp) reads and applies these
// settings as a COM port's DCB and timeouts. The flag values are Linux's.

using tcflag_t = unsigned int;
using cc_t = unsigned char;
using speed_t = unsigned int;

inline constexpr int NCCS = 32;

struct termios {
  tcflag_t c_iflag;
  tcflag_t c_oflag;
  tcflag_t c_cflag;
  tcflag_t c_lflag;
  cc_t c_line;
  cc_t c_cc[NCCS];
  speed_t c_ispeed;
  speed_t c_ospeed;
};

// c_cc
#define VTIME 5
#define VMIN 6

// c_iflag
#define IGNBRK 0000001
#define BRKINT 0000002
#define IGNPAR 0000004
#define PARMRK 0000010
#define INPCK 0000020
#define ISTRIP 0000040
#define INLCR 0000100
#define IGNCR 0000200
#define ICRNL 0000400
#define IXON 0002000
#define IXANY 0004000
#define IXOFF 0010000
#define IMAXBEL 0020000

// c_oflag
#define OPOST 0000001
#define ONLCR 0000004
#define OCRNL 0000010
#define ONOCR 0000020
#define ONLRET 0000040

// c_cflag
#define CSIZE 0000060
#define CS5 0000000
#define CS6 0000020
#define CS7 0000040
#define CS8 0000060
#define CSTOPB 0000100
#define CREAD 0000200
#define PARENB 0000400
#define PARODD 0001000
#define HUPCL 0002000
#define CLOCAL 0004000
#define CRTSCTS 020000000000

// c_lflag
#define ISIG 0000001
#define ICANON 0000002
#define ECHO 0000010
#define ECHOE 0000020
#define ECHOK 0000040
#define ECHONL 0000100
#define IEXTEN 0100000

// Speeds are the bit rates themselves.
#define B1200 1200
#define B2400 2400
#define B4800 4800
#define B9600 9600
#define B19200 19200
#define B38400 38400
#define B57600 57600
#define B115200 115200

inline speed_t cfgetispeed(const termios* settings) {
  return settings->c_ispeed;
}
inline speed_t cfgetospeed(const termios* settings) {
  return settings->c_ospeed;
}
inline int cfsetispeed(termios* settings, speed_t speed) {
  settings->c_ispeed = speed;
  return 0;
}
inline int cfsetospeed(termios* settings, speed_t speed) {
  settings->c_ospeed = speed;
  return 0;
}
