#!/usr/bin/env bash
# Plays the same MIDI files through orlo.so and through a peer synthesizer's
# VST 2 plug-in (amsynth, a mainstream Linux synth: 2 oscillators, a 24 dB
# filter, 2 envelopes, an LFO) with orlo-render, one after the other in one
# run, and prints the processor time (user + system seconds) of each render
# and the ratio orlo / peer:
#   new64    64 keys held for 10 s, orlo's part 1 with 64 voices of the program
#            a new instance plays; the peer with its default sound
#   heavy64  the same keys, orlo's program with every voice module and part
#            effect switched on
#   demo     examples/demo.mid with build/demo.pop; the peer plays every channel
#            with its default sound
# and, for the demo, orlo-render's real-time factor.
#
# Usage: bench/compare_peer.sh [BUILD_FOLDER] [RUNS]   (defaults: build, 3)
# Needs the build's orlo, orlo-render, demo_project and make_peer_files
# targets (the benchmarks on). The peer comes from the Debian package amsynth,
# which the script installs with apt-get when it is missing (as root, or
# through sudo); it is only ever used for this measurement.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
runs="${2:-3}"
peer=/usr/lib/vst/amsynth_vst.so

for file in "$build/orlo.so" "$build/orlo-render" "$build/demo.pop" "$build/bench/make_peer_files"; do
    if [ ! -e "$file" ]; then
        echo "compare_peer: $file is missing; build it with" >&2
        echo "  cmake --build $build --target orlo orlo-render demo_project make_peer_files" >&2
        exit 1
    fi
done
if [ ! -e "$peer" ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends amsynth
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$build/bench/make_peer_files" "$scratch"
# Both plug-ins keep their settings and banks in the scratch folder, never in
# the user's own. (The peer's plug-in plays every held key: its cost grows in
# proportion from 1 to 64 keys.)
mkdir -p "$scratch/home" "$scratch/orlo"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export ORLO_HOME="$scratch/orlo/"

render="$(cd "$build" && pwd)/orlo-render"
orlo="$(cd "$build" && pwd)/orlo.so"

# Prints the processor seconds of one render; its summary goes to $scratch/summary.
cpu_seconds() {
    local TIMEFORMAT='%U %S'
    local times
    times=$({ time "$render" "$@" -o "$scratch/out.wav" >"$scratch/summary" 2>"$scratch/errors"; } 2>&1)
    awk '{ printf "%.3f", $1 + $2 }' <<<"$times"
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'
}

cases=(new64 heavy64 demo)
declare -A orlo_args=(
    [new64]="$scratch/held64.mid --project $scratch/new64.pop"
    [heavy64]="$scratch/held64.mid --project $scratch/heavy64.pop"
    [demo]="examples/demo.mid --project $build/demo.pop"
)
declare -A peer_args=(
    [new64]="$scratch/held64.mid"
    [heavy64]="$scratch/held64.mid"
    [demo]="examples/demo.mid"
)

printf '%-4s %-8s %10s %10s %8s %14s\n' run case orlo_cpu_s peer_cpu_s ratio orlo_realtime
for run in $(seq 1 "$runs"); do
    for c in "${cases[@]}"; do
        # shellcheck disable=SC2086
        orlo_cpu=$(cpu_seconds ${orlo_args[$c]} --plugin "$orlo")
        factor=$(sed -n 's/.*real-time factor: \([0-9.]*\).*/\1/p' "$scratch/summary")
        # shellcheck disable=SC2086
        peer_cpu=$(cpu_seconds ${peer_args[$c]} --plugin "$peer")
        printf '%-4s %-8s %10s %10s %8s %14s\n' "$run" "$c" "$orlo_cpu" "$peer_cpu" \
            "$(ratio "$orlo_cpu" "$peer_cpu")" "${factor}x"
    done
done
