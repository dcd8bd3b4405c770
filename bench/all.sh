#!/usr/bin/env bash
# One table of every whole-run benchmark, each run against its floor on the
# same storage: a SQLite file on disk, one in memory (/dev/shm), and
# PostgreSQL (the server QM_TEST_PG names; left out when it is not set).
#
#   program                       floor
#   QXRPCOFL, 250 / 1,000 notices bench_floor: the rows the records come from,
#                                 read with plain prepared statements, and
#                                 the run's output bytes written
#   QXRPCVER, one notice of 1,600 bench_floor on that one notice, and the
#     / 16,000 assignments        listing's and console's bytes written
#   kvQuery retrieval of 10 / 100 load_bench: the same rows through plain
#     / 476 history rows          prepared statements (medians of pairs)
#   MVTFixV7 auto, 1,000 / 10,000 bench/fix.sh (SQLite on disk): time per
#     notices                     notice, and the 10,000 against the 1,000
#
# Each program and floor time is the best of ROUNDS (default 3) interleaved
# rounds; "max RSS" is the largest resident size of the program's runs.
#   bench/all.sh                  needs a build (BUILD_DIR, default build/)
#   FIX=0 bench/all.sh            leaves the Fix out
#   OFFLOAD_SIZES, VERIFY_SIZES   other sizes (notices; assignments)
# Not part of the test run; it takes a few minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
floor=${FLOOR:-$build/bin/bench_floor}
rounds=${ROUNDS:-3}
disk=$(mktemp -d "${TMPDIR:-/tmp}/qm-bench.XXXXXX")
memory=$(mktemp -d /dev/shm/qm-bench.XXXXXX)
cleanup() {
  rm -rf "$disk" "$memory"
  [ -z "${QM_TEST_PG:-}" ] && return
  for d in $(psql -At -X -d "$QM_TEST_PG" -c "SELECT datname FROM pg_database WHERE datname LIKE 'qm_bench_$$_%'"); do
    psql -q -X -d "$QM_TEST_PG" -c "DROP DATABASE IF EXISTS $d" > /dev/null 2>&1 || true
  done
}
trap cleanup EXIT
# shellcheck source=bench/copies.sh
. "$top/bench/copies.sh"

table=$disk/table
printf '%-34s %-10s %10s %10s %7s %12s\n' program storage "seconds" "floor s" ratio "max RSS MB" > "$table"
line() { printf '%-34s %-10s %10.3f %10.3f %6.2fx %12.1f\n' "$@" >> "$table"; }

# Seconds and maximum resident kilobytes of one command: "seconds kb".
timed() {
  local out=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$out.time" "$@" > "$out.stdout" 2> "$out.stderr" ||
    { echo "failed: $*" >&2; tail -n 5 "$out.stdout" "$out.stderr" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }') $(tail -n 1 "$out.time")"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
larger() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a > b) ? a : b }'; }

# One round of the floor on a work folder (its ids and bytes): its seconds.
floor_round() {
  local work=$1 src=$2 t kb
  read -r t kb < <(timed "$work/floor" "$floor" "$src" "$work/ids" "$work/bytes" "$work/floor.out")
  echo "$t"
}
# A program's line: name, storage, best seconds, floor's best, max RSS kB.
program_line() {
  line "$1" "$2" "$3" "$4" "$(awk -v a="$3" -v b="$4" 'BEGIN { print a / b }')" "$(awk -v k="$5" 'BEGIN { print k / 1024 }')"
}

# A data source for the programs: the SQLite file, or a PostgreSQL database
# holding the same rows.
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

storages() {
  echo "disk $disk sqlite"
  echo "memory $memory sqlite"
  [ -z "${QM_TEST_PG:-}" ] || echo "postgres $disk pg"
}

# ---- QXRPCOFL ----
offload() {
  local n=$1 kind where engine db src work best fbest rss first
  while read -r kind where engine; do
    work=$where/offload-$n-$kind
    mkdir -p "$work"
    db=$work/notices.db
    (copy_notices "$db" "$n" "ntc_id = 100001" "\"ntc_id\" - 100001 + 1000000 + k" > /dev/null)
    src=$(data_source "$work/odbc.ini" "$db" "$engine")
    for ((k = 1; k <= n; ++k)); do echo $((1000000 + k)); done > "$work/ids"
    best="" fbest="" rss=""
    for ((round = 1; round <= rounds; ++round)); do
      local took=0 t
      : > "$work/bytes"
      for ((first = 1; first <= n; first += 250)); do
        { echo BENCH; sed -n "${first},$((first + 249))p" "$work/ids"; } > "$work/OFLPARAM"
        read -r t kb < <(cd "$work" && timed "$work/run" env ODBCINI="$work/odbc.ini" OFLPARAM=OFLPARAM \
          OFLDRECS=OFLDRECS OFLDFLAG=OFLDFLAG QXR_LIBRARY_DIR="$build/bin" "$build/bin/QXRPCOFL")
        took=$(awk -v a="$took" -v b="$t" 'BEGIN { print a + b }')
        rss=$(larger "$kb" "$rss")
        cat "$work/OFLDRECS" "$work/OFLDFLAG" "$work/run.stdout" >> "$work/bytes"
      done
      best=$(smaller "$took" "$best")
      fbest=$(smaller "$(floor_round "$work" "$src")" "$fbest")
    done
    program_line "QXRPCOFL, $n notices" "$kind" "$best" "$fbest" "$rss"
  done < <(storages)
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

verify() {
  local n=$1 kind where engine db src work best fbest rss t kb
  while read -r kind where engine; do
    work=$where/verify-$n-$kind
    mkdir -p "$work"
    db=$work/notices.db
    verify_db "$db" "$n"
    src=$(data_source "$work/odbc.ini" "$db" "$engine")
    printf 'BENCH\n300001\n' > "$work/OFLPARAM"
    (cd "$work" && timed "$work/offload" env ODBCINI="$work/odbc.ini" OFLPARAM=OFLPARAM OFLDRECS=VERINPUT \
      OFLDFLAG=OFLDFLAG QXR_LIBRARY_DIR="$build/bin" "$build/bin/QXRPCOFL" > /dev/null)
    # Update flag "N": every round verifies the same database as it was.
    printf 'BENCH   %09dGN\n' 300001 > "$work/VERPARAM"
    echo 300001 > "$work/ids"
    best="" fbest="" rss=""
    for ((round = 1; round <= rounds; ++round)); do
      read -r t kb < <(cd "$work" && timed "$work/run" env ODBCINI="$work/odbc.ini" VERPARAM=VERPARAM \
        VERINPUT=VERINPUT VERLIST=VERLIST QXR_LIBRARY_DIR="$build/bin" "$build/bin/QXRPCVER")
      best=$(smaller "$t" "$best")
      rss=$(larger "$kb" "$rss")
      grep -q "NO ERRORS" "$work/VERLIST" || { echo "the verification of $n assignments found differences" >&2; exit 1; }
      cat "$work/VERLIST" "$work/run.stdout" > "$work/bytes"
      fbest=$(smaller "$(floor_round "$work" "$src")" "$fbest")
    done
    program_line "QXRPCVER, $n assignments" "$kind" "$best" "$fbest" "$rss"
  done < <(storages)
}

# ---- kvQuery retrieval (load_bench) ----
retrieval() {
  local kind=$1 folder=$2 t kb
  # PostgreSQL is measured once, with the disk pass.
  local unset=()
  [ "$kind" = disk ] || unset=(-u QM_TEST_PG)
  read -r t kb < <(TMPDIR=$folder timed "$disk/load-$kind" env "${unset[@]}" "$build/bin/load_bench" 41)
  # "engine retrieve N library plain ratio": SQLite from this storage, and
  # PostgreSQL once.
  awk -v kind="$kind" -v rss="$kb" '$2 == "retrieve" && $3 <= 476 && ($1 == "SQLite" || kind == "disk") {
      printf "%-34s %-10s %10.5f %10.5f %6.2fx %12.1f\n", "kvQuery retrieve, " $3 " history rows",
        ($1 == "SQLite" ? kind : "postgres"), $4 / 1000, $5 / 1000, $4 / $5, rss / 1024 }' \
    "$disk/load-$kind.stdout" >> "$table"
}

for n in ${OFFLOAD_SIZES-250 1000}; do offload "$n"; done
for n in ${VERIFY_SIZES-1600 16000}; do verify "$n"; done
retrieval disk "$disk"
retrieval memory /dev/shm

# ---- MVTFixV7 (bench/fix.sh: SQLite on disk) ----
if [ "${FIX:-1}" != 0 ]; then
  read -r t kb < <(BUILD_DIR=$build timed "$disk/fix" bash "$top/bench/fix.sh" 1000 10000)
  echo >> "$table"
  echo "MVTFixV7 auto (bench/fix.sh, SQLite on disk; max RSS of its largest process: $(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }') MB):" >> "$table"
  cat "$disk/fix.stdout" >> "$table"
  awk 'NR > 1 && $1 + 0 > 0 { per[++n] = $3 } END { if (n >= 2) printf "time per notice at the larger size / the smaller: %.2fx\n", per[n] / per[1] }' \
    "$disk/fix.stdout" >> "$table"
fi

cat "$table"
