# Generated notice databases for the whole-run benchmarks: the sample
# notices of scripts/sample-db, copied k = 1 .. N times with every row below
# them.  Source this file, then:
#   copy_notices DB N WHERE NEW_ID
# creates DB (a SQLite file) from the sample and adds the copies of the
# notices that WHERE selects (a condition on notice columns); NEW_ID is the
# copy's ntc_id as an expression of ntc_id and k.  Group ids of copy k are
# the sample's plus 10000 * k.  Needs BUILD_DIR's kova-mkdb and sqlite3.
copy_notices() {
  local db=$1 n=$2 where=$3 new_id=$4 table sql
  BUILD_DIR=${BUILD_DIR:-$top/build} bash "$top/scripts/sample-db" "$db"
  sql="BEGIN;"
  for table in $(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'kova_counter' ORDER BY name"); do
    local has_ntc has_grp rows cols
    has_ntc=$(sqlite3 "$db" "SELECT count(*) FROM pragma_table_info('$table') WHERE name = 'ntc_id'")
    has_grp=$(sqlite3 "$db" "SELECT count(*) FROM pragma_table_info('$table') WHERE name = 'grp_id'")
    if [ "$has_ntc" -eq 1 ]; then rows="ntc_id IN (SELECT ntc_id FROM notice WHERE $where)"
    elif [ "$has_grp" -eq 1 ]; then rows="grp_id IN (SELECT grp_id FROM grp WHERE ntc_id IN (SELECT ntc_id FROM notice WHERE $where))"
    else continue; fi
    cols=$(sqlite3 "$db" "SELECT group_concat(quote(name), ',') FROM pragma_table_info('$table')")
    cols=${cols//\'/\"}
    cols=${cols//\"ntc_id\"/$new_id}
    cols=${cols//\"grp_id\"/\"grp_id\" + 10000 * k}
    sql+="INSERT INTO \"$table\" WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < $n)"
    sql+=" SELECT $cols FROM \"$table\", c WHERE $rows;"
  done
  sql+="UPDATE kova_counter SET value = 10000 * ($n + 1) WHERE name = 'grp.grp_id'; COMMIT;"
  sqlite3 -bail "$db" "$sql"
}
