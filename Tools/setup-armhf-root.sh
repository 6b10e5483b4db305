#!/usr/bin/env bash
# Lays out the TV processor's libraries (Debian armhf) in a folder of their own, for the cross build
# of the whole player (Tools/run-arm-tests.sh) and for qemu-arm to run what it builds. Prints the
# folder. Idempotent and quiet when the folder is there for the same package list.
#   Tools/setup-armhf-root.sh
#
# The armhf -dev packages are not installed into the machine itself: several of them (Mono's, SDL's,
# ETC1's) cannot stand beside their x86-64 forms, and the rest would pull the machine's own libraries
# to newer versions. apt resolves and downloads them as for an empty machine, with armhf added as a
# foreign architecture (Debian's multiarch), and each armhf or architecture-independent package is
# unpacked into the folder; absolute links in it are made relative so that they stay inside it.
set -euo pipefail

root_dir="${VELTO_ARMHF_ROOT:-${HOME:-/root}/.cache/velto-armhf-root}"
# The armhf forms of the -dev packages Tools/setup.sh installs that the player, the host stand-in,
# the game-data builder and the test programs link, with the C and C++ run-time libraries.
packages=(
    libc6-dev:armhf libstdc++-12-dev:armhf
    libgtest-dev:armhf libgmock-dev:armhf
    zlib1g-dev:armhf libssl-dev:armhf libcurl4-openssl-dev:armhf
    liblz4-dev:armhf liblzma-dev:armhf
    libmono-2.0-dev:armhf libmonoboehm-2.0-dev:armhf
    # The runtime's native half of the class libraries (libmono-native) and its configuration.
    mono-runtime-common:armhf
    libtinyxml-dev:armhf libstb-dev:armhf
    libpng-dev:armhf libjpeg62-turbo-dev:armhf libimath-dev:armhf
    libbullet-dev:armhf libassimp-dev:armhf
    libsdl1.2-dev:armhf libvorbis-dev:armhf libmpg123-dev:armhf libopenmpt-dev:armhf libmp3lame-dev:armhf
    libkissfft-dev:armhf
    libgles-dev:armhf libegl-dev:armhf libegl-mesa0:armhf libgl1-mesa-dri:armhf libglu1-mesa-dev:armhf
    libfreetype-dev:armhf librecast-dev:armhf android-libetc1-dev:armhf
    # Header-only libraries, the same for every architecture.
    libsparsehash-dev rapidjson-dev libglm-dev
)
stamp="$root_dir/.velto-packages"
wanted="$(printf '%s\n' "${packages[@]}")"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    echo "$root_dir"
    exit 0
fi

sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/archives/partial"
: >"$work/status"
download() {
    apt-get -qq -y -o Dir::State::status="$work/status" -o Dir::Cache::archives="$work/archives" \
        --download-only --no-install-recommends install "${packages[@]}" >"$work/apt.log" 2>&1
}
echo "Laying out the armhf libraries in $root_dir" >&2
if ! dpkg --print-foreign-architectures | grep -qx armhf; then
    $sudo_cmd dpkg --add-architecture armhf
    $sudo_cmd apt-get update -qq
fi
if ! download; then
    # Package lists older than the archive, or none yet for armhf.
    $sudo_cmd apt-get update -qq
    download || { cat "$work/apt.log" >&2; exit 1; }
fi

rm -rf "$root_dir.new"
mkdir -p "$root_dir.new"
for deb in "$work"/archives/*.deb; do
    case "$(dpkg-deb -f "$deb" Architecture)" in
        armhf | all) dpkg-deb -x "$deb" "$root_dir.new" ;;
    esac
done
python3 - "$root_dir.new" <<'EOF'
import os, sys
root = os.path.abspath(sys.argv[1])
for folder, folders, files in os.walk(root):
    for name in folders + files:
        path = os.path.join(folder, name)
        if os.path.islink(path) and os.readlink(path).startswith("/"):
            target = root + os.readlink(path)
            os.unlink(path)
            os.symlink(os.path.relpath(target, folder), path)
EOF
# Under qemu-arm the armhf loader does not follow a run path into the folder's android/ directory,
# where Debian keeps the ETC1 library: it gets a link beside the other libraries.
for library in "$root_dir.new"/usr/lib/arm-linux-gnueabihf/android/*.so.*; do
    [ -e "$library" ] && ln -sf "android/$(basename "$library")" "$root_dir.new/usr/lib/arm-linux-gnueabihf/"
done
printf '%s\n' "$wanted" >"$root_dir.new/.velto-packages"
rm -rf "$root_dir"
mv "$root_dir.new" "$root_dir"
echo "$root_dir"
