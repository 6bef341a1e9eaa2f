#!/usr/bin/env bash
# What the keeper of the children costs, against another build (for example
# the build before the keeper became a program of its own), in pairs: the
# other build (A) and this one (B) alternate, A B A B, for the rounds.
#
#  1. Idle wake-ups: the real program on a private X display, started in a
#     private copy of its run folder with a temporary HOME, left alone for a
#     few seconds, then its context switches (voluntary and not, every
#     thread) and those of its children (the keeper) counted over a window
#     of seconds. Goal: the idle pair wakes at most once a second.
#  2. The batch of 20 small items: each build's own download_bench, whose
#     batch pair prints the median, min and max of its rounds for the engine
#     (and, for the noise, for the same curl commands in a loop).
#
#   bench/keeper_bench.sh OTHER_BUILD [THIS_BUILD [ROUNDS [SECONDS]]]
#
# It reports; it never fails a run. The batch needs about 1 GiB free under
# $TMPDIR (download_bench's 1 GiB pair runs too); /dev/shm keeps the disk out.
set -euo pipefail
cd "$(dirname "$0")/.."

other=$(realpath "${1:?usage: $0 OTHER_BUILD [THIS_BUILD [ROUNDS [SECONDS]]]}")
this=$(realpath "${2:-build}")
rounds=${3:-5}
seconds=${4:-10}
# GTK blinks a text field's cursor for its first 10 s without input: past that, the
# window is idle.
settle=15

# Context switches of a process: all of its threads, or (main) its main
# thread only, as /proc/PID/status counts them.
switches() {
    local files=/proc/"$1"/task/*/status
    [ "${2:-}" = main ] && files=/proc/"$1"/status
    cat $files 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'
}

# Context switches of the process's children, together.
child_switches() {
    local total=0 child
    for child in $(ps --ppid "$1" -o pid= 2>/dev/null); do total=$((total + $(switches "$child"))); done
    echo "$total"
}

# One idle run of a build's program, wake-ups per second:
# "PROGRAM PROGRAM_MAIN_THREAD CHILDREN".
idle_round() {
    local build=$1 work entry name pid p0 m0 k0 p1 m1 k1
    work=$(mktemp -d "${TMPDIR:-/tmp}/keeper-bench-XXXXXX")
    for entry in "$build"/run/*; do
        name=$(basename "$entry")
        case $name in Pellavo2 | data | temp) ;; *) ln -s "$(realpath "$entry")" "$work/$name" ;; esac
    done
    # A copy: the program works in its executable's own folder.
    cp "$build/run/Pellavo2" "$work/"
    mkdir -m 700 "$work/data" "$work/temp" "$work/home"
    HOME=$work/home NO_AT_BRIDGE=1 "$work/Pellavo2" < /dev/null > /dev/null 2>&1 &
    pid=$!
    sleep "$settle"
    p0=$(switches "$pid") m0=$(switches "$pid" main) k0=$(child_switches "$pid")
    sleep "$seconds"
    p1=$(switches "$pid") m1=$(switches "$pid" main) k1=$(child_switches "$pid")
    kill -TERM "$pid" 2> /dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    rm -rf "$work"
    awk -v p=$((p1 - p0)) -v m=$((m1 - m0)) -v k=$((k1 - k0)) -v s="$seconds" \
        'BEGIN { printf "%.2f %.2f %.2f\n", p / s, m / s, k / s }'
}

# "median (min - max)" of the numbers on standard input.
spread() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.3f (%.3f - %.3f)", m, v[1], v[NR] }'
}

if [ "${KEEPER_BENCH_IDLE_ONLY:-}" = 1 ]; then
    results=$(mktemp)
    for round in $(seq "$rounds"); do
        for side in A B; do
            build=$other
            [ $side = B ] && build=$this
            echo "$side $(idle_round "$build")" >> "$results"
        done
    done
    echo "Idle wake-ups per second over ${seconds} s, $rounds rounds, A B alternating (median (min - max))"
    for side in A B; do
        echo "  $side program, every thread  $(awk -v s=$side '$1 == s { print $2 }' "$results" | spread)"
        echo "  $side program, main thread   $(awk -v s=$side '$1 == s { print $3 }' "$results" | spread)"
        echo "  $side keeper                 $(awk -v s=$side '$1 == s { print $4 }' "$results" | spread)"
        echo "  $side main thread + keeper   $(awk -v s=$side '$1 == s { print $3 + $4 }' "$results" | spread)"
    done
    rm -f "$results"
    exit 0
fi

echo "A: $other"
echo "B: $this"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
KEEPER_BENCH_IDLE_ONLY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$other" "$this" "$rounds" "$seconds"
echo

# The batch: each build's download_bench in turn; its batch lines are kept.
results=$(mktemp)
for round in $(seq "$rounds"); do
    for side in A B; do
        build=$other
        [ $side = B ] && build=$this
        "$build/bench/download_bench" 5 > "$results.run" 2>&1 || true
        awk -v s=$side '/A engine, item by item/ { print s, "engine", $7, $10, $13 }
                        /B curl loop/ { print s, "curl", $5, $8, $11 }' "$results.run" >> "$results"
    done
done
echo "Batch of 20 small items (download_bench, 5 rounds in each run; $rounds runs per build, A B alternating)"
echo "each run: the engine's and the curl loop's median (seconds), and their ratio"
awk '$2 == "engine" { e[$1] = $3 } $2 == "curl" { printf "  %s engine %.3f  curl %.3f  ratio %.3f\n", $1, e[$1], $3, e[$1] / $3 }' \
    "$results"
echo "engine / curl loop of the same run: median (min - max)"
for side in A B; do
    echo "  $side $(awk -v s=$side '$1 == s && $2 == "engine" { e = $3 } $1 == s && $2 == "curl" { print e / $3 }' \
        "$results" | spread)"
done
echo "median of the runs' medians (least min - greatest max), seconds"
for side in A B; do
    for what in engine curl; do
        median=$(awk -v s=$side -v w=$what '$1 == s && $2 == w { print $3 }' "$results" | spread | cut -d' ' -f1)
        low=$(awk -v s=$side -v w=$what '$1 == s && $2 == w { print $4 }' "$results" | sort -g | head -1)
        high=$(awk -v s=$side -v w=$what '$1 == s && $2 == w { print $5 }' "$results" | sort -g | tail -1)
        echo "  $side $what  $median ($low - $high)"
    done
done
rm -f "$results" "$results.run"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
