#!/usr/bin/env bash
# The running client serves every service that its code looks up: the client starts from its
# entry against the dev game and update servers, updates, walks the login road, plays the new
# account's first fight and reaches the main city, then prints every interface that code looked
# up while nothing was registered under it (--missing-seams). Only the services of the feature
# subsystems that are not built yet may be missing, each named in FEATURE_SEAMS below; the list
# shrinks as they land. An entry of the list that is no longer missing fails too, so the list
# stays true.
# The same run records the content that code asked for and did not find (printed as "missing
# content: <kind> <what>[: <where>]"): a template or bundle the loader was asked for, an element a
# view read from its element table that is absent or of another kind than asked, a text key of the
# language database, a table. Only the entries of LATER_CONTENT (content of a feature not built
# yet), TEMPLATE_FIXES (screen parts no template has yet) and OPTIONAL_TABLES (tables
# the code reads when present and goes on without) may be there, and each of them must be, so the
# lists only shrink.
# Usage: missing_seams.sh QX_CLIENT QX_DEVSERVER
set -uo pipefail
client="$1"
devserver="$2"

# The services of the feature subsystems (16-31) that nothing serves yet, by subsystem.
FEATURE_SEAMS=(
)

# Content of later features, each with its reason: "entry|reason".
LATER_CONTENT=(
    # Sounds: the audio player stays silent without them. Which music plays is chosen at random,
    # and the content has clips only for the sounds the walks play.
    "resource Audio *: its bundle did not load|sound: a clip the content does not hold yet"
    # Pictures and atlases: the placeholder art of our own (issue 34, section 3). The general
    # the loading screen shows is chosen at random.
    "resource TextureUIImage 9103: its bundle did not load|art: a feature notice's icon"
    "resource TextureRoleHalfImage 3100*: its bundle did not load|art: the generals' portraits"
)
# Screen parts that no template has yet: "entry|the fix".
TEMPLATE_FIXES=(
)
# Tables that code reads when present and goes on without: "table NAME|what goes on without it".
OPTIONAL_TABLES=(
)

work="$(mktemp -d)"
server=""
cleanup() {
    if [[ -n "$server" ]]; then kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
export QX_USER_DATA_DIR="$work/data"
mkdir -p "$QX_USER_DATA_DIR"

"$devserver" --login-port 0 --game-port 0 --update-port 0 >"$work/server.out" 2>"$work/server.err" &
server=$!
line=""
for _ in $(seq 3000); do
    line="$(grep '^listening ' "$work/server.out" 2>/dev/null)" && [[ -n "$line" ]] && break
    sleep 0.1
done
port="$(sed -n 's/^listening login=\([0-9]*\) .*/\1/p' <<<"$line")"
update="$(sed -n 's/^listening .* update=\([0-9]*\).*/\1/p' <<<"$line")"
if [[ -z "$port" || -z "$update" ]]; then
    cat "$work/server.out" "$work/server.err"
    echo "FAIL: the dev server printed no port line"
    exit 1
fi

timeout 300 "$client" --login "127.0.0.1:$port" --update "127.0.0.1:$update" --missing-seams \
    >"$work/client.out" 2>"$work/client.err"
status=$?
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
if [[ $status -ne 0 ]] || ! grep -q 'entered the game server: login road complete' "$work/client.out"; then
    tail -n 80 "$work/client.out"
    tail -n 40 "$work/client.err"
    fail "the login road did not complete (status $status)"
fi
grep -qE '^fight: [0-9.]+ result' "$work/client.out" || fail "the first fight did not reach its result"
grep -q '^main city shows:' "$work/client.out" || fail "the main city did not show"

mapfile -t missing < <(sed -n 's/^missing seam: //p' "$work/client.out" | sort -u)
declare -A excepted=()
for name in "${FEATURE_SEAMS[@]}"; do excepted["$name"]=1; done
declare -A seen=()
for name in "${missing[@]}"; do
    seen["$name"]=1
    if [[ -z "${excepted[$name]:-}" ]]; then
        fail "missing seam $name"
    fi
done
for name in "${FEATURE_SEAMS[@]}"; do
    [[ -n "${seen[$name]:-}" ]] || fail "$name is served now: take it out of FEATURE_SEAMS"
done
echo "missing seams: ${missing[*]:-none}"

mapfile -t content < <(sed -n 's/^missing content: //p' "$work/client.out" | sort -u)
# A listed entry with a * matches as a pattern and may match nothing in a run (what it covers is
# chosen at random); any other listed entry must be missing.
listed=()
for entry in "${LATER_CONTENT[@]}" "${TEMPLATE_FIXES[@]}" "${OPTIONAL_TABLES[@]}"; do
    listed+=("${entry%%|*}")
done
declare -A found=()
for entry in "${content[@]}"; do
    found["$entry"]=1
    ok=""
    for pattern in "${listed[@]}"; do
        # shellcheck disable=SC2053 # the listed entry is a pattern
        if [[ "$entry" == $pattern ]]; then ok=1; break; fi
    done
    [[ -n "$ok" ]] || fail "missing content: $entry"
done
for pattern in "${listed[@]}"; do
    [[ "$pattern" == *'*'* || -n "${found[$pattern]:-}" ]] ||
        fail "'$pattern' is not missing now: take it out of its list"
done
echo "missing content: ${#content[@]} entries (${#LATER_CONTENT[@]} of later features," \
    "${#TEMPLATE_FIXES[@]} template fixes to come, ${#OPTIONAL_TABLES[@]} optional tables)"
if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "every looked-up seam of subsystems 1-14 is served; all content it asked for is there or listed"
