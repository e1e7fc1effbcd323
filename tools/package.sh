#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the program in one command: zentiro_<version>_<arch>.deb, with the
# program in /usr/bin, its browser module in /usr/lib/zentiro, the desktop entry, the icons, the
# AppStream metadata, the manual pages, the user guide in /usr/share/zentiro/guide, the copyright
# file and the changelog. The program is built afresh in a folder of its own with Debian's
# hardening flags, stripped, and its Depends computed by dpkg-shlibdeps, plus what it loads at run
# time (packaging/control lists those).
# Usage: tools/package.sh [--build-dir DIR] [--out DIR] [--jobs N]
#   --build-dir  where the program is built (default: build-package/ in the top folder)
#   --out        where the package is written (default: the build folder)
#   --jobs       how many compilers run at once (default: the number of cores)
# DEBFULLNAME and DEBEMAIL, where set, name the package's maintainer instead of packaging/control.
set -eu
ZENTIRO_TOP=$(cd "$(dirname "$0")/.." && pwd)
. "$ZENTIRO_TOP/tools/setup.sh"

build="$ZENTIRO_TOP/build-package"
out=""
jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "Usage: $0 [--build-dir DIR] [--out DIR] [--jobs N]" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out=$build
mkdir -p "$build" "$out"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)

zentiro_install_missing dpkg-dev || exit 1

packaging="$ZENTIRO_TOP/packaging"
version=$(dpkg-parsechangelog -l "$packaging/changelog" -S Version)
arch=$(dpkg --print-architecture)
# Every file in the package bears the date of the newest changelog entry, so that the same tree
# gives the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$packaging/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH

# Debian's flags for packages: optimisation, the hardening (stack protector, fortified functions,
# read-only relocations bound at start, position-independent code), and paths in the debugging
# data relative to the top folder. Given explicitly, so that a build folder configured before
# takes them too.
cd "$ZENTIRO_TOP"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
link_flags="$LDFLAGS -Wl,--as-needed"
cmake -S "$ZENTIRO_TOP" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DZENTIRO_TESTS=OFF -DZENTIRO_BENCH=OFF -DZENTIRO_FUZZ=OFF -DZENTIRO_SANITIZE=OFF \
      -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" \
      -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" -DCMAKE_MODULE_LINKER_FLAGS="$link_flags" >/dev/null
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ "$project_version" != "$version" ]; then
  echo "packaging/changelog is at version $version, CMakeLists.txt at $project_version: add a changelog entry" >&2
  exit 1
fi
cmake --build "$build" -j "$jobs" --target zentiro zentiro_preview zentiro-icons

# The files as installed, under a staging root.
work=$(mktemp -d "${TMPDIR:-/tmp}/zentiro-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The tools below expect a package's files in debian/<package>/ and their input in debian/.
root="$work/debian/zentiro"
umask 022
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
doc="$root/usr/share/doc/zentiro"
install -d "$doc"
install -m 644 "$packaging/copyright" "$doc/copyright"
gzip -9n -c "$packaging/changelog" >"$doc/changelog.gz"
find "$root/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +

# The program and its module without their debugging data and the compiler's notes; the module,
# a shared object, is not executable itself.
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/zentiro"
find "$root/usr/lib/zentiro" -type f -name '*.so' -exec strip --remove-section=.comment \
     --remove-section=.note --strip-unneeded {} + -exec chmod 644 {} +
find "$root" -type d -exec chmod 755 {} +

# The control file: the Depends that the program's and the module's libraries need, and the size.
cp "$packaging/control" "$packaging/changelog" "$work/debian/"
maintainer=()
if [ -n "${DEBEMAIL:-}" ]; then
  maintainer=("-DMaintainer=${DEBFULLNAME:-$DEBEMAIL} <$DEBEMAIL>")
fi
(
  cd "$work"
  mkdir -p debian/zentiro/DEBIAN
  dpkg-shlibdeps -Tdebian/substvars debian/zentiro/usr/bin/zentiro debian/zentiro/usr/lib/zentiro/*.so
  dpkg-gencontrol -pzentiro -Tdebian/substvars -Pdebian/zentiro "${maintainer[@]}"
)
(cd "$root" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | LC_ALL=C sort -z | xargs -0 md5sum) \
  >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

deb="$out/zentiro_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
