#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
set -euo pipefail

packages=(
    build-essential cmake pkg-config patch
    juce-modules-source
    googletest libgtest-dev libbenchmark-dev
    python3-fonttools fonts-noto-cjk fonts-jetbrains-mono
    xvfb xauth openbox
    espeak-ng locales
    # The state fuzzer: clang with libFuzzer.
    clang libclang-rt-14-dev
    # The Windows module: cross compiler, its zlib, what builds the image
    # libraries from source, and wine to load the module in tests.
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev nasm wine wine64
    # A second VST3 host with hosting code of its own: its scanner checks the
    # installed bundle, its headless session tool renders through the module.
    ardour
)

sudo_if_needed() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo_if_needed apt-get update -q
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Windows module's image libraries are built from Debian's source packages,
# fetched from the same archive the machine installs from (its security suite
# carries no sources).
if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    {
        { grep -hsE '^deb[[:space:]]' /etc/apt/sources.list || true; } | { grep -v -- '-security' || true; } | sed 's/^deb /deb-src /'
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /Types:[ \t]*deb([ \t]|\n|$)/ && !/-security/ { sub (/Types:[ \t]*deb/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null
    } | sudo_if_needed tee /etc/apt/sources.list.d/tarwen-deb-src.sources >/dev/null
fi
apt-cache showsrc libpng1.6 >/dev/null 2>&1 || sudo_if_needed apt-get update -q

# The editor's tests run once in an English and once in a Japanese locale.
locales_missing=0
for locale in en_US.UTF-8 ja_JP.UTF-8; do
    if ! grep -qx "${locale} UTF-8" /etc/locale.gen; then
        echo "${locale} UTF-8" | sudo_if_needed tee -a /etc/locale.gen >/dev/null
        locales_missing=1
    fi
    locale -a | grep -qix "${locale%%.*}.utf8" || locales_missing=1
done
if ((locales_missing)); then
    sudo_if_needed locale-gen
fi
