# shellcheck shell=bash
# The package's changelog, made from CHANGELOG.md. Sourced by
# scripts/package.sh.

# kova_debian_changelog CHANGELOG MAINTAINER: prints the versioned sections
# of CHANGELOG (Keep a Changelog form; [Unreleased] is left out) in the
# Debian changelog format, newest first, lines within 80 columns: one entry
# per version, a "*" item per section (Added, Changed, Fixed, ...), a "-"
# item per change, signed by MAINTAINER on the version's date ("NAME <>"
# when MAINTAINER holds no address).
kova_debian_changelog() {
  local changelog=$1 maintainer=$2
  [[ $maintainer == *"<"*">"* ]] || maintainer="$maintainer <>"
  awk -v maintainer="$maintainer" '
    # Prints `text` after `first`, wrapped at 78 columns, continued after `indent`.
    function wrap(first, indent, text,    n, words, i, line) {
      n = split(text, words, " ")
      line = first
      for (i = 1; i <= n; i++) {
        if (line != first && length(line) + 1 + length(words[i]) > 78) {
          print line
          line = indent
        }
        line = (line == first || line == indent) ? line words[i] : line " " words[i]
      }
      if (line != first && line != indent) print line
    }
    function flush() {
      if (item != "") wrap("    - ", "      ", item)
      item = ""
    }
    function close_entry(    command, stamp) {
      flush()
      if (date == "") return
      command = "date -u -R -d " date
      command | getline stamp
      close(command)
      print ""
      print " -- " maintainer "  " stamp
      date = ""
    }
    /^## \[/ {
      close_entry()
      version = $2
      gsub(/[][]/, "", version)
      if (version == "Unreleased") { skip = 1; next }
      skip = 0
      date = $4
      if (entries++) print ""
      print "kova4 (" version ") unstable; urgency=medium"
      next
    }
    skip || date == "" { next }
    /^### / { flush(); print ""; print "  * " substr($0, 5) ":"; next }
    /^- / { flush(); item = substr($0, 3); next }
    /^  [^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
    /^$/ { flush() }
    END { close_entry() }
  ' "$changelog"
}
