# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh, test.sh and bench.sh: install what is missing, then configure and build.
# Sourced, not run; expects ZENTIRO_TOP to name the repository's folder.

# What building and running the editor needs (libqt6svg6 draws the program's icon and SVG
# thumbnails, qt6-image-formats-plugins reads WebP pictures for the thumbnails,
# qt6-translations-l10n puts the standard dialogs' buttons into Russian, libpcre2-dev gives the
# search its regular expressions, python3-markdown makes the user guide's web page, and
# libicu-dev gives the code view the clusters of a line). The fonts draw what the page charsets
# hold: Latin, Cyrillic and Greek in DejaVu (the code view's fixed-pitch face among them), Hebrew,
# Arabic and the other scripts in Noto, CJK in Noto CJK and emoji in colour in Noto Color Emoji,
# each taken per cluster where the view's face has none.
zentiro_packages="cmake g++ make zlib1g-dev libpcre2-dev libicu-dev python3-markdown qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin \
qt6-qpa-plugins libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n libgl-dev fonts-dejavu-core \
fonts-liberation2 fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji libgtest-dev xvfb xauth"
# What the tests need beyond that: fuzzing with clang, the desktop-file and metadata checkers,
# xdotool to press keys in the real program under a virtual display, man to render the manual
# pages, the Debian package tools with lintian to build and check the package, iproute2 and
# tcpdump for the network namespace whose link the preview's offline test records, and a desktop
# for the screen-reader tests: the accessibility bus (at-spi2-core) with its Python client, a
# session bus, a window manager and xprop to see it running.
zentiro_test_packages="clang libclang-rt-14-dev desktop-file-utils appstream xdotool man-db dpkg-dev \
lintian iproute2 tcpdump at-spi2-core python3-pyatspi dbus-daemon openbox x11-utils"
# What ./bench.sh needs: Google Benchmark, an X server and XCB with its DAMAGE, XFIXES and XTEST
# extensions for driving programs from outside, a window manager for them to run under, the editors
# it compares with, and bc for its arithmetic.
zentiro_bench_packages="libbenchmark-dev libxcb1-dev libxcb-damage0-dev libxcb-xfixes0-dev libxcb-xtest0-dev \
pkg-config openbox featherpad geany mousepad kwrite bluefish bc"
# The profilers the causes in BENCHMARKS.md were found with (not needed to run the benchmarks).
zentiro_profile_packages="linux-perf valgrind heaptrack"

zentiro_install_missing() {
  local missing="" p
  for p in $zentiro_packages "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || return 1
    apt-get install -y --no-install-recommends $missing || return 1
  else
    echo "These Debian packages are missing. Install them with:"
    echo "  sudo apt-get install -y --no-install-recommends$missing"
    return 1
  fi
}

# zentiro_build FOLDER [cmake options] [-- targets]
zentiro_build() {
  local dir="$1"; shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  for t in "$@"; do targets+=(--target "$t"); done
  local jobs
  # ZENTIRO_JOBS caps the compile jobs on a machine shared with other builds.
  jobs=${ZENTIRO_JOBS:-$(nproc 2>/dev/null || echo 2)}
  cmake -S "$ZENTIRO_TOP" -B "$dir" "${options[@]}" >/dev/null || return 1
  cmake --build "$dir" -j "$jobs" "${targets[@]}" || return 1
}
