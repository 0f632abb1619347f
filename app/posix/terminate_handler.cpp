// The C++ runtime's default terminate handler, replaced for the static
// program. The runtime's own one names the uncaught exception through its
// demangler, about 50 KB of code in every static binary. The full-screen
// program sets a handler of its own (the terminal's modes restored first)
// before it touches the terminal, and the script modes have no terminal to
// restore, so this one only aborts.

#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
