#!/usr/bin/env bash
# Whether each floor of bench/all.sh reads what its program reads, on the
# sample notices in SQLite: the statements of the program and of its floor
# are recorded by the tests' statement log, each is run again as a
# selection of (table, rowid), and the two sets of rows must be equal; the
# floor may make fewer statements, never more, and none of its statements
# may scan a table.  The Fix's floor, the replay of the tool's own
# statements, must leave the database the Fix left.  A smoke test, not a
# timing.
#   bench/floor_check.sh             needs a build (BUILD_DIR, default build/)
#                                    with the programs, the floors and
#                                    libstatement_log.so
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-floor-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$bin/libstatement_log.so
[ -f "$log" ] || { echo "no libstatement_log.so in $bin: build the tests" >&2; exit 1; }

db=$work/notices.db
BUILD_DIR=$build bash "$top/scripts/sample-db" "$db"
printf '[BENCH]\nDriver=SQLite3\nDatabase=%s\n' "$db" > "$work/odbc.ini"

# The rows (table and rowid) that the selections of a statement log read.
rows_of() {
  grep -E '^LOG:  statement: SELECT .* FROM "[a-z_0-9]+"' "$1" |
    sed -E 's/^LOG:  statement: SELECT .* FROM "([a-z_0-9]+)"(.*)$/SELECT '"'"'\1'"'"', rowid FROM "\1"\2;/' |
    sqlite3 -separator ' ' "$db" | sort -u
}
selections() { grep -cE '^LOG:  statement: SELECT .* FROM "[a-z_0-9]+"' "$1"; }

# compare WHAT PROGRAM_LOG FLOOR_LOG
compare() {
  local what=$1 program=$2 floor=$3 p f
  if ! diff <(rows_of "$program") <(rows_of "$floor") > "$work/diff"; then
    echo "$what: the floor reads other rows than its program (< program only, > floor only):" >&2
    head -n 20 "$work/diff" >&2
    exit 1
  fi
  p=$(selections "$program") f=$(selections "$floor")
  [ "$f" -le "$p" ] || { echo "$what: the floor makes $f selections, its program $p" >&2; exit 1; }
  grep -E '^LOG:  statement: SELECT ' "$floor" | sed -E 's/^LOG:  statement: (.*)$/EXPLAIN QUERY PLAN \1;/' |
    sqlite3 "$db" > "$work/plans"
  if grep -q 'SCAN' "$work/plans"; then
    echo "$what: a statement of the floor scans a table:" >&2
    grep 'SCAN' "$work/plans" | sort -u >&2
    exit 1
  fi
  echo "$what: the same $(rows_of "$program" | wc -l) rows; $p selections by the program, $f by its floor"
}

run() {
  local out=$1
  shift
  (cd "$work" && env ODBCINI="$work/odbc.ini" QXR_LIBRARY_DIR="$bin" LD_PRELOAD="$log" QM_STATEMENT_LOG="$work/$out" \
    "$@" > "$work/$out.console" 2>&1) || { echo "failed: $*" >&2; tail "$work/$out.console" >&2; exit 1; }
}

# The offload of both space-station notices in one run.
printf 'BENCH\n100001\n100002\n' > "$work/OFLPARAM"
printf '100001\n100002\n' > "$work/ids"
run offload.log env OFLPARAM=OFLPARAM OFLDRECS=OFLDRECS OFLDFLAG=OFLDFLAG "$bin/QXRPCOFL"
cat "$work/OFLDRECS" "$work/OFLDFLAG" > "$work/bytes"
run floor.log "$bin/bench_floor" "$db" "$work/ids" "$work/bytes" "$work/floor.out"
cmp -s "$work/bytes" "$work/floor.out" || { echo "bench_floor wrote other bytes than it was given" >&2; exit 1; }
compare "QXRPCOFL, 100001 and 100002" "$work/offload.log" "$work/floor.log"

# The verification of each, against its own offload; update flag "N".
for notice in 100001 100002; do
  printf 'BENCH\n%s\n' "$notice" > "$work/OFLPARAM"
  echo "$notice" > "$work/ids"
  (cd "$work" && env ODBCINI="$work/odbc.ini" QXR_LIBRARY_DIR="$bin" OFLPARAM=OFLPARAM OFLDRECS=VERINPUT \
    OFLDFLAG=OFLDFLAG "$bin/QXRPCOFL" > /dev/null)
  printf 'BENCH   %09dGN\n' "$notice" > "$work/VERPARAM"
  run verify.log env VERPARAM=VERPARAM VERINPUT=VERINPUT VERLIST=VERLIST "$bin/QXRPCVER"
  grep -q "NO ERRORS" "$work/VERLIST" || { echo "the verification of $notice found differences" >&2; exit 1; }
  run floor.log "$bin/bench_verify_floor" "$db" "$work/ids" "$work/VERLIST" "$work/floor.out"
  compare "QXRPCVER, $notice" "$work/verify.log" "$work/floor.log"
done

# The Fix of the sample notices, its statements recorded in the bound form,
# and their replay on the file as it was.
# shellcheck source=bench/fixrun.sh
. "$top/bench/fixrun.sh"
fixed=$work/fixed.db
BUILD_DIR=$build bash "$top/scripts/sample-db" "$fixed"
fix_reference "$fixed"
cp "$fixed" "$work/replayed.db"
fix_for "$fixed"
env QM_STATEMENT_LOG="$work/fix.log" QM_STATEMENT_LOG_DB="$fixed" QM_STATEMENT_LOG_FORM=bound LD_PRELOAD="$log" \
  "${fix_program[@]}" > "$work/fix.console" 2>&1 || { echo "failed: the Fix" >&2; tail "$work/fix.console" >&2; exit 1; }
"$bin/bench_fix_replay" "$work/replayed.db" "$work/fix.log"
if ! diff <(sqlite3 "$fixed" .dump) <(sqlite3 "$work/replayed.db" .dump) > "$work/diff"; then
  echo "MVTFixV7 auto: its replay left another database than the Fix (< Fix, > replay):" >&2
  head -n 20 "$work/diff" >&2
  exit 1
fi
stamped=$(sqlite3 "$fixed" "SELECT count(*) FROM history WHERE hist_text LIKE 'MVTFixEN %'")
[ "$stamped" -gt 0 ] || { echo "MVTFixV7 auto stamped no notice" >&2; exit 1; }
echo "MVTFixV7 auto: its replay left the same database ($stamped notices stamped)"
