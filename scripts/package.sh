#!/usr/bin/env bash
# Builds the program for amd64, arm64 and armhf and writes one Debian package
# for each: dist/kova4_<version>_<arch>.deb, the version from CMake's project();
# and the Windows program as dist/kova4-<version>-windows-x64.zip.
#
# Every program is a Release build linked fully static (the package-<arch>
# presets), so the packages depend on nothing. The armhf one is ARMv6 code and
# runs on every Raspberry Pi as well as on ARMv7 and ARMv8 armhf systems.
#
# Usage: scripts/package.sh [--werror] [ARCH...]
#   --werror  compiler warnings are errors
#   ARCH      amd64, arm64, armhf or windows-x64; all four when none is given
# KOVA_MAINTAINER sets the Maintainer field and signs the changelog, as
# "Name <address>"; without it the packages name no address, which lintian
# reports. SOURCE_DATE_EPOCH sets the file times (default: the time of the
# last commit), so a rebuild gives the same files.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/packages.sh
source "$repo/scripts/lib/packages.sh"
# shellcheck source=SCRIPTDIR/lib/debian_changelog.sh
source "$repo/scripts/lib/debian_changelog.sh"
# shellcheck source=SCRIPTDIR/lib/windows_package.sh
source "$repo/scripts/lib/windows_package.sh"

werror=OFF
arches=()
for arg in "$@"; do
  case $arg in
    --werror) werror=ON ;;
    -h | --help) sed -n '2,16s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    amd64 | arm64 | armhf | windows-x64) arches+=("$arg") ;;
    *) echo "unknown argument: $arg (usage: scripts/package.sh [--werror] [ARCH...])" >&2; exit 2 ;;
  esac
done
((${#arches[@]} > 0)) || arches=(amd64 arm64 armhf windows-x64)

needed=()
mapfile -t needed < <(kova_package_packages "${arches[@]}")
kova_ensure_packages "${needed[@]}"
cd "$repo"

maintainer=${KOVA_MAINTAINER:-kova4 developers}
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
jobs=$(nproc)
mkdir -p dist

# control VERSION ARCH SIZE_KIB: the package's control file.
control() {
  cat <<EOF
Package: kova4
Version: $1
Architecture: $2
Maintainer: $maintainer
Installed-Size: $3
Section: electronics
Priority: optional
Description: set the frequency of an FE-5650A or FE-5680A rubidium standard
 kova4 retunes the synthesizer of an FE-5650A or FE-5680A rubidium frequency
 standard over a serial line. It is a full-screen terminal program: type a
 frequency in hertz, or # and a raw hexadecimal word, and it shows the 32-bit
 synthesizer word it computed and sends it to the unit as an F= command.
 .
 It reads the serial port, the unit's reference frequency and the word for
 that frequency from the file KOVA.SET in the current directory; an example
 is in /usr/share/doc/kova4/examples. See kova4(1).
 .
 The program is a single statically linked executable.
EOF
}

# package ARCH: builds the program and writes its package.
package() {
  local arch=$1 preset=package-$1
  local build=build/$preset
  echo "== $arch"
  cmake --preset "$preset" -DKOVA_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"

  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [[ -n $version ]] || { echo "no project version in $build/CMakeCache.txt" >&2; return 1; }

  local root=$build/deb-root
  rm -rf "$root"
  DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null
  # The compiler's version notes are of no use in the program.
  "$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")" --remove-section=.comment \
    "$root/usr/bin/kova4"
  if ! readelf -d "$root/usr/bin/kova4" | grep -q 'no dynamic section'; then
    echo "$root/usr/bin/kova4 is not linked statically" >&2
    return 1
  fi
  gzip -9n "$root/usr/share/man/man1/kova4.1"
  local doc=$root/usr/share/doc/kova4
  cp packaging/copyright "$doc/copyright"
  kova_debian_changelog CHANGELOG.md "$maintainer" | gzip -9n >"$doc/changelog.gz"
  mkdir -p "$root/usr/share/lintian/overrides"
  cp packaging/lintian-overrides "$root/usr/share/lintian/overrides/kova4"

  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f -exec chmod 0644 {} +
  chmod 0755 "$root/usr/bin/kova4"
  mkdir -m 0755 "$root/DEBIAN"
  control "$version" "$arch" "$(du -sk "$root/usr" | cut -f1)" >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  find "$root" -exec touch -h -d "@$epoch" {} +

  local deb=dist/kova4_${version}_${arch}.deb
  SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$root" "$deb"
}

for arch in "${arches[@]}"; do
  if [[ $arch == windows-x64 ]]; then
    kova_windows_zip "$werror" "$jobs" "$epoch"
  else
    package "$arch"
  fi
done
