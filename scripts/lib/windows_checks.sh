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

# kova_check_windows_zip ZIP VERSION: the zip holds one folder with the
# program, the Windows README, KOVA.SET (the example byte for byte), the
# licence, the changelog, the copyright notices and the manual; every text
# file has CR LF line ends; the README names that folder and the version,
# shows the PowerShell form of the first run and none of Linux's; and the
# program passes kova_check_windows_program.
kova_check_windows_zip() {
  local zip=$1 version=$2 ok=0 dir file
  echo "checking $zip"
  dir=$(mktemp -d)
  unzip -q "$zip" -d "$dir" || { echo "  FAILED: not a zip"; rm -rf "$dir"; return 1; }
  local folder=kova4-$version-windows-x64
  local root=$dir/$folder
  local tops
  tops=$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n')
  [[ $tops == "$folder" ]] || { echo "  FAILED: the zip's top level is not the one folder $folder: $tops"; ok=1; }
  local texts=(README.txt LICENSE.txt CHANGELOG.txt COPYRIGHT.txt docs/windows.txt
               docs/screen.txt docs/scripts.txt docs/calibration.txt docs/binary-units.txt
               docs/trim-screen.txt docs/journal.txt docs/units.txt docs/troubleshooting.txt)
  for file in kova4.exe KOVA.SET "${texts[@]}"; do
    [[ -f $root/$file ]] || { echo "  FAILED: no $file"; ok=1; }
  done
  for file in "${texts[@]}"; do
    [[ -f $root/$file ]] || continue
    if grep -q $'[^\r]$\|^$' "$root/$file"; then
      echo "  FAILED: $file has a line end without CR"; ok=1
    fi
  done
  if [[ -f $root/KOVA.SET ]] && ! cmp -s "$root/KOVA.SET" examples/KOVA.SET; then
    echo "  FAILED: KOVA.SET is not the example byte for byte"; ok=1
  fi
  if [[ -f $root/README.txt ]]; then
    local wanted
    for wanted in "C:\\$folder" "kova4 $version for Windows" '.\kova4.exe --simulate' \
      'Device Manager' 'Ports (COM & LPT)' 'notepad KOVA.SET' 'kova4 --calibrate'; do
      grep -qF -- "$wanted" "$root/README.txt" || { echo "  FAILED: README.txt lacks $wanted"; ok=1; }
    done
    local linux
    for linux in apt-get apt /dev/ sudo dialout '@VERSION@' '@FOLDER@' README.md CHANGELOG.md; do
      grep -qwF -- "$linux" "$root/README.txt" && { echo "  FAILED: README.txt names $linux"; ok=1; }
    done
  fi
  for file in COPYRIGHT.txt; do
    local notice
    for notice in 'GCC RUNTIME LIBRARY EXCEPTION' 'GNU GENERAL PUBLIC LICENSE' 'Zope Public License' \
      'winpthreads' 'Lockless Inc.' 'Lucent Technologies' 'Permission is hereby granted'; do
      grep -qF -- "$notice" "$root/$file" || { echo "  FAILED: $file lacks $notice"; ok=1; }
    done
    grep -q '/usr/share' "$root/$file" && { echo "  FAILED: $file points to a path of the build machine"; ok=1; }
  done
  [[ -f $root/kova4.exe ]] && { kova_check_windows_program "$root/kova4.exe" x86-64 || ok=1; }
  ((ok == 0)) && echo "  ok: $folder with $(find "$root" -type f | wc -l) files, text in CR LF"
  rm -rf "$dir"
  return "$ok"
}
