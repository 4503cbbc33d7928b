#!/usr/bin/env bash
# Installs, only where missing, every Debian package that building, running and testing Quillbeat
# needs. On a ready machine it only asks dpkg and returns within seconds. Run as root.
set -euo pipefail

packages=(
    # compiler and build
    g++ make cmake pkg-config patch
    # JUCE 7 and what its modules compile and link against on Linux
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxrender-dev
    libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
    # a font for drawing text
    fonts-dejavu-core
    # tests and benchmarks, run headless: a virtual display with a window manager, and the tools
    # that drive the real programs and read back the clipboard and the screen
    libgtest-dev libbenchmark-dev xvfb xauth openbox x11-utils xdotool xclip wmctrl imagemagick
    # the ThreadSanitizer stage (GCC's runtime) and the fuzz run: clang with libFuzzer, and the
    # symbolizer that names the functions in sanitizer reports and suppressions
    libtsan2 clang libclang-rt-14-dev llvm
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
