#!/usr/bin/env bash
# Whole-run benchmark of the verification: one generated non-geostationary
# notice with 100 to 1,600 assignments (groups of 100 under one beam, each
# group with its frequency rows and two emissions), offloaded by QXRPCOFL
# into a notice record file (not timed), then verified against the same
# SQLite file by QXRPCVER (timed).  The same rows are then dumped with the
# sqlite3 shell (timed), and the ratio printed (the aim: within 3x at 1,600).
#   bench/verify.sh [SIZES...]        default: 100 200 400 800 1600
#   PER_GROUP=n                       assignments a group (default 100; the
#                                     bridge hands out up to 1,600 a group)
# Needs a build (BUILD_DIR, default build/) with kova-mkdb, libkova.so,
# QXRPCOFL and QXRPCVER.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 200 400 800 1600)
work=$(mktemp -d /tmp/qm-verify-bench.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
template=100002
template_grp=1004
notice=300001
per_group=${PER_GROUP:-100}

# The columns of a table with the given columns replaced by expressions.
select_list() {
  local table=$1 cols
  shift
  cols=$(sqlite3 "$db" "SELECT group_concat(quote(name), ',') FROM pragma_table_info('$table')")
  cols=${cols//\'/\"}
  while [ $# -gt 0 ]; do
    cols=${cols//\"$1\"/$2}
    shift 2
  done
  echo "$cols"
}

make_db() {
  local n=$1 groups table sql
  groups=$(((n + per_group - 1) / per_group))
  db=$work/notices-$n.db
  BUILD_DIR=$build bash "$top/scripts/sample-db" "$db" > /dev/null
  sql="BEGIN;"
  # The notice, its station, orbits, phases and beam, copied under a new id.
  for table in notice non_geo orbit phase s_beam; do
    sql+="INSERT INTO $table SELECT $(select_list $table ntc_id $notice) FROM $table WHERE ntc_id = $template;"
  done
  # Group g (1..groups): a copy of the template group, page g.
  sql+="INSERT INTO grp WITH RECURSIVE c(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM c WHERE g < $groups)"
  sql+=" SELECT $(select_list grp grp_id '300000 + g' ntc_id $notice page_no g) FROM grp, c WHERE grp_id = $template_grp;"
  for table in srv_cls; do
    sql+="INSERT INTO $table WITH RECURSIVE c(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM c WHERE g < $groups)"
    sql+=" SELECT $(select_list $table grp_id '300000 + g') FROM $table, c WHERE grp_id = $template_grp;"
  done
  # Two emissions a group.
  sql+="INSERT INTO emiss WITH RECURSIVE c(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM c WHERE g < $groups), s(k) AS (SELECT 1 UNION ALL SELECT 2)"
  sql+=" SELECT $(select_list emiss grp_id '300000 + g' seq_no k design_emi "'25'||k||'MG7W'") FROM emiss, c, s WHERE grp_id = $template_grp;"
  # Assignment i (1..n) in group (i - 1) / 100 + 1, each at its own frequency,
  # with its frequency row.
  sql+="INSERT INTO assgn WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < $n)"
  sql+=" SELECT $(select_list assgn grp_id "300001 + (i - 1) / $per_group" seq_no "(i - 1) % $per_group + 1" freq_assgn '10000 + i' freq_mhz '10000 + i') FROM assgn, c WHERE grp_id = $template_grp;"
  sql+="INSERT INTO freq WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < $n)"
  sql+=" SELECT $(select_list freq ntc_id $notice grp_id "300001 + (i - 1) / $per_group" seq_no "(i - 1) % $per_group + 1" freq_assgn '10000 + i' freq_mhz '10000 + i' freq_min '9999 + i' freq_max '10001 + i') FROM freq, c WHERE grp_id = $template_grp;"
  sql+="UPDATE kova_counter SET value = 400000 WHERE name = 'grp.grp_id'; COMMIT;"
  sqlite3 -bail "$db" "$sql"
}

now() { date +%s.%N; }

printf '%12s %10s %14s %12s %8s\n' assignments seconds "ms per assgn" "dump seconds" ratio
for n in "${sizes[@]}"; do
  make_db "$n"
  printf '[BENCH]\nDriver=SQLite3\nDatabase=%s\n' "$db" > "$work/odbc.ini"
  printf 'BENCH\n%s\n' "$notice" > "$work/OFLPARAM"
  (cd "$work" && ODBCINI=$work/odbc.ini OFLPARAM=OFLPARAM OFLDRECS=VERINPUT OFLDFLAG=OFLDFLAG \
    QXR_LIBRARY_DIR=$build/bin "$build/bin/QXRPCOFL" > "$work/offload.console" 2>&1) ||
    { echo "offload of $n assignments failed:" >&2; tail "$work/offload.console" >&2; exit 1; }
  # Update flag "N": every run verifies the same database as it was.
  printf 'BENCH   %09dGN\n' "$notice" > "$work/VERPARAM"
  start=$(now)
  (cd "$work" && ODBCINI=$work/odbc.ini VERPARAM=VERPARAM VERINPUT=VERINPUT VERLIST=VERLIST \
    QXR_LIBRARY_DIR=$build/bin "$build/bin/QXRPCVER" > "$work/verify.console" 2>&1) ||
    { echo "verification of $n assignments failed:" >&2; tail "$work/verify.console" >&2; exit 1; }
  elapsed=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
  grep -q "NO ERRORS" "$work/VERLIST" ||
    { echo "the verification of $n assignments found differences:" >&2; head -40 "$work/VERLIST" >&2; exit 1; }
  # The same rows through the sqlite3 shell, one SELECT per table.
  dump="SELECT * FROM notice WHERE ntc_id = $notice; SELECT * FROM non_geo WHERE ntc_id = $notice;"
  dump+="SELECT * FROM orbit WHERE ntc_id = $notice; SELECT * FROM phase WHERE ntc_id = $notice;"
  dump+="SELECT * FROM s_beam WHERE ntc_id = $notice; SELECT * FROM grp WHERE ntc_id = $notice;"
  for table in srv_cls emiss assgn; do dump+="SELECT * FROM $table WHERE grp_id > 300000;"; done
  dump+="SELECT * FROM freq WHERE ntc_id = $notice;"
  start=$(now)
  sqlite3 "$db" "$dump" > /dev/null
  dumped=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
  awk -v n="$n" -v e="$elapsed" -v d="$dumped" \
    'BEGIN { printf "%12d %10.3f %14.4f %12.3f %8.1f\n", n, e, 1000 * e / n, d, e / d }'
done
