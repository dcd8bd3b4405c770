# shellcheck shell=bash
# Interleaved rounds of a program against its floor, for bench/all.sh and
# bench/fix.sh (sourced; it sets LC_ALL=C, so that no number depends on the
# locale).
#   rounds                the number of rounds: ROUNDS, default 5, odd, so
#                         that a median is one round's
#   timed OUT CMD...      runs CMD, its output in OUT.stdout and OUT.stderr,
#                         and writes "SECONDS MAX_RSS_KB" to OUT.took; a
#                         failure ends the script (called outside a
#                         process substitution) with CMD's last lines
#   summary FILE          FILE holds "PROGRAM FLOOR" seconds, one line a
#                         round; prints "PROGRAM FLOOR RATIO LOWEST HIGHEST":
#                         each side's median, the median of the rounds'
#                         ratios, and their lowest and highest
export LC_ALL=C

rounds() {
  local n=${ROUNDS:-5}
  if ! [[ $n =~ ^[0-9]+$ ]] || [ $((n % 2)) -ne 1 ]; then
    echo "ROUNDS must be an odd number of rounds, not '$n'" >&2
    exit 2
  fi
  echo "$n"
}

timed() {
  local out=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$out.time" "$@" > "$out.stdout" 2> "$out.stderr" ||
    { echo "failed: $*" >&2; tail -n 5 "$out.stdout" "$out.stderr" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }') $(tail -n 1 "$out.time")" > "$out.took"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

summary() {
  local file=$1
  echo "$(awk '{ print $1 }' "$file" | median) $(awk '{ print $2 }' "$file" | median)" \
    "$(awk '{ print $1 / $2 }' "$file" | median)" \
    "$(awk '{ print $1 / $2 }' "$file" | sort -g | head -n 1) $(awk '{ print $1 / $2 }' "$file" | sort -g | tail -n 1)"
}
