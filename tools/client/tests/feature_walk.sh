#!/usr/bin/env bash
# One walk from the main city through the real client and the dev servers: the client signs in
# as the captain (past the tutorial, every walked function open; the account comes from a
# settings file as a player's would), runs the walk's prompt lines over --interactive, and the
# walk's expectations are checked against the session and against the game requests the dev
# server received.
# A walk file holds prompt lines, and lines starting with "#": "#expect output TEXT" (TEXT is in
# the session), "#expect no-output TEXT" (it is not), "#expect request TYPE" (the dev server
# received a game request of that type; "TYPE kind K" one of that kind), "#setting KEY = VALUE"
# (a line of the client's settings file, such as "payment = cancelled", or the account the walk
# logs in as instead of the captain: "account = NAME" with "password = ..."), "#frames paced
# WHY" (the client keeps the real clock's pace all along, for a walk that tests what the dev
# servers do on their own clock; docs/run.md names these walks); any other "#" line is a comment.
# Every other walk runs unpaced (the client's --unpaced: frames as fast as they compute, a frame's
# time on the game's clock each), so its "wait"s are game time, and what comes from outside (an
# answer, a payment's push) is waited for at the real clock's pace as every press settles. The
# client names at its end every service it looked for and did not find ("missing seam: NAME"),
# which "#expect no-output" can rule out.
# The screen check ("check") runs on the first screen and after every line that may open one;
# a finding not in known_findings.txt beside this script fails the walk.
# What the run printed stays in OUT_DIR: session.out, client.err, server.err, requests.txt.
# GUARD_SECONDS: a guard against a hang only, some minutes beyond what the walk takes on a loaded
# machine (the build gives it a minute less than the test's own time-out, so that what the
# session had got to is shown).
# Usage: feature_walk.sh QX_CLIENT QX_DEVSERVER OUT_DIR WALK_FILE [WIDTHxHEIGHT [GUARD_SECONDS]]
set -uo pipefail
client="$1"
devserver="$2"
out="$3"
walk="$4"
screen="${5:-1280x720}"
guard="${6:-840}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/findings.sh"
[[ -f "$walk" ]] || {
    echo "FAIL: no walk file $walk"
    exit 1
}
rm -rf "$out"
mkdir -p "$out/data"
server=""
cleanup() {
    if [[ -n "$server" ]]; then kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
}
trap cleanup EXIT
# A fresh user data folder: no remembered account or settings of the user's own.
export QX_USER_DATA_DIR="$out/data"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

source "$(dirname "${BASH_SOURCE[0]}")/devserver_port.sh"
start_devserver --requests "$out/requests.txt"

cat >"$out/client.conf" <<CONF
login = 127.0.0.1:$port
payment_notices = 127.0.0.1:$payment_port
CONF
# The captain, unless the walk names an account of its own ("#setting account = ..." with its
# "#setting password = ...").
if ! grep -q '^#setting account = ' "$walk"; then
    printf 'account = captain\npassword = loopback-6630\n' >>"$out/client.conf"
fi
sed -n 's/^#setting //p' "$walk" >>"$out/client.conf"
# Nowhere listens on port 1: the client goes on with its built-in content. It runs in the walk's
# folder, where a crawl's pictures go.
! grep -q '^#timeout ' "$walk" || {
    echo "FAIL: $walk: a walk has no time limit of its own (its waits are game time)"
    exit 1
}
pace=(--unpaced)
! grep -q '^#frames paced' "$walk" || pace=()
grep -v '^#' "$walk" |
    awk 'NR == 1 { print "check" } { print } $1 ~ /^(press|click|back|goto|drag|longpress|type|hold)$/ { print "check" }' |
    (cd "$out" && timeout "$guard" "$client" --update 127.0.0.1:1 \
        --settings "$out/client.conf" --interactive --missing-seams --screen "$screen" "${pace[@]}") \
        >"$out/session.out" 2>"$out/client.err"
status=$?
echo "--- the walk $(basename "$walk") at $screen${pace[*]:+ (unpaced)}: status $status"
if [[ $status -eq 124 ]]; then
    fail "the client had not ended after the hang guard's $guard s; its last line was: $(grep -v '^> ' "$out/session.out" | tail -1)"
elif [[ $status -ne 0 ]]; then
    fail "the client ended with status $status"
fi
grep -q 'entered the game server: login road complete' "$out/session.out" ||
    fail "the login road did not complete"
session="$(sed -n '/^interactive: /,$p' "$out/session.out")"
[[ -n "$session" ]] || fail "no interactive session began"
# What the client said, without the walk's own lines that the prompt shows back ("> press X"): a
# text the walk names, as a wait's, must not meet its own expectation.
said="$(grep -v '^> ' <<<"$session")"

kill -TERM "$server" 2>/dev/null
wait "$server"
server_status=$?
server=""
[[ $server_status -eq 0 ]] || fail "the dev server's checks failed: $(cat "$out/server.err")"

while IFS= read -r expectation; do
    kind="${expectation#\#expect }"
    what="${kind#* }"
    kind="${kind%% *}"
    case "$kind" in
    output) grep -qF -- "$what" <<<"$said" || fail "no line with '$what' in the session" ;;
    no-output) grep -qF -- "$what" <<<"$said" && fail "a line with '$what' in the session" ;;
    request)
        # "164" is any request of the type, "164 kind 1" one of that kind.
        if [[ "$what" == *" kind "* ]]; then
            grep -qxF -- "$what" "$out/requests.txt"
        else
            grep -qE -- "^$what( kind -?[0-9]+)?\$" "$out/requests.txt"
        fi || fail "the dev server received no request $what"
        ;;
    *) fail "unknown expectation: $expectation" ;;
    esac
done < <(grep '^#expect ' "$walk")

grep -q '^check: ' <<<"$session" || fail "the screen check did not run"
check_findings "$out/session.out" "$here/known_findings.txt" ||
    fail "findings of the screen check that known_findings.txt does not list (above)"

if [[ $failures -ne 0 ]]; then
    echo "--- the session:"
    echo "$session"
    echo "--- client errors:"
    tail -20 "$out/client.err"
    echo "$failures failure(s)"
    exit 1
fi
echo "the walk passed"
