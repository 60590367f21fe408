#!/usr/bin/env bash
# Clients on one user data folder, as separate processes against a dev server: one client at a
# time holds a folder, over its own restart after the scripts' install; a second one names the
# holder and exits with status 3, or waits for it with --wait-for-folder. The account the
# settings name is the one signed in, even where the folder remembers another. A folder in the
# temporary preferences file's place is set aside and the road goes on; a folder where nothing
# can be written (every write refused) still reaches the game, saying once that the preferences
# are not kept. A plain run says each repair of the downloads on the console, once.
# Usage: user_data.sh QX_CLIENT QX_DEVSERVER
set -uo pipefail
client="$1"
devserver="$2"
work="$(mktemp -d)"
server=""
holder=""
cleanup() {
    exec 7>&- 2>/dev/null
    [[ -n "$holder" ]] && kill -KILL "$holder" 2>/dev/null
    if [[ -n "$server" ]]; then kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
data="$work/data"
export QX_USER_DATA_DIR="$data"
mkdir -p "$data"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Waits (bounded: $2 tenths of a second) while process $1 runs until the command after them holds.
wait_while_running() {
    local pid="$1" tenths="$2"
    shift 2
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

"$devserver" --login-port 0 --game-port 0 --update-port 0 >"$work/server.out" 2>"$work/server.err" &
server=$!
# Five minutes at most while it runs: a guard against a hang.
for _ in $(seq 3000); do
    grep -q '^listening ' "$work/server.out" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
line="$(grep '^listening ' "$work/server.out")"
port="$(sed -n 's/^listening login=\([0-9]*\) .*/\1/p' <<<"$line")"
update="$(sed -n 's/^listening .* update=\([0-9]*\) .*/\1/p' <<<"$line")"
[[ -n "$port" && -n "$update" ]] || {
    cat "$work/server.out" "$work/server.err"
    echo "FAIL: the dev server printed no port line"
    exit 1
}
servers=(--login "127.0.0.1:$port" --update "127.0.0.1:$update")
printf 'account = captain\npassword = loopback-6630\n' >"$work/captain.conf"

# ----- the first client holds the folder, over its restart -----
# On a fresh folder it installs the scripts and restarts itself (the same process), then walks
# the road as the default account, which the folder remembers from then on, and stays at its
# prompt until told to quit.
mkfifo "$work/a.in"
"$client" "${servers[@]}" --interactive <"$work/a.in" >"$work/a.out" 2>"$work/a.err" &
holder=$!
exec 7>"$work/a.in"
if ! wait_while_running "$holder" 2400 grep -q '^interactive: one command a line' "$work/a.out"; then
    cat "$work/a.out" "$work/a.err"
    fail "the first client did not reach its prompt"
fi
grep -q '^scripts: revision 101 from ' "$work/a.out" ||
    fail "the first client did not restart with the installed scripts"
grep -q 'user data folder .*in use' "$work/a.out" "$work/a.err" &&
    fail "the restarted client found its own folder in use"
grep -q '^login screen: logging in as player$' "$work/a.out" ||
    fail "the first client did not log in as the default account"

# ----- a second client names the holder and exits with its own status -----
timeout 600 "$client" "${servers[@]}" >"$work/b.out" 2>"$work/b.err"
status=$?
[[ $status -eq 3 ]] || fail "a second client on the folder ended with status $status, not 3"
grep -qF "qx_client: the user data folder $data is in use by another client (process $holder)" \
    "$work/b.err" || {
    cat "$work/b.err"
    fail "the second client did not name the process that holds the folder"
}
grep -q '^phase Ready' "$work/b.out" && fail "the second client started although the folder is held"
[[ "$(cat "$data/client.lock")" == "$holder" ]] || fail "the lock file does not name its holder"

# ----- a third one waits; the settings' account is the one signed in -----
"$client" "${servers[@]}" --settings "$work/captain.conf" --wait-for-folder \
    >"$work/c.out" 2>"$work/c.err" &
waiter=$!
if ! wait_while_running "$waiter" 3000 grep -qF \
    "user data folder $data: in use by another client (process $holder); waiting until it ends" \
    "$work/c.out"; then
    cat "$work/c.out" "$work/c.err"
    fail "the waiting client did not say whom it waits for"
fi
# The holder still holds the folder: nothing of the waiting client's start may follow its line.
grep -q '^phase Ready' "$work/c.out" && fail "the waiting client started while the folder is held"
echo quit >&7
exec 7>&-
wait "$holder"
status=$?
holder=""
[[ $status -eq 0 ]] || fail "the first client ended with status $status"
timeout 600 tail --pid="$waiter" -f /dev/null
wait "$waiter"
status=$?
if [[ $status -ne 0 ]] || ! grep -q 'entered the game server: login road complete' "$work/c.out"; then
    cat "$work/c.out" "$work/c.err"
    fail "the waiting client did not complete its road once the folder was free (status $status)"
fi
grep -qF "login screen: the settings name the account captain; it replaces player, whom this user data folder remembered" \
    "$work/c.out" || fail "the remembered account replaced by the settings' was not said"
grep -q '^login screen: logging in as captain$' "$work/c.out" ||
    fail "the login line does not name the settings' account"
grep -q '^player: Captain, level 60,' "$work/c.out" || {
    grep '^player: ' "$work/c.out"
    fail "the client signed in as another account than the settings name"
}

# ----- a folder in the temporary preferences file's place -----
# On a folder without preferences, where the login screen saves the day's first login time
# before it goes on.
rm -f "$data/playerprefs.json"
mkdir -p "$data/playerprefs.json.tmp/inside"
timeout 600 "$client" "${servers[@]}" --settings "$work/captain.conf" >"$work/d.out" 2>"$work/d.err"
status=$?
if [[ $status -ne 0 ]] || ! grep -q 'entered the game server: login road complete' "$work/d.out"; then
    cat "$work/d.out" "$work/d.err"
    fail "a folder where the preferences' temporary file goes stopped the road (status $status)"
fi
grep -qF "Preferences: set aside $data/playerprefs.json.tmp (not a plain file) as $data/playerprefs.json.tmp.bad" \
    "$work/d.out" || fail "the folder in the temporary file's place was not said to be set aside"
[[ -d "$data/playerprefs.json.tmp.bad/inside" && ! -e "$data/playerprefs.json.tmp" ]] ||
    fail "the folder in the temporary file's place was not set aside"
grep -q '"string":"captain"' "$data/playerprefs.json" ||
    fail "the preferences were not saved past the folder set aside"

# ----- a plain run tells its repairs on the console -----
# An install journal naming a path outside the download folder is set aside as damaged, and a
# table cut short is named and fetched again: each said once by a run without the console's echo,
# and the next run has nothing to repair.
downloads="$data/downloads"
printf '%s' '{"kind":"abs","version":"9.9","staging":".abs_unpack","moves":[{"staged":".abs_unpack/x","target":"../../outside","fallback":false}],"dataDir":"","removals":[]}' \
    >"$downloads/.journal_abs.json"
table="$(sed -n 's/.*"files":\[{[^}]*"path":"\([^"]*\)".*/\1/p' "$downloads/.installed_conf.json")"
if [[ -z "$table" || ! -f "$downloads/$table" ]]; then
    fail "no installed table to cut short (${table:-none} in $downloads/.installed_conf.json)"
else
    printf 'short' >"$downloads/$table"
fi
env -u QX_CONSOLE_ECHO timeout 200 "$client" "${servers[@]}" --settings "$work/captain.conf" \
    >"$work/f.out" 2>"$work/f.err"
status=$?
if [[ $status -ne 0 ]] || ! grep -q 'entered the game server: login road complete' "$work/f.out"; then
    cat "$work/f.out" "$work/f.err"
    fail "the run that repairs the downloads did not complete its road (status $status)"
fi
[[ -e "$downloads/.journal_abs.json" ]] && fail "the journal naming a path outside was not set aside"
[[ "$(cat "$work/f.out" "$work/f.err" | grep -c 'Downloads: set aside a damaged abs install journal (The install journal names a path outside the root: ../../outside)')" -eq 1 ]] || {
    grep 'Downloads: ' "$work/f.out" "$work/f.err"
    fail "the journal set aside was not said once on the console"
}
[[ -n "$table" && "$(cat "$work/f.out" "$work/f.err" | grep -c "Downloads: damaged download $table (")" -eq 1 ]] || {
    grep 'Downloads: ' "$work/f.out" "$work/f.err"
    fail "the table cut short was not named once on the console"
}
env -u QX_CONSOLE_ECHO timeout 200 "$client" "${servers[@]}" --settings "$work/captain.conf" \
    >"$work/g.out" 2>"$work/g.err"
grep -q 'Downloads: ' "$work/g.out" "$work/g.err" && {
    grep 'Downloads: ' "$work/g.out" "$work/g.err"
    fail "the run after the repair had something to repair again"
}

# ----- nothing can be written: the road goes on, the lost preferences said once -----
# A file size limit of 0 refuses every write to a file (as a full disk would), the output going
# through a pipe, which the limit does not touch.
cp "$data/playerprefs.json" "$work/prefs.before"
(
    trap '' XFSZ
    ulimit -f 0
    exec timeout 600 "$client" "${servers[@]}" --settings "$work/captain.conf" 2>&1
) | cat >"$work/e.out"
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]] || ! grep -q 'entered the game server: login road complete' "$work/e.out"; then
    cat "$work/e.out"
    fail "a folder where nothing can be written stopped the road (status $status)"
fi
[[ "$(grep -c '^Preferences: the preferences are not kept (cannot .*File too large); the game goes on without saving them$' "$work/e.out")" -eq 1 ]] || {
    grep '^Preferences: ' "$work/e.out"
    fail "the lost preferences were not said once"
}
cmp -s "$data/playerprefs.json" "$work/prefs.before" ||
    fail "the preferences file changed although no write could succeed"
[[ -e "$data/playerprefs.json.tmp" ]] && fail "a failed save left its temporary file"

if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "user data folder: all cases passed"
