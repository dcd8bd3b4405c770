#!/usr/bin/env bash
# One table of every whole-run benchmark against its floor.  Each line is a
# pair run in interleaved rounds (program, floor, program, floor, ...;
# ROUNDS, default 5, odd) on the same storage and data: the median seconds
# of each side, the median of the rounds' ratios with their spread (lowest
# to highest), the aim, whether the median meets it, and the program's
# largest resident memory.
#
#   program                           floor                          aim
#   QXRPCOFL, 1,000 and 10,000        bench_floor: the rows its      2.5x SQLite,
#     notices (250 a run)             records come from, each once   1.5x PostgreSQL
#   QXRPCVER, one notice of 16,000    bench_verify_floor: likewise   1.5x SQLite
#     assignments
#   kvQuery retrieval of 10, 100 and  load_bench: the same rows      1.5x
#     476 history rows                through plain statements
#   MVTFixV7 auto, 1,000 and 10,000   bench_fix_replay: its own      1.5x
#     notices (SQLite on disk,        statements and values, each
#     bench/fix.sh)                   text prepared once, in one
#                                     transaction
#   MVTFixV7 time per notice at       the same at 1,000              1.25x (flat)
#     10,000 notices
#
# Storages: a SQLite file on disk, and PostgreSQL (the server QM_TEST_PG
# names; left out when it is not set).
#   bash bench/all.sh                 needs a build (BUILD_DIR, default build/)
#   ROUNDS=7                          other rounds (odd)
#   OFFLOAD_SIZES, OFFLOAD_PG_SIZES   notices on SQLite (default 1000 10000)
#                                     and on PostgreSQL (default 1000)
#   VERIFY_SIZES, VERIFY_PG_SIZES     assignments (default 16000; none)
#   FIX_SIZES, FIX=0                  notices of the Fix (default 1000 10000);
#                                     FIX=0 leaves it out
#   MEMORY=1                          SQLite in /dev/shm too
#   PAIRS                             load_bench's pairs a round (default 21)
# Not part of the test run; with the default sizes it takes five to six
# minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
# shellcheck source=bench/copies.sh
. "$top/bench/copies.sh"
# shellcheck source=bench/rounds.sh
. "$top/bench/rounds.sh"
rounds=$(rounds)
disk=$(mktemp -d "${TMPDIR:-/tmp}/qm-bench.XXXXXX")
memory=""
[ "${MEMORY:-0}" = 0 ] || memory=$(mktemp -d /dev/shm/qm-bench.XXXXXX)
cleanup() {
  rm -rf "$disk" ${memory:+"$memory"}
  [ -z "${QM_TEST_PG:-}" ] && return
  for d in $(psql -At -X -d "$QM_TEST_PG" -c "SELECT datname FROM pg_database WHERE datname LIKE 'qm_bench_$$_%'"); do
    psql -q -X -d "$QM_TEST_PG" -c "DROP DATABASE IF EXISTS $d" > /dev/null 2>&1 || true
  done
}
trap cleanup EXIT

table=$disk/table
printf '%-32s %-9s %11s %11s %7s %13s %6s %-8s %7s\n' program storage "program ms" "floor ms" ratio rounds aim "" "RSS MB" \
  > "$table"
# line PROGRAM STORAGE AIM RSS_KB PROGRAM_S FLOOR_S RATIO LOWEST HIGHEST; an
# empty AIM is no aim.  The table shows milliseconds.
line() {
  awk -v name="$1" -v storage="$2" -v aim="$3" -v kb="$4" -v p="$5" -v f="$6" -v r="$7" -v lo="$8" -v hi="$9" 'BEGIN {
    printf "%-32s %-9s %11.3f %11.3f %6.2fx %13s %6s %-8s %7s\n", name, storage, 1000 * p, 1000 * f, r, sprintf("%.2f-%.2fx", lo, hi),
      (aim == "") ? "-" : sprintf("%.2fx", aim), (aim == "") ? "no aim" : (r <= aim) ? "met" : "not met",
      (kb == "") ? "" : sprintf("%.1f", kb / 1024) }' >> "$table"
}
larger() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a > b) ? a : b }'; }
aim_of() { # PROGRAM ENGINE
  case "$1/$2" in
    offload/sqlite) echo 2.5 ;;
    offload/pg) echo 1.5 ;;
    verify/sqlite) echo 1.5 ;;
    *) echo "" ;;
  esac
}

# A data source for the programs: the SQLite file, or a PostgreSQL database
# holding the same rows.  Prints the floor's DATABASE.
data_source() {
  local ini=$1 db=$2 engine=$3
  if [ "$engine" = sqlite ]; then
    printf '[BENCH]\nDriver=SQLite3\nDatabase=%s\n' "$db" > "$ini"
    echo "$db"
    return
  fi
  local name t
  name=qm_bench_$$_$(basename "$(dirname "$db")" | tr -c 'a-z0-9\n' _)
  "$build/bin/kova-mkdb" --pg "$QM_TEST_PG dbname=$name" > /dev/null
  for t in $(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); do
    psql -q -X -d "$QM_TEST_PG dbname=$name" -c "TRUNCATE \"$t\"" > /dev/null
    sqlite3 -csv "$db" "SELECT * FROM \"$t\"" |
      psql -q -X -v ON_ERROR_STOP=1 -d "$QM_TEST_PG dbname=$name" -c "\\copy \"$t\" FROM STDIN CSV" > /dev/null
  done
  psql -q -X -d "$QM_TEST_PG dbname=$name" -c "ANALYZE" > /dev/null
  printf '[BENCH]\nDriver=PostgreSQL Unicode\nServername=%s\nPort=%s\nDatabase=%s\nUsername=%s\n' \
    "${PGHOST:-/tmp}" "${PGPORT:-5432}" "$name" "${PGUSER:-postgres}" > "$ini"
  echo "pg:$QM_TEST_PG dbname=$name"
}

# "KIND FOLDER ENGINE SIZES" for each storage of a program.
storages() {
  echo "disk $disk sqlite $1"
  [ -z "$memory" ] || echo "memory $memory sqlite $1"
  [ -z "${QM_TEST_PG:-}" ] || [ -z "$2" ] || echo "postgres $disk pg $2"
}

# pair PROGRAM_FN: ROUNDS rounds of the program (which leaves "SECONDS
# MAX_RSS_KB" in $work/program.took) and its floor in turn; leaves "PROGRAM
# FLOOR" seconds in $work/rounds and the program's largest resident memory
# in $rss.
pair() {
  local t kb f
  : > "$work/rounds"
  rss=""
  for ((round = 1; round <= rounds; ++round)); do
    "$1"
    read -r t kb < "$work/program.took"
    timed "$work/floor" "$floor" "$src" "$work/ids" "$work/bytes" "$work/floor.out"
    cmp -s "$work/bytes" "$work/floor.out" || { echo "$floor wrote other bytes than the program" >&2; exit 1; }
    read -r f _ < "$work/floor.took"
    rss=$(larger "$kb" "$rss")
    echo "$t $f" >> "$work/rounds"
  done
}

# ---- QXRPCOFL: copies of the sample notice 100001, 250 a run ----
offload_run() {
  local took=0 t kb rss_run=0 first
  : > "$work/run.bytes"
  for ((first = 1; first <= n; first += 250)); do
    { echo BENCH; sed -n "${first},$((first + 249))p" "$work/ids"; } > "$work/OFLPARAM"
    (cd "$work" && timed "$work/run" env ODBCINI="$work/odbc.ini" OFLPARAM=OFLPARAM \
      OFLDRECS=OFLDRECS OFLDFLAG=OFLDFLAG QXR_LIBRARY_DIR="$build/bin" "$build/bin/QXRPCOFL")
    read -r t kb < "$work/run.took"
    took=$(awk -v a="$took" -v b="$t" 'BEGIN { print a + b }')
    rss_run=$(larger "$kb" "$rss_run")
    cat "$work/OFLDRECS" "$work/OFLDFLAG" "$work/run.stdout" >> "$work/run.bytes"
  done
  # The floor writes what the program wrote.
  [ -s "$work/bytes" ] || cp "$work/run.bytes" "$work/bytes"
  echo "$took $rss_run" > "$work/program.took"
}

offload() {
  local kind where engine sizes db aim
  floor=$build/bin/bench_floor
  while read -r kind where engine sizes; do
    for n in $sizes; do
      work=$where/offload-$n-$kind
      mkdir -p "$work"
      db=$work/notices.db
      (copy_notices "$db" "$n" "ntc_id = 100001" "\"ntc_id\" - 100001 + 1000000 + k" > /dev/null)
      src=$(data_source "$work/odbc.ini" "$db" "$engine")
      for ((k = 1; k <= n; ++k)); do echo $((1000000 + k)); done > "$work/ids"
      rm -f "$work/bytes"
      pair offload_run
      grep -q "NUMBER OF QX-TRANS        = $(printf '%06d' $(((n - 1) % 250 + 1)))" "$work/run.stdout" ||
        { echo "the last run of $n notices did not offload every notice:" >&2; tail -30 "$work/run.stdout" >&2; exit 1; }
      aim=$(aim_of offload "$engine")
      # shellcheck disable=SC2046
      line "QXRPCOFL, $n notices" "$kind" "$aim" "$rss" $(summary "$work/rounds")
    done
  done < <(storages "${OFFLOAD_SIZES-1000 10000}" "${OFFLOAD_PG_SIZES-1000}")
}

# ---- QXRPCVER ----
# One non-geostationary notice of N assignments, 100 a group (as
# bench/verify.sh makes it), offloaded into its record file (not timed).
verify_db() {
  local db=$1 n=$2 groups sql t
  local template=100002 template_grp=1004 notice=300001
  groups=$(((n + 99) / 100))
  BUILD_DIR=$build bash "$top/scripts/sample-db" "$db" > /dev/null
  cols() {
    local c
    c=$(sqlite3 "$db" "SELECT group_concat(quote(name), ',') FROM pragma_table_info('$1')")
    c=${c//\'/\"}
    shift
    while [ $# -gt 0 ]; do c=${c//\"$1\"/$2}; shift 2; done
    echo "$c"
  }
  sql="BEGIN;"
  for t in notice non_geo orbit phase s_beam; do
    sql+="INSERT INTO $t SELECT $(cols $t ntc_id $notice) FROM $t WHERE ntc_id = $template;"
  done
  local g="WITH RECURSIVE c(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM c WHERE g < $groups)"
  local i="WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < $n)"
  sql+="INSERT INTO grp $g SELECT $(cols grp grp_id '300000 + g' ntc_id $notice page_no g) FROM grp, c WHERE grp_id = $template_grp;"
  sql+="INSERT INTO srv_cls $g SELECT $(cols srv_cls grp_id '300000 + g') FROM srv_cls, c WHERE grp_id = $template_grp;"
  sql+="INSERT INTO emiss $g, s(k) AS (SELECT 1 UNION ALL SELECT 2) SELECT $(cols emiss grp_id '300000 + g' seq_no k design_emi "'25'||k||'MG7W'") FROM emiss, c, s WHERE grp_id = $template_grp;"
  sql+="INSERT INTO assgn $i SELECT $(cols assgn grp_id '300001 + (i - 1) / 100' seq_no '(i - 1) % 100 + 1' freq_assgn '10000 + i' freq_mhz '10000 + i') FROM assgn, c WHERE grp_id = $template_grp;"
  sql+="INSERT INTO freq $i SELECT $(cols freq ntc_id $notice grp_id '300001 + (i - 1) / 100' seq_no '(i - 1) % 100 + 1' freq_assgn '10000 + i' freq_mhz '10000 + i' freq_min '9999 + i' freq_max '10001 + i') FROM freq, c WHERE grp_id = $template_grp;"
  sql+="UPDATE kova_counter SET value = 400000 WHERE name = 'grp.grp_id'; COMMIT;"
  sqlite3 -bail "$db" "$sql"
}

verify_run() {
  (cd "$work" && timed "$work/program" env ODBCINI="$work/odbc.ini" VERPARAM=VERPARAM \
    VERINPUT=VERINPUT VERLIST=VERLIST QXR_LIBRARY_DIR="$build/bin" "$build/bin/QXRPCVER")
  grep -q "NO ERRORS" "$work/VERLIST" || { echo "the verification of $n assignments found differences" >&2; exit 1; }
  [ -s "$work/bytes" ] || cat "$work/VERLIST" "$work/program.stdout" > "$work/bytes"
}

verify() {
  local kind where engine sizes db aim
  floor=$build/bin/bench_verify_floor
  while read -r kind where engine sizes; do
    for n in $sizes; do
      work=$where/verify-$n-$kind
      mkdir -p "$work"
      db=$work/notices.db
      verify_db "$db" "$n"
      src=$(data_source "$work/odbc.ini" "$db" "$engine")
      printf 'BENCH\n300001\n' > "$work/OFLPARAM"
      (cd "$work" && timed "$work/offload" env ODBCINI="$work/odbc.ini" OFLPARAM=OFLPARAM OFLDRECS=VERINPUT \
        OFLDFLAG=OFLDFLAG QXR_LIBRARY_DIR="$build/bin" "$build/bin/QXRPCOFL")
      # Update flag "N": every round verifies the same database as it was.
      printf 'BENCH   %09dGN\n' 300001 > "$work/VERPARAM"
      echo 300001 > "$work/ids"
      rm -f "$work/bytes"
      pair verify_run
      aim=$(aim_of verify "$engine")
      # shellcheck disable=SC2046
      line "QXRPCVER, $n assignments" "$kind" "$aim" "$rss" $(summary "$work/rounds")
    done
  done < <(storages "${VERIFY_SIZES-16000}" "${VERIFY_PG_SIZES-}")
}

# ---- kvQuery retrieval (load_bench: rounds of pairs of its own) ----
retrieval() {
  local kind=$1 folder=$2
  # PostgreSQL is measured once, with the disk pass.
  local unset=()
  [ "$kind" = disk ] || unset=(-u QM_TEST_PG)
  TMPDIR=$folder timed "$disk/load-$kind" env "${unset[@]}" "$build/bin/load_bench" "${PAIRS:-21}" "$rounds"
  # "engine retrieve N library plain ratio lowest-highest": SQLite from this
  # storage, and PostgreSQL once.
  awk '$2 == "retrieve" && $3 <= 476 { sub(/x$/, "", $6); split($7, s, "-"); sub(/x$/, "", s[2]);
      print $1, $3, $4 / 1000, $5 / 1000, $6, s[1], s[2] }' "$disk/load-$kind.stdout" |
    while read -r engine rows p f r lo hi; do
      [ "$engine" = SQLite ] || [ "$kind" = disk ] || continue
      line "kvQuery retrieve, $rows rows" "$([ "$engine" = SQLite ] && echo "$kind" || echo postgres)" 1.5 "" \
        "$p" "$f" "$r" "$lo" "$hi"
    done
}

offload
verify
retrieval disk "$disk"
[ -z "$memory" ] || retrieval memory "$memory"

# ---- MVTFixV7 (bench/fix.sh: SQLite on disk, its own rounds) ----
if [ "${FIX:-1}" != 0 ]; then
  # shellcheck disable=SC2086
  BUILD_DIR=$build ROUNDS=$rounds timed "$disk/fix" bash "$top/bench/fix.sh" ${FIX_SIZES-1000 10000}
  # "notices Fix replay ratio lowest-highest ms-per-notice RSS" a size.
  awk '$1 + 0 > 0 { sub(/x$/, "", $4); split($5, s, "-"); sub(/x$/, "", s[2]);
      print $1, $2, $3, $4, s[1], s[2], $6, $7 * 1024 }' "$disk/fix.stdout" > "$disk/fix.sizes"
  while read -r notices p f r lo hi _ kb; do
    line "MVTFixV7 auto, $notices notices" disk 1.5 "$kb" "$p" "$f" "$r" "$lo" "$hi"
  done < "$disk/fix.sizes"
  # The time per notice at the largest size against the smallest (in the
  # time columns: milliseconds per notice at each).
  awk '/^time per notice/ { sub(/x$/, "", $10); split($11, s, "-"); sub(/x$/, "", s[2]); print $10, s[1], s[2] }' \
    "$disk/fix.stdout" | while read -r r lo hi; do
    line "MVTFixV7 ms/notice, $(tail -n 1 "$disk/fix.sizes" | cut -d ' ' -f 1) vs $(head -n 1 "$disk/fix.sizes" | cut -d ' ' -f 1)" \
      disk 1.25 "" "$(tail -n 1 "$disk/fix.sizes" | awk '{ print $7 / 1000 }')" \
      "$(head -n 1 "$disk/fix.sizes" | awk '{ print $7 / 1000 }')" "$r" "$lo" "$hi"
  done
fi

cat "$table"
