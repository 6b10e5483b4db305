#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and quiet when all is present.
#   Tools/setup.sh [--fuzz]     --fuzz adds clang and libFuzzer for the fuzz build (Tools/build.sh --fuzz)
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache lld pkg-config python3 git clang-format
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libmimalloc-dev libglm-dev
    zlib1g-dev libssl-dev libcurl4-openssl-dev ca-certificates
    liblz4-dev liblzma-dev libsparsehash-dev
    mono-devel libmonoboehm-2.0-dev mono-mcs
    libtinyxml-dev flex bison libstb-dev
    libpng-dev libjpeg62-turbo-dev libimath-dev
    libbullet-dev
    rapidjson-dev
    libassimp-dev
    libsdl1.2-dev libvorbis-dev libmpg123-dev libopenmpt-dev libmp3lame-dev libkissfft-dev
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    libglu1-mesa-dev glslang-tools
    libfreetype-dev fonts-liberation2 fonts-dejavu-core
    librecast-dev android-libetc1-dev
    g++-arm-linux-gnueabihf qemu-user
)
if [ "${1:-}" = --fuzz ]; then
    # clang 14 with its sanitizer and libFuzzer runtimes (Debian ships libFuzzer in the runtime package).
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
