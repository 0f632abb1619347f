# shellcheck shell=bash
# shellcheck disable=SC2034  # the arrays are for the scripts that source this
# Debian 12 packages the build needs, and the helper that installs the
# missing ones. Sourced by the scripts in scripts/.

# What configuring the default preset and building the program take. The
# test packages are here because the default preset configures the tests too.
KOVA_BUILD_PACKAGES=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libvterm-dev
)

# What scripts/package.sh takes: the compilers of the three packages (the
# tests are not built there) and dpkg-deb.
KOVA_PACKAGE_PACKAGES=(
  cmake g++ make dpkg
  g++-aarch64-linux-gnu libc6-dev-arm64-cross     # arm64
  g++-arm-linux-gnueabi libc6-dev-armel-cross     # armhf: ARMv6 code, linked static
)

# The Windows builds: mingw-w64 with POSIX threads (std::thread), x64 and x86.
KOVA_WINDOWS_PACKAGES=(
  cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix zip unzip
)

# Everything scripts/test.sh runs on top of that.
KOVA_TEST_PACKAGES=(
  "${KOVA_BUILD_PACKAGES[@]}"
  "${KOVA_PACKAGE_PACKAGES[@]}"
  clang libclang-rt-14-dev                        # libFuzzer (libclang_rt.fuzzer)
  qemu-user                                       # runs the cross-built tests
  g++-arm-linux-gnueabihf libc6-dev-armhf-cross   # the armhf cross tests
  tmux                                            # end-to-end tests
  lintian                                         # the package checks
  "${KOVA_WINDOWS_PACKAGES[@]}"
  wine64 python3 util-linux                       # the Windows tests, in a mount namespace
)

# What scripts/bench.sh needs beyond the build: strace counts the system calls
# of a typed entry, callgrind the instructions of a help visit, and strip
# (binutils) makes the packaged program's size.
KOVA_BENCH_PACKAGES=(strace valgrind binutils)

# Prints the packages of the arguments that are not installed, one a line,
# each once however often it is named.
kova_missing_packages() {
  local pkg
  local -A seen=()
  for pkg in "$@"; do
    [[ -n ${seen[$pkg]:-} ]] && continue
    seen[$pkg]=1
    if ! dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null | grep -q '^ii'; then
      printf '%s\n' "$pkg"
    fi
  done
}

# Whether apt has package lists to install from: a fresh system has none
# until the first apt-get update.
kova_have_package_lists() {
  compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null
}

# Installs the missing packages of the arguments when running as root;
# otherwise prints the command that would and fails. Everything it prints
# goes to standard error.
kova_ensure_packages() {
  kova_install_missing_packages "$@" >&2
}

kova_install_missing_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "warning: no dpkg here; not checking for the packages: $*" >&2
    return 0
  fi
  local missing=()
  mapfile -t missing < <(kova_missing_packages "$@")
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  local install="apt-get install -y --no-install-recommends ${missing[*]}"
  if ((EUID != 0)); then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  su -c 'apt-get update && $install'" >&2
    if command -v sudo >/dev/null 2>&1; then
      echo "or, with sudo:" >&2
      echo "  sudo sh -c 'apt-get update && $install'" >&2
    fi
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # A fresh system has no package lists yet; installing would only fail.
  if ! kova_have_package_lists; then
    apt-get update </dev/null || return 1
  fi
  # Lists that are there but out of date: update once and retry.
  apt-get install -y --no-install-recommends "${missing[@]}" </dev/null && return 0
  apt-get update </dev/null &&
    apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
}
