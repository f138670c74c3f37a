#!/usr/bin/env bash
# Cross-builds the image libraries that the framework's graphics module needs
# for the Windows module (Debian's framework uses the system's libpng and
# libjpeg instead of bundled copies, and Debian ships no mingw build of them).
# They are built as static libraries from Debian's own source packages into
#   <dir>/prefix   (include/, lib/)
# zlib comes from the package libz-mingw-w64-dev.
#
# Usage: setup-windows-deps.sh <dir>
# Needs deb-src entries for bookworm (scripts/setup.sh adds them). Running it
# again after a successful run only checks a stamp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(mkdir -p "$1" && cd "$1" && pwd)"
prefix="$dir/prefix"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
jobs="${TARWEN_WINDOWS_DEPS_JOBS:-4}"

sourcePackages=(libpng1.6 libjpeg-turbo)

# The stamp names the script, the toolchain and the exact source versions, so
# a change of any of them rebuilds.
versions="$(apt-cache showsrc --only-source "${sourcePackages[@]}" 2>/dev/null |
    awk '/^Package:/ { p = $2 } /^Version:/ { print p "=" $2 }' | sort -V | tr '\n' ' ')"
if [[ -z "$versions" ]]; then
    echo "setup-windows-deps: no source packages found; run scripts/setup.sh first" >&2
    exit 1
fi
stamp="$(cat "$0" "$toolchain" | sha256sum | cut -c1-16) $versions"
if [[ -f "$prefix/.stamp" && "$(cat "$prefix/.stamp")" == "$stamp" ]]; then
    exit 0
fi

rm -rf "$dir/src" "$dir/build" "$prefix"
mkdir -p "$dir/src" "$dir/build" "$prefix"
(cd "$dir/src" && apt-get source -q "${sourcePackages[@]}" >"$dir/src/apt-source.log" 2>&1) || {
    cat "$dir/src/apt-source.log" >&2
    exit 1
}

sourceDir() { find "$dir/src" -maxdepth 1 -type d -name "$1-*" | head -n1; }

# Configures, builds and installs one CMake source tree into the prefix.
crossBuild() {
    local name="$1" source="$2"
    shift 2
    cmake -S "$source" -B "$dir/build/$name" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DTARWEN_WINDOWS_DEPS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        "$@" >"$dir/build/$name.log" 2>&1 &&
        cmake --build "$dir/build/$name" -j"$jobs" >>"$dir/build/$name.log" 2>&1 &&
        cmake --install "$dir/build/$name" >>"$dir/build/$name.log" 2>&1 || {
        tail -n 40 "$dir/build/$name.log" >&2
        echo "setup-windows-deps: $name failed, log in $dir/build/$name.log" >&2
        exit 1
    }
}

crossBuild libpng "$(sourceDir libpng1.6)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_USE_STATIC_LIBS=ON

jpegSource="$(sourceDir libjpeg-turbo)"
crossBuild libjpeg "$jpegSource" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON

# The framework's JPEG loader defines JPEG_INTERNALS, so jpeglib.h also pulls
# in the library's private declarations, which libjpeg-turbo does not install.
cp "$jpegSource/jpegint.h" "$prefix/include/"

# The framework includes jpeglib.h inside a namespace of its own and refers to
# that namespace's boolean, which the Windows jconfig.h skips once windows.h
# has declared a global one. Both are unsigned char, so declare it always.
jconfig="$prefix/include/jconfig.h"
sed -i -e '/^#ifndef __RPCNDR_H__/d' -e '/^typedef unsigned char boolean;/{n;/^#endif/d}' "$jconfig"
if grep -q '__RPCNDR_H__' "$jconfig" || ! grep -q '^typedef unsigned char boolean;' "$jconfig"; then
    echo "setup-windows-deps: unexpected $jconfig, cannot declare boolean" >&2
    exit 1
fi

echo "$stamp" >"$prefix/.stamp"
echo "Windows image libraries ready in $prefix"
