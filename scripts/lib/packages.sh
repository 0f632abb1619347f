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

# What scripts/package.sh takes for every architecture (dpkg-deb, readelf),
# and for each the compiler that builds its program (the tests are not built
# there): `kova_package_packages ARCH...` names them all.
KOVA_PACKAGE_COMMON_PACKAGES=(cmake make dpkg binutils)
KOVA_PACKAGE_AMD64_PACKAGES=(g++)
KOVA_PACKAGE_ARM64_PACKAGES=(g++-aarch64-linux-gnu libc6-dev-arm64-cross)
KOVA_PACKAGE_ARMHF_PACKAGES=(g++-arm-linux-gnueabi libc6-dev-armel-cross)  # ARMv6 code, linked static
KOVA_PACKAGE_WINDOWS_X64_PACKAGES=(g++-mingw-w64-x86-64-posix zip)

# kova_package_packages ARCH...: prints the packages that building the
# packages of these architectures takes, one a line.
kova_package_packages() {
  local arch list
  printf '%s\n' "${KOVA_PACKAGE_COMMON_PACKAGES[@]}"
  for arch in "$@"; do
    list="KOVA_PACKAGE_${arch//-/_}_PACKAGES[@]"
    list=${list^^}
    printf '%s\n' "${!list}"
  done
}

# The Windows builds: mingw-w64 with POSIX threads (std::thread), x64 and x86.
KOVA_WINDOWS_PACKAGES=(
  cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix zip unzip
)

# What each stage of scripts/test.sh takes, names separated by spaces; the
# script installs those of the stages it runs. The cross builds compile
# GoogleTest from its sources (googletest) for the target.
declare -A KOVA_STAGE_PACKAGES=(
  [ci]="${KOVA_BUILD_PACKAGES[*]} tmux"
  [ci-debug]="${KOVA_BUILD_PACKAGES[*]} tmux"
  [cross-aarch64]="cmake make googletest g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user"
  [cross-armhf]="cmake make googletest g++-arm-linux-gnueabihf libc6-dev-armhf-cross qemu-user"
  [fuzz]="cmake make clang libclang-rt-14-dev"   # libFuzzer (libclang_rt.fuzzer)
  # The packages of every architecture and their checks; the tests of the
  # armhf package's ARMv6 build under qemu.
  [package]="$(kova_package_packages amd64 arm64 armhf windows-x64 | tr '\n' ' ')lintian qemu-user googletest unzip"
  # The Windows tests run under wine in a mount namespace (unshare, mount).
  [windows]="${KOVA_WINDOWS_PACKAGES[*]} wine64 python3 util-linux tmux"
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
