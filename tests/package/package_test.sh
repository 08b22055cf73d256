#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION: makes the Debian package from the build,
# checks its dependencies and files, unpacks it into a fresh root and runs
# the installed player (its version and a short capture) and a tool.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cd "$work"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >cpack.log 2>&1; then
  cat cpack.log >&2
  fail "cpack failed"
fi
deb=$(ls pkg/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = haloparvi ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"

# The dependencies are the Debian packages of the libraries the programs link,
# and Mesa's drivers, which EGL loads at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2 libmpg123 libjpeg62-turbo libpng16 zlib1g libegl1 libopengl0 libgl1-mesa-dri; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" root
for file in usr/bin/haloparvi usr/bin/cfl usr/bin/zcbinfo usr/bin/scrun usr/bin/sc \
            usr/share/man/man1/haloparvi.1.gz usr/share/man/man1/cfl.1.gz \
            usr/share/man/man1/zcbinfo.1.gz usr/share/man/man1/scrun.1.gz \
            usr/share/man/man1/sc.1.gz \
            usr/share/applications/haloparvi.desktop \
            usr/share/icons/hicolor/128x128/apps/haloparvi.png; do
  [ -s "root/$file" ] || fail "missing $file"
done
zcat root/usr/share/man/man1/haloparvi.1.gz | grep -q "haloparvi $version" || fail "man page version"

bin=$work/root/usr/bin
[ "$("$bin/haloparvi" --version)" = "haloparvi $version" ] || fail "--version says $("$bin/haloparvi" --version)"

# The installed player carries its archive: it plays from an empty directory.
mkdir run && cd run
"$bin/cfl" list "$bin/haloparvi" | grep -q " data/amis.zcb$" || fail "no archive in the installed player"
"$bin/haloparvi" --capture frames --from 12000 --to 12500 --fps 4 --size 160x120 >capture.log 2>&1 ||
  { cat capture.log >&2; fail "capture failed"; }
frames=$(ls frames/*.png | wc -l)
[ "$frames" -eq 3 ] || fail "$frames frames captured, expected 3"
# Each frame is a 160 x 120 PNG (the IHDR width and height, big-endian).
[ "$(od -An -tx1 -j16 -N8 frames/frame_000001.png | tr -d ' \n')" = 000000a000000078 ] || fail "frame size"
# The installed compiler writes an image the installed scrun runs.
printf 'main()\n{\n    return 6 * 7\n}\n' >answer.psc
"$bin/sc" answer.psc >sc.log 2>&1 || { cat sc.log >&2; fail "sc failed"; }
[ "$("$bin/scrun" answer.bin)" = "0 42" ] || fail "scrun answer.bin says $("$bin/scrun" answer.bin)"
echo "package test: $(basename "$deb") installs and runs"
