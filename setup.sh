#!/usr/bin/env bash
# Installs what the build needs (Debian 12, as root or with sudo), builds, and
# then either renders the demo song through the plug-in (`demo`) or runs the
# whole test suite (`test`).
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-demo}"
packages=(build-essential cmake pkg-config clang-format libgtest-dev libbenchmark-dev
          libportsmf-dev libcli11-dev libsndfile1-dev
          libx11-dev libxext-dev libxtst-dev libpng-dev
          libcairo2-dev libfreetype-dev fonts-dejavu-core xvfb xauth
          librtaudio-dev librtmidi-dev libjack-jackd2-dev libasound2-dev jackd2)

install_packages() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    # jackd2 asks whether to allow real-time scheduling for the audio group;
    # the answer is no, so nothing is asked during the install.
    echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo[@]}" debconf-set-selections
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)
install_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
case "$mode" in
    demo)
        cmake --build build -j"$jobs" --target orlo orlo-render demo_project
        ./build/orlo-render examples/demo.mid --project build/demo.pop -o demo.wav
        ;;
    test)
        cmake --build build -j"$jobs"
        ctest --test-dir build -j"$jobs" --output-on-failure
        ;;
    *)
        echo "usage: $0 [demo|test]" >&2
        exit 2
        ;;
esac
