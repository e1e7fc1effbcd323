#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line "SPDX-License-Identifier: GPL-3.0-or-later" at the top of every file that
# git tracks, in the comment of the file's format: "//" in C++, "#" in scripts (shell and Python),
# CMake and the configuration files, an XML or HTML comment in XML, SVG and Markdown, a roff
# comment in the manual pages. It goes after a "#!" line or an XML declaration, which must stay first. A file that
# has the line already is left as it is, so the script can run again at any time.
# The files that cannot hold a comment, or whose every byte is what they are for (pictures, the
# sample pages, the fuzzing seeds, the licence's own text), are exempt, listed below; a file that
# no rule names is reported, so that a new kind of file gets a rule.
#   tools/add_spdx.sh            add the line where it is missing
#   tools/add_spdx.sh --check    only name the files without it; fails if there are any
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
identifier='SPDX-License-Identifier: GPL-3.0-or-later'

# The comment a file's licence line is written in, or "exempt"; nothing for a file no rule names.
style_of() {
  case "$1" in
    # Pictures and other binary files.
    *.png | *.jpg | *.ico | *.bin) echo exempt ;;
    # The fuzzing seeds and the sample pages: inputs whose bytes are the point.
    fuzz/corpus/* | docs/sample/*) echo exempt ;;
    # The licence's own text, and the Debian files whose formats have no comments.
    LICENSE | packaging/copyright | packaging/changelog) echo exempt ;;
    *.json) echo exempt ;;
    *.cpp | *.h) echo '//' ;;
    *.sh | *.py | CMakeLists.txt | */CMakeLists.txt | *.cmake | *.supp | *.desktop | .gitignore | \
      .clang-format | packaging/control | .ci/run) echo '#' ;;
    *.xml | *.xml.in | *.svg | *.md) echo '<!--' ;;
    *.[1-9]) echo '.\"' ;;
    *) ;;
  esac
}

line_of() {
  case "$1" in
    '<!--') echo "<!-- $identifier -->" ;;
    *) echo "$1 $identifier" ;;
  esac
}

# The number of lines that must stay above the licence line: a "#!" line, an XML declaration.
lines_before() {
  local first
  first=$(head -n 1 "$1")
  case "$first" in
    '#!'* | '<?xml'*) echo 1 ;;
    *) echo 0 ;;
  esac
}

has_line() {
  local skip
  skip=$(lines_before "$1")
  [ "$(sed -n "$((skip + 1))p" "$1")" = "$2" ]
}

check=0
[ "${1:-}" = "--check" ] && check=1
cd "$top" || exit 1
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: the tracked files are not known"
  exit 77
fi

missing=0
unknown=0
added=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  style=$(style_of "$file")
  if [ -z "$style" ]; then
    echo "no rule for $file: give its kind a comment style or exempt it in tools/add_spdx.sh"
    unknown=$((unknown + 1))
    continue
  fi
  [ "$style" = exempt ] && continue
  line=$(line_of "$style")
  has_line "$file" "$line" && continue
  if [ "$check" -eq 1 ]; then
    echo "no licence line: $file"
    missing=$((missing + 1))
    continue
  fi
  skip=$(lines_before "$file")
  # Written beside the file and renamed over it, so that a script being run (this one, say) keeps
  # reading the file it started with; the file keeps its mode (scripts stay executable).
  tmp=$(mktemp "$file.XXXXXX")
  { head -n "$skip" "$file"; echo "$line"; tail -n +"$((skip + 1))" "$file"; } >"$tmp"
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
  added=$((added + 1))
done < <(git ls-files -z)

if [ "$check" -eq 1 ]; then
  [ "$missing" -eq 0 ] && [ "$unknown" -eq 0 ] && echo "every tracked source file has the licence line"
  [ "$missing" -eq 0 ] && [ "$unknown" -eq 0 ]
  exit
fi
echo "licence line added to $added files"
[ "$unknown" -eq 0 ]
