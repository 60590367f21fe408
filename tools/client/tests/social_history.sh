#!/usr/bin/env bash
# The private-chat history files through the real client and the dev server, over several runs on
# one user data folder (the download root): the captain's first run receives Scout's lines kept
# while he was away and writes ChatRecord/<own>/<peer>.data; a second run shows that conversation
# from the file; a run killed (SIGKILL) while Scout's answers arrive leaves a history that the next
# run reads whole (nothing set aside as unreadable; a temporary file left beside it is harmless,
# the next write starts it afresh).
# What the runs printed stays in OUT_DIR: run-N.out, run-N.err, server.out, server.err.
# Usage: social_history.sh QX_CLIENT QX_DEVSERVER OUT_DIR
set -uo pipefail
client="$1"
devserver="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out/data"
server=""
killed=""
cleanup() {
    if [[ -n "$killed" ]]; then kill -KILL "$killed" 2>/dev/null; fi
    if [[ -n "$server" ]]; then kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
}
trap cleanup EXIT
export QX_USER_DATA_DIR="$out/data"
own=90001
peer=90002
# The download root is the data folder's downloads/.
records="$out/data/downloads/ChatRecord/$own"
history="$records/$peer.data"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# One dev server for every run: what it kept for the captain was handed over in the first run, so
# later runs can only show it from the file.
source "$(dirname "${BASH_SOURCE[0]}")/devserver_port.sh"
start_devserver
cat >"$out/client.conf" <<CONF
login = 127.0.0.1:$port
account = captain
password = loopback-6630
CONF
client_args=(--update 127.0.0.1:1 --settings "$out/client.conf" --interactive)

# The prompt lines that open Scout's conversation on the chat screen's friend channel.
open_scout=("press #mini-chat" "wait 2" "press #channel-6" "wait 2" "press Partner$peer" "wait 2")

# Runs the client over the prompt lines given (bounded); $1 names the run.
run() {
    local name="$1"
    shift
    printf '%s\n' "$@" | timeout 600 "$client" "${client_args[@]}" >"$out/$name.out" 2>"$out/$name.err"
    local status=$?
    echo "--- $name: status $status"
    [[ $status -eq 0 ]] || fail "$name: the client ended with status $status"
    grep -q 'entered the game server: login road complete' "$out/$name.out" ||
        fail "$name: the login road did not complete"
}
set_aside() { ls "$records" 2>/dev/null | grep '\.unread$'; }

# 1. Scout's lines kept while the captain was away arrive as he enters: their history file appears.
run run-1 "wait 6" "dump"
[[ -f "$history" ]] || fail "run-1: no history file $history"
[[ -f "$history" && $(stat -c %s "$history") -gt 16 ]] || fail "run-1: the history file holds no record"
[[ "$(stat -c %a "$records" 2>/dev/null)" == 700 ]] ||
    fail "run-1: the account's history folder is open to others"

# 2. A second run shows the conversation from the file (the server does not send it again).
run run-2 "wait 2" "${open_scout[@]}" "dump 60055"
grep -qF "riders seen at the eastern ford" "$out/run-2.out" ||
    fail "run-2: the kept conversation does not show"
[[ -z "$(set_aside)" ]] || fail "run-2: a history was set aside: $(set_aside)"

# 3. A run killed while Scout answers line after line: each answer rewrites the file.
before=$(stat -c %s "$history" 2>/dev/null || echo 0)
mkfifo "$out/prompt"
"$client" "${client_args[@]}" <"$out/prompt" >"$out/run-3.out" 2>"$out/run-3.err" &
killed=$!
exec 3>"$out/prompt"
printf '%s\n' "wait 2" "${open_scout[@]}" >&3
for i in $(seq 40); do printf '%s\n' "type #chat-input \"line $i\\n\"" "wait 0.1" >&3; done
printf '%s\n' "wait 30" >&3
# Killed once a few answers were written, in the middle of the stream: waited for, a client that
# ended or five minutes (a hang) aside.
for _ in $(seq 3000); do
    now=$(stat -c %s "$history" 2>/dev/null || echo 0)
    [[ $now -gt $((before + 600)) ]] && break
    kill -0 "$killed" 2>/dev/null || break
    sleep 0.1
done
kill -KILL "$killed" 2>/dev/null
wait "$killed" 2>/dev/null
killed=""
exec 3>&-
[[ $(stat -c %s "$history" 2>/dev/null || echo 0) -gt $before ]] ||
    fail "run-3: no answer reached the history before the kill"

# 4. The next run reads what was kept whole: the lines before the kill and the older ones.
run run-4 "wait 2" "${open_scout[@]}" "dump 60055"
grep -qF "riders seen at the eastern ford" "$out/run-4.out" ||
    fail "run-4: the older conversation was lost"
grep -qF "Heard you: line 1" "$out/run-4.out" || fail "run-4: the lines before the kill were lost"
[[ -z "$(set_aside)" ]] || fail "run-4: a history was set aside: $(set_aside)"
grep -qF "chat history " "$out/run-4.err" "$out/run-4.out" &&
    fail "run-4: the history was not read whole: $(grep -hF "chat history " "$out/run-4.err" "$out/run-4.out")"

if [[ $failures -ne 0 ]]; then
    for f in run-2 run-4; do
        echo "--- $f:"
        sed -n '/^interactive: /,$p' "$out/$f.out" | tail -60
    done
    echo "$failures failure(s)"
    exit 1
fi
echo "the history runs passed"
