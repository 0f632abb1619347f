# shellcheck shell=bash
# Checks of a built package, for the package stage of scripts/test.sh. The
# package is read and unpacked into a temporary folder, never installed.

# ELF machine as readelf names it, and the command that runs the program of
# each package on this machine.
declare -A kova_elf_machine=([amd64]="Advanced Micro Devices X86-64" [arm64]=AArch64 [armhf]=ARM)
declare -A kova_runners=(
  [amd64]=""
  [arm64]="qemu-aarch64"
  [armhf]="qemu-arm|qemu-arm -cpu arm1176"   # any ARM core, and the ARMv6 one of the Pi Zero and 1
)

# The guide and its chapters in the source tree (the current directory), as
# the package installs them: "PACKAGED_PATH SOURCE_PATH", one a line.
kova_package_guides() {
  local guide
  echo "./usr/share/doc/kova4/README.md README.md"
  for guide in docs/*.md; do
    echo "./usr/share/doc/kova4/docs/${guide#docs/} $guide"
  done
}

# What a package holds besides the guides, files only.
kova_package_files=(
  ./usr/bin/kova4
  ./usr/share/doc/kova4/changelog.gz
  ./usr/share/doc/kova4/copyright
  ./usr/share/doc/kova4/examples/KOVA.SET
  ./usr/share/lintian/overrides/kova4
  ./usr/share/man/man1/kova4.1.gz
)

# kova_fail MESSAGE...: reports a failed check.
kova_fail() {
  echo "  FAILED: $*"
  return 1
}

# kova_check_control DEB ARCH VERSION
kova_check_control() {
  local deb=$1 arch=$2 version=$3 ok=0 field value
  for field in Package:kova4 Version:"$version" Architecture:"$arch"; do
    value=$(dpkg-deb --field "$deb" "${field%%:*}")
    [[ $value == "${field#*:}" ]] || kova_fail "${field%%:*} is '$value', not '${field#*:}'" || ok=1
  done
  [[ -n $(dpkg-deb --field "$deb" Maintainer) ]] || kova_fail "no Maintainer" || ok=1
  # A one-line summary, then a long description of at least two lines.
  local description
  description=$(dpkg-deb --field "$deb" Description)
  [[ -n $(head -n1 <<<"$description") ]] || kova_fail "no summary in Description" || ok=1
  (($(wc -l <<<"$description") >= 3)) || kova_fail "no long Description" || ok=1
  # Nothing but the C library may be required.
  local depends
  depends=$(dpkg-deb --field "$deb" Depends Pre-Depends Recommends)
  if [[ -n $depends && ! $depends =~ ^Depends:\ libc6\ \(\>=\ [0-9.]+\)$ ]]; then
    kova_fail "depends on more than the C library: $depends" || ok=1
  fi
  return "$ok"
}

# kova_check_contents DEB SOURCE_DIR: the files, their owners and modes.
kova_check_contents() {
  local deb=$1 ok=0 listing files
  listing=$(dpkg-deb --contents "$deb")
  files=$(awk '$1 ~ /^-/ {print $6}' <<<"$listing" | sort)
  if [[ $files != "$({ printf '%s\n' "${kova_package_files[@]}"; kova_package_guides | cut -d' ' -f1; } | sort)" ]]; then
    kova_fail "files are:" "$(tr '\n' ' ' <<<"$files")" || ok=1
  fi
  [[ -z $(awk '$2 != "root/root"' <<<"$listing") ]] || kova_fail "entries not owned by root" || ok=1
  grep -q '^-rwxr-xr-x .* \./usr/bin/kova4$' <<<"$listing" || kova_fail "usr/bin/kova4 is not 0755" || ok=1
  [[ -z $(awk '$1 ~ /^-/ && $1 != "-rw-r--r--" && $6 != "./usr/bin/kova4"' <<<"$listing") ]] ||
    kova_fail "documentation files not 0644" || ok=1
  return "$ok"
}

# kova_check_files ROOT VERSION: the unpacked documentation.
kova_check_files() {
  local root=$1 version=$2 ok=0
  local man=$root/usr/share/man/man1/kova4.1.gz
  gzip -t "$man" || kova_fail "the manual page is no gzip file" || ok=1
  # gzip -n: no file name (flag bit 3) and no time stamp (bytes 4-7).
  local header
  header=$(od -An -tu1 -j3 -N5 "$man" | tr -s ' ')
  [[ $header == " 0 0 0 0 0" ]] || kova_fail "the manual page carries a name or time (gzip -n)" || ok=1
  zcat "$man" | grep -q '^\.TH KOVA4 1' || kova_fail "the manual page is not kova4(1)" || ok=1
  cmp -s "$root/usr/share/doc/kova4/examples/KOVA.SET" examples/KOVA.SET ||
    kova_fail "examples/KOVA.SET differs from the source tree's (CR LF line ends?)" || ok=1
  local packaged source
  while read -r packaged source; do
    cmp -s "$root/$packaged" "$source" || kova_fail "${packaged#./} is not $source" || ok=1
  done < <(kova_package_guides)
  # The manual page's SEE ALSO names the guide where it is installed, and
  # each of its pages.
  local see_also page
  see_also=$(zcat "$man" | sed -n '/^\.SH SEE ALSO/,/^\.SH [^S]/p')
  grep -q '/usr/share/doc/kova4/README\.md' <<<"$see_also" ||
    kova_fail "the manual page's SEE ALSO does not name /usr/share/doc/kova4/README.md" || ok=1
  for page in docs/*.md; do
    grep -Eq "^\.IR? ${page#docs/}( |$)" <<<"$see_also" ||
      kova_fail "the manual page's SEE ALSO does not name ${page#docs/}" || ok=1
  done
  cmp -s "$root/usr/share/doc/kova4/copyright" packaging/copyright ||
    kova_fail "the copyright file differs from packaging/copyright" || ok=1
  [[ $(zcat "$root/usr/share/doc/kova4/changelog.gz" | head -n1) == "kova4 ($version) "* ]] ||
    kova_fail "the changelog's latest entry is not version $version" || ok=1
  return "$ok"
}

# kova_check_elf BINARY ARCH DEPENDS: machine, and shared libraries only as
# the Depends field allows.
kova_check_elf() {
  local binary=$1 arch=$2 depends=$3 ok=0 machine needed
  machine=$(readelf -h "$binary" | sed -n 's/^ *Machine: *//p')
  [[ $machine == "${kova_elf_machine[$arch]}" ]] || kova_fail "ELF machine is '$machine'" || ok=1
  needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  if [[ -z $depends ]]; then
    [[ -z $needed ]] || kova_fail "shared libraries without a Depends: $needed" || ok=1
    ! readelf -lW "$binary" | grep -q 'INTERP' || kova_fail "asks for a dynamic loader" || ok=1
  else
    ! tr ' ' '\n' <<<"$needed" | grep -Eqv '^(libc\.so\.6|ld-linux.*|)$' ||
      kova_fail "shared libraries beyond the C library: $needed" || ok=1
  fi
  if [[ $arch == armhf ]]; then
    # Nothing newer than ARMv6, and no Thumb-2, which the ARM1176 lacks.
    local attributes
    attributes=$(readelf -A "$binary")
    grep -Eq 'Tag_CPU_arch: v(4|5|6)' <<<"$attributes" || kova_fail "not ARMv6 code:" \
      "$(grep Tag_CPU_arch: <<<"$attributes")" || ok=1
    ! grep -q 'Thumb-2' <<<"$attributes" || kova_fail "holds Thumb-2 code" || ok=1
  fi
  return "$ok"
}

# kova_check_runs ROOT ARCH VERSION: the unpacked program's --version,
# natively or under qemu, and where its --help says the manual is.
kova_check_runs() {
  local root=$1 arch=$2 version=$3 ok=0 runner output
  local binary=$root/usr/bin/kova4
  local runners=()
  IFS='|' read -r -a runners <<<"${kova_runners[$arch]}"
  ((${#runners[@]} > 0)) || runners=("")
  for runner in "${runners[@]}"; do
    # shellcheck disable=SC2086  # the runner is a command with its options
    output=$($runner "$binary" --version 2>&1 </dev/null) ||
      kova_fail "${runner:-natively}: --version failed: $output" || { ok=1; continue; }
    [[ $output == "kova4 $version" ]] ||
      kova_fail "${runner:-natively}: --version printed '$output'" || { ok=1; continue; }
    echo "  ${runner:-natively}: $output"
  done
  # The last lines of --help name where the manual is: there in the package.
  local help paths path
  help=$(${runners[0]} "$binary" -h 2>&1 </dev/null) || kova_fail "-h failed: $help" || return 1
  paths=$(sed -n '/^The manual:/,$p' <<<"$help" | tr ' ' '\n' | sed -n 's/[.,;]$//; /^\//p')
  [[ -n $paths ]] || kova_fail "--help does not end with where the manual is" || ok=1
  for path in $paths; do
    [[ -e $root$path ]] || kova_fail "--help names $path, which the package does not hold" || ok=1
  done
  return "$ok"
}

# kova_check_runtime BINARY STRIPPED: the program (BINARY as built, with its
# symbols) links none of the C++ streams, locales or std::filesystem, which
# would bring in most of the C++ runtime; prints the size of the STRIPPED
# program as packaged.
kova_check_runtime() {
  local binary=$1 stripped=$2 ok=0 found
  [[ -f $binary ]] || { kova_fail "no program with symbols at $binary"; return 1; }
  found=$(readelf -Ws --demangle "$binary" |
    grep -Eo 'std::(__cxx11::)?(locale|ios_base|basic_filebuf|basic_[io]?f?stream|basic_iostream|filesystem)' |
    sort -u | head -n 5 | tr '\n' ' ')
  [[ -z $found ]] || kova_fail "links C++ streams, locales or std::filesystem: $found" || ok=1
  echo "  program size: $(stat -c %s "$stripped") bytes stripped"
  return "$ok"
}

# kova_check_lintian DEB: lintian finds no error and no warning. Without
# KOVA_MAINTAINER the packages name no maintainer's address: the two tags
# that report it are all that is let through.
kova_check_lintian() {
  local deb=$1 output status=0
  local options=("--fail-on=error,warning" --display-info) line
  if [[ -z ${KOVA_MAINTAINER:-} ]]; then
    options+=("--suppress-tags=malformed-contact,bogus-mail-host-in-debian-changelog")
  fi
  output=$(lintian "${options[@]}" "$deb" 2>&1) || status=$?
  while IFS= read -r line; do
    [[ -z $line || $line == "running with root privileges"* ]] || echo "  lintian: $line"
  done <<<"$output"
  ((status == 0)) || kova_fail "lintian reports errors or warnings (status $status)"
}

# kova_check_package DEB ARCH VERSION: every check above; prints each failure.
kova_check_package() {
  local deb=$1 arch=$2 version=$3 ok=0
  echo "$deb"
  [[ -f $deb ]] || { kova_fail "no such file"; return 1; }
  local root
  root=$(mktemp -d)
  kova_check_control "$deb" "$arch" "$version" || ok=1
  kova_check_contents "$deb" || ok=1
  dpkg-deb --extract "$deb" "$root" || { kova_fail "cannot unpack"; rm -rf "$root"; return 1; }
  kova_check_files "$root" "$version" || ok=1
  kova_check_elf "$root/usr/bin/kova4" "$arch" "$(dpkg-deb --field "$deb" Depends)" || ok=1
  kova_check_runs "$root" "$arch" "$version" || ok=1
  kova_check_runtime "build/package-$arch/app/kova4" "$root/usr/bin/kova4" || ok=1
  kova_check_lintian "$deb" || ok=1
  rm -rf "$root"
  ((ok == 0)) && echo "  all checks passed"
  return "$ok"
}
