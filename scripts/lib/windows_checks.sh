# shellcheck shell=bash
# Checks of a built Windows program, for the windows stage of scripts/test.sh.

# The DLLs a program may import: the system's own, none shipped beside it.
kova_system_dlls='^(KERNEL32|msvcrt|ADVAPI32|SETUPAPI|USER32|api-ms-win-[a-z0-9-]+)\.dll$'

# kova_check_windows_program EXE ARCH: a PE program for ARCH (objdump's
# x86-64 or i386) that imports system DLLs only and runs on Windows 7 (6.1).
kova_check_windows_program() {
  local exe=$1 arch=$2 ok=0 objdump dll version
  case $arch in
    x86-64) objdump=x86_64-w64-mingw32-objdump ;;
    i386) objdump=i686-w64-mingw32-objdump ;;
  esac
  echo "checking $exe"
  [[ -f $exe ]] || { echo "  FAILED: no $exe"; return 1; }
  "$objdump" -f "$exe" | grep -q "architecture: i386\(:x86-64\)\{0,1\}" &&
    "$objdump" -f "$exe" | grep -q "file format pei-$arch" ||
    { echo "  FAILED: not a $arch Windows program"; ok=1; }
  while read -r dll; do
    [[ $dll =~ $kova_system_dlls ]] || { echo "  FAILED: imports $dll"; ok=1; }
  done < <("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p')
  for version in MajorOSystemVersion MajorSubsystemVersion; do
    local value
    value=$("$objdump" -p "$exe" | awk -v key="$version" '$1 == key { print $2 }')
    ((value <= 6)) || { echo "  FAILED: $version $value, above Windows 7's 6"; ok=1; }
  done
  ((ok == 0)) && echo "  ok: $arch, imports $("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')"
  return "$ok"
}

# kova_check_windows_zip ZIP VERSION: the zip holds its folder with the
# program, the README, KOVA.SET (CR LF), the licence and the copyright
# notice, and the program passes kova_check_windows_program.
kova_check_windows_zip() {
  local zip=$1 version=$2 ok=0 dir file
  echo "checking $zip"
  dir=$(mktemp -d)
  unzip -q "$zip" -d "$dir" || { echo "  FAILED: not a zip"; rm -rf "$dir"; return 1; }
  local root=$dir/kova4-$version-windows-x64
  local files=(kova4.exe README.md KOVA.SET COPYRIGHT.txt)
  [[ -f LICENSE ]] && files+=(LICENSE.txt)
  for file in "${files[@]}"; do
    [[ -f $root/$file ]] || { echo "  FAILED: no $file"; ok=1; }
  done
  if [[ -f $root/KOVA.SET ]] && ! cmp -s "$root/KOVA.SET" examples/KOVA.SET; then
    echo "  FAILED: KOVA.SET is not the example byte for byte"; ok=1
  fi
  [[ -f $root/kova4.exe ]] && { kova_check_windows_program "$root/kova4.exe" x86-64 || ok=1; }
  rm -rf "$dir"
  return "$ok"
}
