#!/usr/bin/env bash
# qx_client --replay through the built binary: the sample (a recorded-fight download) replayed
# twice gives the same trace byte for byte, ending in the result, and logs no warning or error;
# the lines of it docs/run.md and docs/battle-replay.md show are its own; the bare record plays
# the same fight; what is no recorded fight is refused with status 2.
set -euo pipefail
client="$1"
sample="$2"
record="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QX_USER_DATA_DIR="$work/data"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

QX_CONSOLE_ECHO=1 "$client" --replay "$sample" >"$work/first" 2>"$work/first.err" ||
    fail "the sample did not reach its result (status $?): $(tail -n 3 "$work/first")"
# The client's own content plays its own first fight cleanly: every model has its motions, every
# strike its planes, every asset the fight asks for its bundle.
logged="$(grep -E '^\[(Warning|Error)\]' "$work/first.err" | sort | uniq -c | head -n 5 || true)"
[[ -z "$logged" ]] || fail "the sample's fight logged warnings or errors:
$logged"
"$client" --replay "$sample" --seed 1 >"$work/second" 2>/dev/null || fail "the second run failed"
cmp "$work/first" "$work/second" || fail "two runs of the same file and seed differ"
head -n 1 "$work/first" | grep -q "replay of a gzip log" || fail "the sample is not read as gzip"
grep -q " action " "$work/first" || fail "no action in the trace"
grep -q " harm " "$work/first" || fail "no harm in the trace"
tail -n 1 "$work/first" | grep -q " result" || fail "the trace does not end in the result"

# The docs show the sample's trace: each line they show ("..." stands for lines left out) is one
# of its lines, so a change to the fight that moves them is seen here, not by a reader.
docs="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../docs" && pwd)"
shown() {
    awk -v start="$2" 'index($0, start) == 1 { on = 1; next }
        on && /^    / { print substr($0, 5); seen = 1; next }
        on && seen { exit }' "$docs/$1" | grep -vx '\.\.\.' || true
}
for doc in "run.md|The sample prints:" "battle-replay.md|One line per event"; do
    file="${doc%%|*}"
    lines="$(shown "$file" "${doc#*|}")"
    [[ -n "$lines" ]] || fail "docs/$file shows no sample trace where it did"
    while IFS= read -r line; do
        grep -qxF -- "$line" "$work/first" || fail "docs/$file shows a line the trace does not print: $line"
    done <<<"$lines"
done

"$client" --replay "$record" >"$work/record" 2>/dev/null || fail "the bare record did not play"
head -n 1 "$work/record" | grep -q "replay of a record" || fail "the record is not read as one"
diff <(tail -n +2 "$work/first") <(tail -n +2 "$work/record") >/dev/null ||
    fail "the bare record and its gzip log play differently"

printf 'no fight here' >"$work/bad"
head -c 40 "$sample" >"$work/cut"
: >"$work/empty"
for file in bad cut empty missing; do
    status=0
    "$client" --replay "$work/$file" >"$work/out" 2>"$work/err" || status=$?
    [[ "$status" == 2 ]] || fail "$file: status $status, not 2"
    grep -q -- "--replay" "$work/err" || fail "$file: no reason given"
done
status=0
"$client" --seed 3 >/dev/null 2>&1 || status=$?
[[ "$status" == 2 ]] || fail "--seed without --replay: status $status"
echo "replay: two runs alike, $(grep -c ' action ' "$work/first") actions played"
