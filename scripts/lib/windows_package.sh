# shellcheck shell=bash
# The Windows zip of scripts/package.sh: kova4.exe, the README, the example
# setup file, the licence and the copyright notice of what is linked in. The text files get CR LF line ends, for every Windows
# editor.

# kova_windows_zip WERROR JOBS EPOCH: builds the program, writes
# dist/kova4-<version>-windows-x64.zip.
kova_windows_zip() {
  local werror=$1 jobs=$2 epoch=$3 preset=package-windows-x64
  local build=build/$preset
  echo "== windows-x64"
  cmake --preset "$preset" -DKOVA_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"

  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [[ -n $version ]] || { echo "no project version in $build/CMakeCache.txt" >&2; return 1; }

  local name=kova4-$version-windows-x64
  local root=$build/zip-root/$name
  rm -rf "$build/zip-root"
  mkdir -p "$root"
  x86_64-w64-mingw32-strip -o "$root/kova4.exe" "$build/app/kova4.exe"
  sed 's/\r*$/\r/' README.md >"$root/README.md"
  cp examples/KOVA.SET "$root/KOVA.SET"
  sed 's/\r*$/\r/' packaging/windows-copyright.txt >"$root/COPYRIGHT.txt"
  if [[ -f LICENSE ]]; then
    sed 's/\r*$/\r/' LICENSE >"$root/LICENSE.txt"
  fi
  find "$build/zip-root" -exec touch -h -d "@$epoch" {} +

  local zip=$PWD/dist/$name.zip
  rm -f "$zip"
  (cd "$build/zip-root" && TZ=UTC zip -X -q -r "$zip" "$name")
  echo "wrote dist/$name.zip"
}
