#!/usr/bin/env bash
# scripts/demo and scripts/fix-demo as a user runs them.  One case a run:
#   refusals                an existing file of the demos' is never replaced:
#                           the run is refused, nothing in the folder changes
#   demo_twice              two runs of scripts/demo into its own folder
#   fix_demo_twice          two runs of scripts/fix-demo into its own folder
#   fix_demo_quoted_folder  fix-demo into a folder whose name holds a blank and
#                           a quote: the window commands it prints work pasted
# BUILD_DIR names the build (the demos build what they need into it);
# QM_SKIP_SETUP=1 leaves the package set-up out.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:?BUILD_DIR names the build}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qm-demos.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
out=$tmp/out      # the output of the last run
f=$tmp/folders    # the folders the runs are pointed at
mkdir "$f"
failures=0
check() { # check TEXT CONDITION...: reports TEXT when the condition fails
  local text=$1
  shift
  if "$@"; then return 0; fi
  echo "FAILED: $text" >&2
  failures=$((failures + 1))
}
# Every file under a folder with its bytes' checksum, and every folder and link.
state() { (cd "$1" && find . -printf '%y %p %l\n' | sort && find . -type f -exec sha256sum {} + | sort -k 2); }

# run_refused NAME FOLDER DEMO ARG [FROM]: DEMO on ARG, started in the
# folder FROM, is refused with 2 and leaves FOLDER exactly as it was.
run_refused() {
  local name=$1 folder=$2 demo=$3 arg=$4 from=${5:-$PWD} status=0
  local was
  was=$(state "$folder")
  (cd "$from" && bash "$top/scripts/$demo" "$arg") > "$out" 2>&1 || status=$?
  check "$name: exit status 2 (was $status)" [ "$status" -eq 2 ]
  check "$name: says it refused" grep -q "refused, nothing was changed" "$out"
  check "$name: the folder is as it was" [ "$(state "$folder")" = "$was" ]
  [ "$failures" -eq 0 ] || cat "$out" >&2
}

# A file, a folder holding a file, and a broken link of the demo's names.
plant() { # plant FOLDER NAME KIND
  mkdir -p "$1"
  case $3 in
    file) printf 'a user'\''s own %s\n\0\377' "$2" > "$1/$2" ;;
    folder) mkdir "$1/$2" && printf 'own\n' > "$1/$2/own.txt" ;;
    link) ln -s "$1/nowhere" "$1/$2" ;;
  esac
}

refusals() {
  local name k n=0
  # scripts/demo DATABASE: the database itself, then each file it writes beside it.
  for k in file link; do
    n=$((n + 1)); plant "$f/d$n" notices.db "$k"
    run_refused "demo on an existing database ($k)" "$f/d$n" demo "$f/d$n/notices.db"
  done
  for name in odbc.ini OFLPARAM OFLDRECS OFLDFLAG OFLDRECX VERPARAM VERLIST offload.log convert.log verify.log; do
    n=$((n + 1)); plant "$f/d$n" "$name" file
    run_refused "demo beside an existing $name" "$f/d$n" demo "$f/d$n/new.db"
  done
  n=$((n + 1)); mkdir "$f/d$n"
  run_refused "demo on a folder as its database" "$f" demo "$f/d$n"
  # A relative path names the caller's file.
  n=$((n + 1)); plant "$f/d$n" notices.db file
  run_refused "demo on an existing database, a relative path" "$f/d$n" demo notices.db "$f/d$n"
  n=$((n + 1)); plant "$f/d$n/sub" VERLIST file
  run_refused "demo beside an existing VERLIST, a relative path" "$f/d$n" demo sub/new.db "$f/d$n"
  # scripts/fix-demo FOLDER: each file and folder it makes there.
  for name in notices.db notices-before-fix.db reference.db odbc.ini fix.log; do
    n=$((n + 1)); plant "$f/d$n" "$name" file
    run_refused "fix-demo into a folder holding $name" "$f/d$n" fix-demo "$f/d$n"
  done
  for name in windows qm_soft; do
    n=$((n + 1)); plant "$f/d$n" "$name" folder
    run_refused "fix-demo into a folder holding $name/" "$f/d$n" fix-demo "$f/d$n"
  done
  n=$((n + 1)); plant "$f/d$n" notices.db link
  run_refused "fix-demo into a folder holding a link notices.db" "$f/d$n" fix-demo "$f/d$n"
  n=$((n + 1)); plant "$f/d$n/sub" reference.db file
  run_refused "fix-demo into a folder holding reference.db, a relative path" "$f/d$n" fix-demo sub "$f/d$n"
}

# run_ok NAME DEMO [ARG]: DEMO ends with 0 (its output in $out).
run_ok() {
  local name=$1 demo=$2 status=0
  shift 2
  bash "$top/scripts/$demo" "$@" > "$out" 2>&1 || status=$?
  check "$name: exit status 0 (was $status)" [ "$status" -eq 0 ]
  [ "$status" -eq 0 ] || tail -n 30 "$out" >&2
}

demo_twice() {
  local db=$build/demo/notices.db run
  for run in first second; do
    run_ok "demo, $run run into its own folder" demo
    check "demo, $run run: the listing says NO ERRORS" grep -q "NO ERRORS" "$build/demo/VERLIST"
    # The verification stamps one history row: a database made afresh holds one.
    check "demo, $run run: a new database" \
      [ "$(sqlite3 "$db" "SELECT COUNT(*) FROM history WHERE oper_id = 'QXR-DVER'")" = 1 ]
  done
}

stamped() { sqlite3 "$1" "SELECT COUNT(*) FROM history WHERE hist_text LIKE 'MVTFixEN %'"; }

fix_demo_twice() {
  local db=$build/fix-demo/notices.db run first
  for run in first second; do
    run_ok "fix-demo, $run run into its own folder" fix-demo
    check "fix-demo, $run run: a home laid out" [ -x "$build/fix-demo/qm_soft/zenfile_v5/ofldcnvx.bat" ]
    [ "$run" = first ] && first=$(stamped "$db")
  done
  check "fix-demo: the second run starts from the sample ($first rows stamped, then $(stamped "$db"))" \
    [ "$(stamped "$db")" = "$first" ]
}

fix_demo_quoted_folder() {
  local work="$f/a b'c" line words status
  run_ok "fix-demo into a folder with a blank and a quote" fix-demo "$work"
  local before
  before=$(stamped "$work/notices.db")
  # The two printed command lines, parsed as a shell parses them when pasted.
  mapfile -t lines < <(grep -E '^  QM_SOFT_WINDIR=' "$out")
  check "fix-demo prints two window commands" [ "${#lines[@]}" -eq 2 ] || return
  # parse LINE: the words of LINE into `words`, as a shell takes them.
  parse() { words=(); eval "words=( $1 )" 2>/dev/null || check "pasted: the line parses: $1" false; }
  for line in "${lines[@]}"; do
    parse "$line"
    check "pasted: the Windows folder" [ "${words[0]:-}" = "QM_SOFT_WINDIR=$work/windows" ]
    check "pasted: the home" [ "${words[1]:-}" = "QM_SOFT_HOME=$work/qm_soft" ]
    check "pasted: the registry" [ "${words[2]:-}" = "ODBCINI=$work/odbc.ini" ]
    check "pasted: the program" [ "${words[3]:-}" = "$build/bin/MVTFixV7" ]
  done
  parse "${lines[1]}"
  check "pasted: the second command ends with the program" [ "${#words[@]}" -eq 4 ]
  parse "${lines[0]}"
  check "pasted: the first command ends with Active" [ "${#words[@]}" -eq 5 ] && [ "${words[4]}" = Active ]
  # The first command as pasted, in the mode that needs no display: the tool
  # finds its QM_SOFT.ini and the database through the pasted paths and
  # stamps the Fix once more.
  status=0
  env "${words[@]:0:4}" auto > "$tmp/pasted" 2>&1 || status=$?
  check "pasted in automatic mode: the Fix ran (exit status $status)" [ "$status" -le 1 ]
  check "pasted in automatic mode: the Fix stamped the notices again" \
    [ "$(stamped "$work/notices.db")" -gt "$before" ]
  [ "$failures" -eq 0 ] || cat "$tmp/pasted" >&2
}

case ${1:-} in
  refusals|demo_twice|fix_demo_twice|fix_demo_quoted_folder) "$1" ;;
  *) echo "usage: $0 refusals|demo_twice|fix_demo_twice|fix_demo_quoted_folder" >&2; exit 2 ;;
esac
[ "$failures" -eq 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"
