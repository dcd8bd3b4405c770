#!/usr/bin/env bash
# Whole-run benchmark of the offload: 10, 100 and 1,000 generated notices
# (copies of the sample geostationary notice 100001 with every row below it)
# offloaded from one SQLite file by QXRPCOFL, 250 notices a run at most as
# OFLPARAM allows.  Prints the time per notice at each size (the aim: flat,
# the cost linear in notices) and the ratio to dumping the same rows with the
# sqlite3 shell.  Each time is the best of three rounds.
#   bench/offload.sh [SIZES...]        default: 10 100 1000
# Needs a build (BUILD_DIR, default build/) with kova-mkdb, libkova.so and
# QXRPCOFL.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100 1000)
work=$(mktemp -d /tmp/qm-offload-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
template=100001

# shellcheck source=bench/copies.sh
. "$top/bench/copies.sh"

make_db() {
  db=$work/notices-$1.db
  copy_notices "$db" "$1" "ntc_id = $template" "\"ntc_id\" - $template + 1000000 + k"
}

now() { date +%s.%N; }

# One run of one notice first: what a run costs whatever its size (loading
# the library, opening the database), taken off in the "beyond start" column.
startup=""
printf '%8s %6s %10s %14s %14s %12s %8s\n' notices runs seconds "ms per notice" "beyond start" "dump seconds" ratio
for n in 1 "${sizes[@]}"; do
  make_db "$n"
  printf '[BENCH]\nDriver=SQLite3\nDatabase=%s\n' "$db" > "$work/odbc.ini"
  # The best of three rounds, since the machine may be shared.
  elapsed=""
  for round in 1 2 3; do
    runs=0
    start=$(now)
    for ((first = 1; first <= n; first += 250)); do
      {
        echo BENCH
        for ((k = first; k < first + 250 && k <= n; ++k)); do echo $((1000000 + k)); done
      } > "$work/OFLPARAM"
      (cd "$work" && ODBCINI=$work/odbc.ini OFLPARAM=OFLPARAM OFLDRECS=OFLDRECS-$runs OFLDFLAG=OFLDFLAG \
        QXR_LIBRARY_DIR=$build/bin "$build/bin/QXRPCOFL" > "$work/console" 2>&1) ||
        { echo "offload of $n notices failed:" >&2; tail "$work/console" >&2; exit 1; }
      runs=$((runs + 1))
    done
    took=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
    elapsed=$(awk -v t="$took" -v e="$elapsed" 'BEGIN { print (e == "" || t < e) ? t : e }')
  done
  # The same rows through the sqlite3 shell: every row of the copies, one
  # SELECT per table.
  dump="";
  for table in $(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'kova_counter'"); do
    if [ "$(sqlite3 "$db" "SELECT count(*) FROM pragma_table_info('$table') WHERE name = 'ntc_id'")" -eq 1 ]; then
      dump+="SELECT * FROM \"$table\" WHERE ntc_id > 1000000;"
    elif [ "$(sqlite3 "$db" "SELECT count(*) FROM pragma_table_info('$table') WHERE name = 'grp_id'")" -eq 1 ]; then
      dump+="SELECT * FROM \"$table\" WHERE grp_id > 10000;"
    fi
  done
  dumped=""
  for round in 1 2 3; do
    start=$(now)
    sqlite3 "$db" "$dump" > /dev/null
    took=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
    dumped=$(awk -v t="$took" -v e="$dumped" 'BEGIN { print (e == "" || t < e) ? t : e }')
  done
  [ -n "$startup" ] || startup=$elapsed
  awk -v n="$n" -v runs="$runs" -v e="$elapsed" -v s="$startup" -v d="$dumped" \
    'BEGIN { printf "%8d %6d %10.3f %14.3f %14.3f %12.3f %8.1f\n", n, runs, e, 1000 * e / n, 1000 * (e - runs * s) / n, d, e / d }'
  grep -q "NUMBER OF QX-TRANS        = $(printf '%06d' $((n - 250 * (runs - 1))))" "$work/console" ||
    { echo "the last run did not offload every notice:" >&2; tail -30 "$work/console" >&2; exit 1; }
done
