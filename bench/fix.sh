#!/usr/bin/env bash
# Whole-run benchmark of the repair tool: the default Fix of MVTFixV7's
# automatic mode on generated SQLite files of 1,000 and 10,000 notices (the
# sample notices, copied with every row below them).  Prints the time per
# notice and the run's largest resident memory at each size; the aim is
# flat: no repair grows faster than the rows it touches.  Against its floor:
# the same statements (recorded from a second Fix of the same file by the
# tests' statement log, parameters bound in place) replayed by the sqlite3 shell in
# one transaction, which must leave the same database.
#   bench/fix.sh [SIZES...]        default: 1000 10000 (notices, rounded down
#                                  to whole copies of the three sample notices)
# Needs a build (BUILD_DIR, default build/) with kova-mkdb and MVTFixV7.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)
work=$(mktemp -d /tmp/qm-fix-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/copies.sh
. "$top/bench/copies.sh"

now() { date +%s.%N; }

# The reference database: the antenna pattern list of the sample's notice file.
reference=$work/astro.db
"$build/bin/kova-mkdb" "$reference"
sqlite3 -bail "$reference" "CREATE TABLE rf_ant_type AS SELECT * FROM ant_type WHERE 0;
  CREATE TABLE rf_ant_type_convert_rtoe (pattern_id SMALLINT, pattern_id_e SMALLINT);"
mkdir -p "$work/windows" "$work/home/mvtfixv7"

trace=$build/bin/libstatement_log.so
[ -f "$trace" ] || { echo "no libstatement_log.so in $build: build the tests" >&2; exit 1; }

printf '%8s %10s %14s %12s %10s %7s\n' notices seconds "ms per notice" "max RSS MB" "replay s" ratio
for size in "${sizes[@]}"; do
  copies=$(( size / 3 - 1 ))
  db=$work/notices-$size.db
  # The copies' ids stay within 32 bits: 10000 times the sample's id, plus k.
  copy_notices "$db" "$copies" "1 = 1" '"ntc_id" * 10000 + k'
  sqlite3 -bail "$db" "INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (7, 0)"
  sqlite3 -bail "$reference" "DELETE FROM rf_ant_type; ATTACH '$db' AS n; INSERT INTO rf_ant_type SELECT * FROM n.ant_type"
  n=$(sqlite3 "$db" "SELECT count(*) FROM notice")
  cp "$db" "$work/before.db"
  printf '[MVTFIXV7]\nCurDatabase=%s\n[GLOBAL]\nAstroBase=%s\n' "$db" "$reference" > "$work/windows/QM_SOFT.ini"
  start=$(now)
  QM_SOFT_WINDIR=$work/windows QM_SOFT_HOME=$work/home /usr/bin/time -f %M -o "$work/rss" \
    "$build/bin/MVTFixV7" auto 2> "$work/stderr" ||
    { echo "the Fix of $n notices failed:" >&2; tail "$work/stderr" >&2; exit 1; }
  elapsed=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
  # The floor: a second Fix of the same file, its statements recorded, then
  # replayed by the shell on a third copy in one transaction.
  traced=$work/traced.db replayed=$work/replayed.db
  cp "$work/before.db" "$traced"
  cp "$work/before.db" "$replayed"
  printf '[MVTFIXV7]\nCurDatabase=%s\n[GLOBAL]\nAstroBase=%s\n' "$traced" "$reference" > "$work/windows/QM_SOFT.ini"
  QM_STATEMENT_LOG=$work/statements.sql QM_STATEMENT_LOG_DB=$traced QM_STATEMENT_LOG_FORM=sql LD_PRELOAD=$trace \
    QM_SOFT_WINDIR=$work/windows QM_SOFT_HOME=$work/home "$build/bin/MVTFixV7" auto 2> "$work/stderr" ||
    { echo "the recorded Fix of $n notices failed:" >&2; tail "$work/stderr" >&2; exit 1; }
  { echo "BEGIN;"; cat "$work/statements.sql"; echo "COMMIT;"; } > "$work/replay.sql"
  start=$(now)
  sqlite3 "$replayed" < "$work/replay.sql" > /dev/null 2> "$work/replay.err"
  replay=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
  if ! cmp -s <(sqlite3 "$traced" .dump) <(sqlite3 "$replayed" .dump); then
    echo "the replay of $n notices left another database than the Fix:" >&2
    diff <(sqlite3 "$traced" .dump) <(sqlite3 "$replayed" .dump) | head -n 10 >&2
    head -n 5 "$work/replay.err" >&2
    exit 1
  fi
  awk -v n="$n" -v e="$elapsed" -v k="$(tail -n 1 "$work/rss")" -v r="$replay" \
    'BEGIN { printf "%8d %10.3f %14.3f %12.1f %10.3f %6.2fx\n", n, e, 1000 * e / n, k / 1024, r, e / r }'
  stamped=$(sqlite3 "$db" "SELECT count(*) FROM history WHERE hist_text LIKE 'MVTFixEN %'")
  [ "$stamped" -eq "$n" ] || { echo "only $stamped of $n notices were stamped" >&2; exit 1; }
done
