#!/usr/bin/env bash
# The client with --view against the dev servers, walked from its login screen to the main city
# in headless chromium through the page it serves (browser_walk.py); the screenshots go to
# SHOTS_DIR. The client's output must show the road the browser walked.
# Usage: browser_walk.sh QX_CLIENT QX_DEVSERVER SHOTS_DIR [WIDTHxHEIGHT]
set -uo pipefail
client="$1"
devserver="$2"
shots="$3"
size="${4:-1280x720}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
server=""
viewer=""
cleanup() {
    if [[ -n "$viewer" ]]; then kill -TERM "$viewer" 2>/dev/null; wait "$viewer" 2>/dev/null; fi
    if [[ -n "$server" ]]; then kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
export QX_USER_DATA_DIR="$work/data"
mkdir -p "$QX_USER_DATA_DIR" "$shots"
rm -f "$shots"/*.png
# The system's python, with its websocket package.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3

# Waits for a line matching $2 in file $1 (five minutes at most: a guard against a hang); prints it.
wait_line() {
    for _ in $(seq 3000); do
        if grep -qE "$2" "$1" 2>/dev/null; then
            grep -m1 -E "$2" "$1"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

"$devserver" --login-port 0 --game-port 0 --update-port 0 >"$work/server.out" 2>"$work/server.err" &
server=$!
line="$(wait_line "$work/server.out" '^listening ')" || {
    cat "$work/server.out" "$work/server.err"
    echo "FAIL: the dev server printed no port line"
    exit 1
}
port="$(sed -n 's/^listening login=\([0-9]*\) .*/\1/p' <<<"$line")"

# The update goes where nothing listens: the built-in tables stay.
"$client" --login "127.0.0.1:$port" --update 127.0.0.1:1 --view --screen "$size" \
    >"$work/client.out" 2>"$work/client.err" &
viewer=$!
address="$(wait_line "$work/client.out" '^view: http://127\.0\.0\.1:[0-9]+/[0-9a-f]{32}/$')" || {
    cat "$work/client.out" "$work/client.err"
    echo "FAIL: the client printed no page address"
    exit 1
}
address="${address#view: }"
# The token shows in the address line only.
token="$(sed 's|.*/\([0-9a-f]*\)/$|\1|' <<<"$address")"
[[ "$(grep -c "$token" "$work/client.out")" == "1" ]] || {
    cat "$work/client.out"
    echo "FAIL: the token shows beyond the address line"
    exit 1
}

status=0
"$python" "$here/browser_walk.py" "$address" "$shots" "$work" player loopback-7781 "$size" || status=1

# The client saw the same road: the login typed in the browser, the main city reached.
wait_line "$work/client.out" '^main city buttons:' >/dev/null || status=1
kill -TERM "$viewer"
wait "$viewer"
client_status=$?
viewer=""
# The screen check ran on the main city the browser reached; what it found is known.
source "$here/findings.sh"
check_findings "$work/client.out" "$here/known_findings.txt" || status=1
for text in "view: click" "view: typed into" "main city shows:" "check: " "view: the back key" "view: stopped"; do
    grep -qF -- "$text" "$work/client.out" || {
        echo "FAIL: the client's output holds no '$text'"
        status=1
    }
done
[[ $client_status -eq 0 ]] || {
    echo "FAIL: the client ended with status $client_status"
    status=1
}
if [[ $status -ne 0 ]]; then
    echo "--- client output"
    cat "$work/client.out" "$work/client.err"
fi
exit "$status"
