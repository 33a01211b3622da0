#!/bin/sh
# Runs every parser's fuzz target for SECONDS each (the fuzz preset's tree,
# built here if needed), starting from the seeds in fuzz/corpus/<name>.
#   fuzz/run.sh SECONDS [NAME...]      e.g. fuzz/run.sh 5 (the smoke run), fuzz/run.sh 300 json
# New inputs that reach new code go to build/fuzz/fuzz/work/<name>, not into
# the repository; a crash, a hang (over 10 s) or a leak stops that target, its
# input is kept as build/fuzz/fuzz/found/<name>-<kind>-<hash> and the script
# exits non-zero after the others have run. One line of figures per target;
# as many targets run at once as there are cores.
set -u
seconds=${1:?usage: fuzz/run.sh SECONDS [NAME...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$root/build/fuzz
# A compiler cache where there is one: a developer reruns this often.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR-$root}
fi

cd "$root" || exit 2
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset fuzz >/dev/null || exit 2
fi
cmake --build "$build" --target fuzzers -j2 >"$build/fuzz-build.log" 2>&1 || {
  tail -n 30 "$build/fuzz-build.log"
  exit 2
}

if [ $# -eq 0 ]; then
  set -- $(ls "$here/corpus")
fi
mkdir -p "$build/fuzz/work" "$build/fuzz/found" "$build/fuzz/logs"
for name in "$@"; do
  if [ ! -x "$build/fuzz/${name}_fuzz" ] || [ ! -d "$here/corpus/$name" ]; then
    echo "fuzz/run.sh: no fuzz target '$name' (one of: $(ls "$here/corpus" | tr '\n' ' '))" >&2
    exit 2
  fi
done

# One target: its run, then its line of figures in logs/<name>.line and its
# exit status in logs/<name>.rc.
fuzz_one() {
  name=$1
  program=$build/fuzz/${name}_fuzz
  work=$build/fuzz/work/$name
  log=$build/fuzz/logs/$name.log
  mkdir -p "$work"
  # Inputs up to 64 KiB: past the seeds' sizes, below what makes a run slow.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz/found/$name-" \
      "$work" "$here/corpus/$name" >"$log" 2>&1
  rc=$?
  done_line=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(echo "$done_line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$done_line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  if [ $rc -eq 0 ]; then
    result=ok
  else
    result="FOUND (exit $rc): $(grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|ALARM|.*deadly signal)' "$log" | head -n 1) -- see $log"
  fi
  printf '%-18s %8s %10s %8s %8s %7s  %s\n' "$name" "${runs:--}" "${rate:--}" "${cov:--}" \
    "${ft:--}" "${rss:--}" "$result" >"$build/fuzz/logs/$name.line"
  echo $rc >"$build/fuzz/logs/$name.rc"
}

# As many targets at once as there are cores; the lines in the order given.
cores=$(nproc)
status=0
printf '%-18s %8s %10s %8s %8s %7s  %s\n' target runs exec/s cov features rss_mb result
while [ $# -gt 0 ]; do
  batch=""
  n=0
  while [ $# -gt 0 ] && [ $n -lt "$cores" ]; do
    batch="$batch $1"
    n=$((n + 1))
    shift
  done
  for name in $batch; do
    rm -f "$build/fuzz/logs/$name.line" "$build/fuzz/logs/$name.rc"
    fuzz_one "$name" &
  done
  wait
  for name in $batch; do
    cat "$build/fuzz/logs/$name.line"
    [ "$(cat "$build/fuzz/logs/$name.rc")" = 0 ] || status=1
  done
done
exit $status
