# shellcheck shell=bash
# The Windows zip of scripts/package.sh: kova4.exe, the Windows README
# (packaging/windows/README.txt, with the version and the zip's folder put
# in), the example setup file, the licence, the changelog, the copyright
# notices of everything linked in and the manual as text files. The text
# files get CR LF line ends, for every Windows editor.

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
  local crlf='s/\r*$/\r/'
  sed -e "s/@VERSION@/$version/g" -e "s/@FOLDER@/$name/g" -e "$crlf" \
    packaging/windows/README.txt >"$root/README.txt"
  cp examples/KOVA.SET "$root/KOVA.SET"
  sed "$crlf" packaging/windows/COPYRIGHT.txt >"$root/COPYRIGHT.txt"
  sed "$crlf" LICENSE >"$root/LICENSE.txt"
  sed "$crlf" CHANGELOG.md >"$root/CHANGELOG.txt"
  mkdir "$root/docs"
  local doc
  for doc in windows screen scripts calibration binary-units trim-screen journal units troubleshooting; do
    sed "$crlf" "docs/$doc.md" >"$root/docs/$doc.txt"
  done
  find "$build/zip-root" -exec touch -h -d "@$epoch" {} +

  local zip=$PWD/dist/$name.zip
  rm -f "$zip"
  (cd "$build/zip-root" && TZ=UTC zip -X -q -r "$zip" "$name")
  echo "wrote dist/$name.zip"
}
