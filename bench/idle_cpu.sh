#!/bin/bash
# The processor time velto_sys takes while its game waits with nothing on
# the stage, under SDL's dummy video driver. The goal is under 1 % of one
# core: the loop sleeps until the next due task or window message.
#
#   bench/idle_cpu.sh [BUILD_FOLDER] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
program=$build/velto_sys
scenario=$build/demo/idle.xek5
[[ -x $program && -f $scenario ]] || { echo "build first: $program, $scenario" >&2; exit 1; }

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$config "$program" -s "$scenario" &
pid=$!

# Nanoseconds the process has run on a processor.
cpu_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }

sleep 1 # the start-up is not idle
before=$(cpu_ns)
sleep "$seconds"
after=$(cpu_ns)
kill "$pid"
wait "$pid" 2>/dev/null || true

awk -v ns=$((after - before)) -v s="$seconds" \
  'BEGIN { printf "idle: %.3f %% of one core over %d s (%.1f ms of processor time)\n", ns / (s * 1e7), s, ns / 1e6 }'
