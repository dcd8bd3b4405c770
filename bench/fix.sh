#!/usr/bin/env bash
# Whole-run benchmark of the repair tool: the default Fix of MVTFixV7's
# automatic mode on generated SQLite files of 1,000 and 10,000 notices (the
# sample notices, copied with every row below them), against its floor: the
# tool's own statements, recorded from a Fix of the same file by the tests'
# statement log in its bound form (each statement's text and the values
# bound to it), replayed by bench_fix_replay in one transaction, each text
# prepared once and run again with each run's values as the tool runs it;
# the replay must leave the same database as the Fix.  Each
# size runs ROUNDS (default 5, odd) interleaved rounds, the Fix then the
# replay, each on a fresh copy of the same file; it prints the median of
# each side, the median of the rounds' ratios with their lowest and highest,
# the time per notice and the largest resident memory of the Fix.  The last
# line sets the time per notice at the largest size against the smallest:
# the aim is flat, no repair growing faster than the rows it touches.
#   bench/fix.sh [SIZES...]        default: 1000 10000 (notices, rounded down
#                                  to whole copies of the three sample notices)
# Needs a build (BUILD_DIR, default build/) with kova-mkdb, MVTFixV7,
# bench_fix_replay and the tests' libstatement_log.so.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)
work=$(mktemp -d /tmp/qm-fix-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/copies.sh
. "$top/bench/copies.sh"
# shellcheck source=bench/rounds.sh
. "$top/bench/rounds.sh"
# shellcheck source=bench/fixrun.sh
. "$top/bench/fixrun.sh"
rounds=$(rounds)

trace=$build/bin/libstatement_log.so
[ -f "$trace" ] || { echo "no libstatement_log.so in $build: build the tests" >&2; exit 1; }
replay=$build/bin/bench_fix_replay
[ -x "$replay" ] || { echo "no bench_fix_replay in $build/bin: build the benchmarks" >&2; exit 1; }

# fix DATABASE [ENV...]: the automatic Fix of DATABASE, its output and
# "SECONDS MAX_RSS_KB" in $work/fix.*.
fix() {
  local db=$1
  shift
  fix_for "$db"
  timed "$work/fix" env "$@" "${fix_program[@]}"
}

printf '%8s %9s %9s %7s %13s %14s %11s\n' notices "Fix s" "replay s" ratio rounds "ms per notice" "max RSS MB"
first_size="" last_size=""
for size in "${sizes[@]}"; do
  copies=$(( size / 3 - 1 ))
  db=$work/notices-$size.db
  # The copies' ids stay within 32 bits: 10000 times the sample's id, plus k.
  copy_notices "$db" "$copies" "1 = 1" '"ntc_id" * 10000 + k' > /dev/null
  fix_reference "$db"
  n=$(sqlite3 "$db" "SELECT count(*) FROM notice")
  # The floor's statements: a Fix of a copy, recorded (not timed).
  traced=$work/traced.db
  cp "$db" "$traced"
  fix "$traced" QM_STATEMENT_LOG="$work/statements.log" QM_STATEMENT_LOG_DB="$traced" QM_STATEMENT_LOG_FORM=bound \
    LD_PRELOAD="$trace"
  : > "$work/rounds-$size"
  rss=0
  for ((round = 1; round <= rounds; ++round)); do
    cp "$db" "$work/run.db"
    fix "$work/run.db"
    read -r t kb < "$work/fix.took"
    rss=$(awk -v a="$rss" -v b="$kb" 'BEGIN { print (a > b) ? a : b }')
    cp "$db" "$work/replayed.db"
    timed "$work/replay" "$replay" "$work/replayed.db" "$work/statements.log"
    read -r r _ < "$work/replay.took"
    echo "$t $r" >> "$work/rounds-$size"
    [ "$round" -eq 1 ] || continue
    if ! cmp -s <(sqlite3 "$work/run.db" .dump) <(sqlite3 "$work/replayed.db" .dump); then
      echo "the replay of $n notices left another database than the Fix:" >&2
      diff <(sqlite3 "$work/run.db" .dump) <(sqlite3 "$work/replayed.db" .dump) | head -n 10 >&2
      head -n 5 "$work/replay.stderr" >&2
      exit 1
    fi
    stamped=$(sqlite3 "$work/run.db" "SELECT count(*) FROM history WHERE hist_text LIKE 'MVTFixEN %'")
    [ "$stamped" -eq "$n" ] || { echo "only $stamped of $n notices were stamped" >&2; exit 1; }
  done
  read -r p f ratio lo hi < <(summary "$work/rounds-$size")
  awk -v n="$n" -v p="$p" -v f="$f" -v r="$ratio" -v lo="$lo" -v hi="$hi" -v k="$rss" \
    'BEGIN { spread = sprintf("%.2f-%.2fx", lo, hi)
      printf "%8d %9.3f %9.3f %6.2fx %13s %14.3f %11.1f\n", n, p, f, r, spread, 1000 * p / n, k / 1024 }'
  [ -n "$first_size" ] || first_size=$size first_n=$n
  last_size=$size last_n=$n
done
# The time per notice at the largest size against the smallest, round by
# round.
if [ "$first_size" != "$last_size" ]; then
  paste -d ' ' "$work/rounds-$last_size" "$work/rounds-$first_size" |
    awk -v a="$last_n" -v b="$first_n" '{ print ($1 / a), ($3 / b) }' > "$work/per-notice"
  read -r _ _ ratio lo hi < <(summary "$work/per-notice")
  awk -v a="$last_n" -v b="$first_n" -v r="$ratio" -v lo="$lo" -v hi="$hi" \
    'BEGIN { printf "time per notice at %d notices / at %d: %.2fx %.2f-%.2fx\n", a, b, r, lo, hi }'
fi
