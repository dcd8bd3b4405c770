# shellcheck shell=bash
# The repair tool's automatic Fix on a SQLite file, for bench/fix.sh and
# bench/floor_check.sh (sourced; $build names the build, $work a folder of
# the caller's that holds the Fix's settings and reference database).
#   fix_reference DB    makes $work/astro.db at the first call, the
#                       reference the Fix reads beside DB, and gives it DB's
#                       antenna patterns as the pattern list of the notice
#                       file; DB is marked as of the tool's version
#   fix_for DB          writes the settings that point the Fix at DB; then
#                       run "${fix_program[@]}" (after env and any variables)
# $build and $work are the caller's, fix_program is for it:
# shellcheck disable=SC2034,SC2154
fix_reference() {
  local db=$1 reference=$work/astro.db
  if [ ! -f "$reference" ]; then
    "$build/bin/kova-mkdb" "$reference" > /dev/null
    sqlite3 -bail "$reference" "CREATE TABLE rf_ant_type AS SELECT * FROM ant_type WHERE 0;
      CREATE TABLE rf_ant_type_convert_rtoe (pattern_id SMALLINT, pattern_id_e SMALLINT);"
    mkdir -p "$work/windows" "$work/home/mvtfixv7"
  fi
  sqlite3 -bail "$db" "INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (7, 0)"
  sqlite3 -bail "$reference" "DELETE FROM rf_ant_type; ATTACH '$db' AS n; INSERT INTO rf_ant_type SELECT * FROM n.ant_type"
}

fix_for() {
  printf '[MVTFIXV7]\nCurDatabase=%s\n[GLOBAL]\nAstroBase=%s\n' "$1" "$work/astro.db" > "$work/windows/QM_SOFT.ini"
  fix_program=(QM_SOFT_WINDIR="$work/windows" QM_SOFT_HOME="$work/home" "$build/bin/MVTFixV7" auto)
}
