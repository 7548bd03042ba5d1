#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer (clang): the scene file reader, the
# input-script parser, the world definition reader, the result-list reader, the stored-value
# reader and the stored flight-track reader. Builds them in build-fuzz/ (clang, ASan + UBSan),
# replays each seed corpus in tests/fuzz/corpus/, then fuzzes each target for a fixed time.
#
#   scripts/fuzz.sh                      # CI: replay, then 20 s per target
#   scripts/fuzz.sh --seconds 600 --parallel   # a long run, all targets at once (nice'd)
#
# New inputs found go to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/. Prints
# executions and coverage per target; exits non-zero when a target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
parallel=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --parallel) parallel=1; shift ;;
    *) echo "usage: $0 [--seconds S] [--parallel]" >&2; exit 2 ;;
  esac
done
targets=(fuzz_scene_file fuzz_input_script fuzz_world_definition fuzz_result_list fuzz_stored_values
  fuzz_flight_track)

scripts/install-deps.sh
build=build-fuzz
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f $build/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DWINGSUIT_FUZZ=ON -DWINGSUIT_WERROR=ON \
    -DWINGSUIT_BUILD_TESTS=OFF -DWINGSUIT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build $build -j "$(nproc)" --target "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
mkdir -p $build/findings $build/logs
status=0

# Every seed once: a reader that falls over on its own examples is caught before fuzzing.
for t in "${targets[@]}"; do
  if ! $build/tests/fuzz/$t -runs=0 tests/fuzz/corpus/$t >$build/logs/$t.replay 2>&1; then
    echo "$t: a seed fails:"; tail -30 $build/logs/$t.replay; status=1
  fi
done
[ $status -eq 0 ] || exit $status

run() {
  local t=$1
  mkdir -p $build/corpus/$t
  nice $build/tests/fuzz/$t $build/corpus/$t tests/fuzz/corpus/$t -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix=$build/findings/$t- \
    >$build/logs/$t.log 2>&1
}
pids=()
for t in "${targets[@]}"; do
  if [ $parallel -eq 1 ]; then run "$t" & pids+=($!); else run "$t" || status=1; fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done

printf '%-24s %12s %10s %8s %8s\n' target executions exec/s cov features
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  execs=$(awk '/stat::number_of_executed_units:/ {v=$2} END {print v}' "$log")
  rate=$(awk '/stat::average_exec_per_sec:/ {v=$2} END {print v}' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  printf '%-24s %12s %10s %8s %8s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}"
  if grep -q "ERROR: libFuzzer\|SUMMARY: .*Sanitizer\|==ERROR" "$log"; then
    echo "$t found a fault:"; grep -A30 "ERROR" "$log" | head -40; status=1
  fi
done
exit $status
