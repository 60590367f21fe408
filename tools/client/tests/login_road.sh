#!/usr/bin/env bash
# The client and the dev server as separate processes: the login road completes over loopback
# with the login addresses from --login, from the settings file or from the URL table, the command
# line winning; tables are read built in, or downloaded where a downloaded one exists; bad
# addresses, options, settings and content folders are refused with status 2.
# Usage: login_road.sh QX_CLIENT QX_DEVSERVER QX_CONTENTBUILD CONTENT_SOURCE [GROUP...]
# The groups (start, tables, update, refusals; all of them, in that order, when none is named)
# each need only a dev server of their own, so CTest runs them as separate tests side by side.
set -uo pipefail
client="$1"
devserver="$2"
contentbuild="$3"
content_source="$4"
groups=("${@:5}")
[[ ${#groups[@]} -gt 0 ]] || groups=(start tables update refusals)
for group in "${groups[@]}"; do
    case "$group" in
    start | tables | update | refusals) ;;
    *)
        echo "login_road.sh: no group '$group' (start, tables, update, refusals)" >&2
        exit 2
        ;;
    esac
done
work="$(mktemp -d)"
server=""
cleanup() {
    if [[ -n "$server" ]]; then kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
# The road's own user data folder, whatever the caller's environment names: nothing of the
# user's own settings may leak in, and nothing the road writes reaches them.
data="$work/data"
export QX_USER_DATA_DIR="$data"
mkdir -p "$data"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Waits for the dev server's port line in $1 (five minutes at most, a guard against a hang);
# prints the line.
port_line() {
    for _ in $(seq 3000); do
        if grep -q '^listening ' "$1" 2>/dev/null; then
            grep '^listening ' "$1"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits until the command after them holds, while process $1 runs; fails when the process ends
# first, or after $2 tenths of a second (a guard against a hang, minutes beyond what it takes).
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

"$devserver" --login-port 0 --game-port 0 --update-port 0 --release 1.0.1 \
    >"$work/server.out" 2>"$work/server.err" &
server=$!
line="$(port_line "$work/server.out")" || {
    cat "$work/server.out" "$work/server.err"
    echo "FAIL: the dev server printed no port line"
    exit 1
}
port="$(sed -n 's/^listening login=\([0-9]*\) game=\([0-9]*\) .*/\1/p' <<<"$line")"
game="$(sed -n 's/^listening login=\([0-9]*\) game=\([0-9]*\) .*/\2/p' <<<"$line")"
update="$(sed -n 's/^listening .* update=\([0-9]*\) release=1\.0\.1\( payment=[0-9]*\)\{0,1\}$/\1/p' <<<"$line")"
[[ -n "$port" && -n "$game" && -n "$update" ]] || fail "unreadable port line: $line"
# The road's cases keep the built-in tables: their update goes where nothing listens (port 1 on
# loopback), and the client goes on with what it has.
no_update=(--update 127.0.0.1:1)
# A settings file whose login address nothing listens on, for the cases where the command line wins.
printf 'login = 127.0.0.1:1\n' >"$work/unreachable.conf"

# Runs the client (ten minutes at most: a guard against a hang); $1 names the case, the rest are its arguments. Leaves the status in
# $status and the output in $work/client.out and $work/client.err.
run_client() {
    local name="$1"
    shift
    timeout 600 "$client" "$@" >"$work/client.out" 2>"$work/client.err"
    status=$?
    echo "--- $name: status $status"
}

expect_road() {
    local name="$1"
    shift
    run_client "$name" "${no_update[@]}" "$@"
    if [[ $status -ne 0 ]] || ! grep -q 'entered the game server: login road complete' "$work/client.out"; then
        cat "$work/client.out" "$work/client.err"
        fail "$name: the login road did not complete"
    fi
}

# The road through --login on the built-in tables, then the client's prompt on the account it
# entered.
road_start() {
    # ----- the road completes -----

    expect_road "--login" --login "127.0.0.1:$port"
    grep -q "login server: 127.0.0.1:$port (from --login)" "$work/client.out" ||
        fail "--login: the address in use is not the one given"
    # The start-up walks its phases and screens in order, from the entry through the health notice
    # (the agreement is asked for only when the application information comes, and no update server
    # answers here) and the synchronisation screen of the stack to the login screen.
    grep -E '^(phase |screen [0-9]+ (opens|shows))' "$work/client.out" | grep -v '^phase Splash$' |
        tr '\n' '|' |
        grep -qF "phase Ready|screen 50006 opens|screen 50006 shows:|screen 50007 shows:|screen 50009 shows:|phase Sync|phase SyncLoad|phase Preload|screen 50101 opens|screen 50101 shows:|" ||
        fail "--login: the start-up's phases and screens are not in order"
    grep -E '^phase (Splash|Sync)$' "$work/client.out" | head -2 | tr '\n' '|' | grep -qF "phase Splash|phase Sync|" ||
        fail "--login: the splash did not stand before the synchronisation"
    # Without an update server the update asks whether to fetch again: a dialog of the queue, which
    # the run answers by pressing its buttons, yes three times, then cancel.
    [[ "$(grep -c '^dialog 50002001: .* -> yes$' "$work/client.out")" -eq 3 ]] ||
        fail "--login: the update's question was not confirmed three times"
    grep -q '^start-up: pressed .*/Buttons/Cancel$' "$work/client.out" ||
        fail "--login: the update's question was not cancelled by its button"
    grep -q "^start-up: pressed .*PrivacyAgreement" "$work/client.out" && fail "--login: the agreement was asked for without the application information"
    # Nothing answered the update's check: that is said, not "up to date".
    grep -qF "update: the update server could not be reached; the content the client holds is used: configuration 1.0.0, scripts 0, bundles 1.0.0" \
        "$work/client.out" || fail "--login: the failed update check was not said"
    grep -q "^up to date: " "$work/client.out" && fail "--login: a failed update check said 'up to date'"
    grep -q "connecting to 127.0.0.1:$game" "$work/client.out" ||
        fail "--login: the client did not move to the game server the login answer names"
    # The road through the login screen's components and the parser: the account form signs in with
    # the default account, the account and the server list and the recommended server come back, the
    # server component opens the list, its first server is entered, the move and the entry with its
    # pushes, the game manager's entry, which opens the first tutorial step's dialog screen for a new
    # account, into its game phase, and the answers to the entry's follow-ups in the order they were
    # asked for.
    road="$(grep -E '^(response [0-9]+ [A-Za-z0-9_]+ routed|login walk: |> |phase |guide screen |fight: [0-9.]+ result)' "$work/client.out" |
        sed -E 's/^(response [0-9]+) .*/\1/' | tr '\n' '|')"
    grep -qE "login walk: the entry component: its account button\|> press #102002\|login walk: the account form: the user name, the password, log in\|> type #102301 \"player\"\|> type #102302 \(hidden\)\|> press #102303\|response 4\|response 3\|response 2\|login walk: the server component: its server list\|> press #102103\|response 3\|login walk: the server list: the first server, enter\|> press #server-1\|> press #102701\|response 5\|response 306\|.*response 258\|.*phase ForceLoad\|.*phase Game\|" <<<"$road" ||
        fail "--login: the login road's components, responses and phases are not in order: $road"
    # A new account's tutorial opens with the first fight: the step's dungeon request, the fight
    # script, the fight played to its result, the settlement's answer, the result panel left, and then
    # the first lesson's dialog.
    grep -qE "phase Game\|.*response 231\|fight: [0-9.]+ result, [0-9.]+ s after the last action\|response 231\|.*> press #680061\|guide screen 65001 opens for step 100\|" <<<"$road" ||
        fail "--login: the first fight did not play before the first lesson: $road"
    for text in "screen commands {\"Items\":[{\"Request\"" "       type 158, body " "screen 68006 shows:" \
        "      Label \"Title\" #501 text=\"Victory\"" "fight: the result panel was left"; do
        grep -qF -- "$text" "$work/client.out" || fail "--login: the first fight's lines hold no '$text'"
    done
    grep -q "loopback-7781" "$work/client.out" && fail "--login: the password was printed"
    # The road ends on the main city, under the first tutorial step's dialog, with its button bar
    # from the function table and the server's operation pushes; the return button carries the
    # dungeon city (111) of the default map kind, no map having named its kind yet.
    grep -q "^screen 65001 shows:$" "$work/client.out" || fail "--login: the first tutorial step's dialog did not show"
    for text in "main city shows:" "main city buttons:" "  group 20 (#1020): 1001 " "  group 21 (#1021): 4001 " \
        "  group 99 (#1099): 111 "; do
        grep -qF -- "$text" "$work/client.out" || fail "--login: the main city's lines hold no '$text'"
    done
    grep -qE "response 306\|.*response 307\|.*response 305\|.*response 251\|.*response 24\|" <<<"$road" ||
        fail "--login: the entry's follow-ups were not answered in order: $road"
    grep -q "^bag: 3 stack(s)$" "$work/client.out" && grep -q "^generals: 3$" "$work/client.out" ||
        fail "--login: the mirrors do not hold what the game server sent"
    grep -q " failed: " "$work/client.out" && fail "--login: a response failed its routing"
    grep 'sprite="[^"]*" missing' "$work/client.out" | sort -u | grep . &&
        fail "--login: a screen shows a sprite that no loaded atlas holds"
    # Without downloads every table is the built-in one.
    for table in "index VersionItemList .*" QXURLItemList ResponseItemList; do
        grep -q "^table $table: built-in (" "$work/client.out" ||
            fail "--login: no line saying the table $table was read built in"
    done

    # ----- the interactive prompt -----

    # Runs the lines on standard input through the client's prompt against the dev server (bounded by
    # $1 seconds; $2 names the session). Leaves the status in $status, the session's lines in $session
    # and the output in $work/client.out and $work/client.err.
    prompt_session() {
        timeout "$1" "$client" "${no_update[@]}" --login "127.0.0.1:$port" --interactive \
            >"$work/client.out" 2>"$work/client.err"
        status=$?
        echo "--- $2: status $status"
        session="$(sed -n '/^interactive: /,$p' "$work/client.out")"
    }

    # The city walk through the prompt, first, while the account has its lesson ahead: the first
    # lesson as the tutorial asks (its dialog's taps, the pointed buttons pressed), then every button
    # of the main city pressed in turn, its screen left by `back` (or its Back button), the "not open
    # yet" message of a function that opens nothing answered by its OK; after each the city stands bare
    # again, and at the end its HUD shows.
    message_ok="GameStart/Screens/DialogHost/Mount/MessageDialog/Ok"
    tap="GameStart/Screens/GuideDialog/Tap"
    walk=("wait 1" "dump 65001" "back" "press $tap" "wait 1" "press $tap" "wait 2" "screens"
        "press Function1001" "wait 2" "screens" "press $tap" "press $tap" "wait 2" "screens"
        "press GameStart/Screens/DailyActivity/Close" "wait 2" "screens"
        "press Function1002" "wait 2" "screens" "press $tap" "wait 2" "screens" "back" "wait 1" "screens")
    city_functions=(1001 1002 1003 1004 1005 1006 1007 1008 1009 100001 2001 3001 3002 4001 4002)
    # A function whose row names a screen to open is left by `back`, as are the return button (the
    # city map of the default map kind) and the server's operation buttons, whose pushes carry their
    # gotos; the others say "not open yet".
    mapfile -t city_screens < <(python3 -c '
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
print("\n".join(str(r["id"]) for r in rows if r.get("cmd")))' "$content_source/tables/FunctionItemList.json")
    city_screens+=(100001 4001 4002)
    opens_screen() { local s; for s in "${city_screens[@]}"; do [[ $s == "$1" ]] && return 0; done; return 1; }
    not_built=0
    for f in "${city_functions[@]}"; do
        walk+=("press Function$f" "wait 0.2")
        if opens_screen "$f"; then
            walk+=("wait 0.5" "screens" "back")
        elif [[ $f != 2001 ]]; then
            walk+=("press $message_ok")
            not_built=$((not_built + 1))
        fi
        walk+=("wait 0.5" "screens")
    done
    walk+=("press Function1010" "wait 1" "dump 60042" "back" "wait 1" "screens"
        "press Function1010" "wait 1" "press GameStart/Screens/CustomerService/Frame/WindowFrame/Content/Back"
        "wait 3" "screens" "dump" "quit")
    prompt_session 600 "the city walk through the prompt" < <(printf '%s\n' "${walk[@]}")
    [[ $status -eq 0 ]] || fail "city walk: status $status"
    # The lesson: the advisor's lines beside the portrait, the pointers (the quests left by their own
    # close before the bag's), the dialogs over the screens they opened (the second tapped through
    # without a pause: a press waits until the dialog takes it), the closing dialog.
    for text in 'Label "LeftName" #11 text="Advisor"' \
        'Label "LeftText" #12 text="Welcome, player. This city is yours to rule."' \
        'SkeletonFigure "AdvisorPortrait" skeleton="advisor" anim="idle" loop' "guide screen 65008 opens for step 110" \
        'pressed "Press" ("Function1001" #101 is covered by Press)' "screens: 60401 65001 (top)" \
        "guide screen 65001 opens for step 115" "guide screen 65008 opens for step 117" \
        'pressed "Press" ("Close" is covered by Press)' "guide screen 65008 opens for step 130" \
        'pressed "Press" ("Function1002" #101 is covered by Press)' "screens: 97101 65001 (top)" \
        "guide screen 65001 opens for step 200"; do
        grep -qF -- "$text" <<<"$session" || fail "city walk: the lesson shows no '$text'"
    done
    lesson_end="$(sed -n '/^guide screen 65001 opens for step 200$/,$p' <<<"$session" | grep -m1 -n "^> press Function1001$" | cut -d: -f1)"
    sed -n '/^guide screen 65001 opens for step 200$/,$p' <<<"$session" | head -n "${lesson_end:-1}" |
        grep '^screens: ' | tail -1 | grep -q '650' && fail "city walk: a lesson screen stayed open: $session"
    # Each button: pressed on the bare city; what it opened is gone again before the next press.
    for f in "${city_functions[@]}" 1010; do
        grep -qxF "pressed \"Function$f\" #101" <<<"$session" || fail "city walk: Function$f was not pressed"
    done
    after_lesson="$(sed -n '/^guide screen 65001 opens for step 200$/,$p' <<<"$session" | sed -n '/^> press Function1001$/,$p')"
    # The stack each press leaves is the one the lesson left.
    bare="$(sed -n '/^guide screen 65001 opens for step 200$/,$p' <<<"$session" | sed '/^> press Function1001$/q' |
        grep '^screens: ' | tail -1)"
    stayed="$(awk -v bare="$bare" '/^> press Function/ { if (prev != "" && last != bare) bad = bad " " prev; prev = $3 }
        /^screens: / { last = $0 } END { if (last != bare) bad = bad " " prev; print bad }' <<<"$after_lesson")"
    [[ -n "$bare" && -z "${stayed// /}" ]] || fail "city walk: a screen stayed open after:$stayed (bare city: '$bare')"
    # The return button opens the city map; the server's first-recharge and seven-day buttons their
    # screens, from the gotos their pushes carry.
    for opened in 68010 97116 97216; do
        grep -qE "^screens: ([0-9]+ )*$opened \(top\)$" <<<"$after_lesson" ||
            fail "city walk: no button opened screen $opened: $after_lesson"
    done
    [[ "$(grep -c '^dialog 50002002: This function is not open yet\.$' <<<"$after_lesson")" -ge "$not_built" ]] ||
        fail "city walk: the $not_built functions not built did not say so"
    [[ "$(grep -c '^pressed "Ok"$' <<<"$after_lesson")" -ge "$not_built" ]] || fail "city walk: the messages were not answered by OK"
    # The service screen: its frame's title and Back button; left by the back key and by Back.
    for text in 'Label "Title" #1 text="Customer service"' 'Sprite "Back" #3 sprite="btn_back" input' \
        'pressed "Back" #3'; do
        grep -qF -- "$text" <<<"$after_lesson" || fail "city walk: the service screen shows no '$text'"
    done
    [[ "$(sed -n '/^> press Function1010$/,$p' <<<"$after_lesson" | grep '^screens: ' | grep -vc 60042)" -ge 2 ]] ||
        fail "city walk: screen 60042 was not left both ways: $after_lesson"
    # The city's HUD shows again at the end, its buttons there to press. (Checks on a piped session
    # count with grep -c, which reads to the end: a grep -q stopping early cuts sed's pipe.)
    sed -n '/^> dump$/,$p' <<<"$after_lesson" | grep -cF 'Widget "MainUI"' >/dev/null &&
        sed -n '/^> dump$/,$p' <<<"$after_lesson" | grep -cF 'Widget "Function1001" #101 input' >/dev/null ||
        fail "city walk: the main city's HUD does not show at the end: $(sed -n '/^> dump$/,$p' <<<"$after_lesson" | grep -vF 'Tip(Clone)' | head -80)"
    # A session through a pipe: each line is shown as it runs, bad lines are said and the prompt goes
    # on, a line over 64 KiB is refused whole (nothing of it runs, not even the "quit" at its end), the
    # dump shows the screen, a path from the dump's root reaches its button, the screen a press opens
    # stands before the next line, frame lines show only after "trace on", a goto list opens the
    # screen it names, and "quit" ends it with the road's status.
    city_button="GameStart/Screens/NoticeScene/MainUI/BottomBar/Function1010"
    long_line="press $(head -c 70000 /dev/zero | tr '\0' A)quit"
    prompt_session 600 "an interactive session through a pipe" < <(printf '%s\n' "screens" "dump" \
        "$long_line" "press #404" "fly away" "wait 0.5" "wait soon" "trace on" "press $city_button" \
        "wait 1" "trace off" "screens" "back" "screens" "dump scene" "wait 1" \
        "hold $city_button 0.3" 'goto {"Items": [{"sid": 60042}]}' "screens" \
        'goto {"Items": [{"sid": 12345}]}' "quit" "dump")
    [[ $status -eq 0 ]] || fail "interactive: status $status"
    for text in "> screens" "> dump" "on screen:" "  Object \"GameStart\"" "> (70010 bytes)" \
        "error: a line of 70010 bytes is longer than the 65536 a command may have; nothing of it ran" \
        "> press #404" "error: press #404: no such element or object on screen" \
        "error: unknown command 'fly' (try 'help')" "waited 0.5" \
        "error: wait: 'soon' is not a number of seconds" "pressed \"Function1010\"" "60042 (top)" \
        "on screen:" "Widget \"MainUI\"" "> trace on" "frame trace on" "frame trace off" \
        "> dump scene" "scene:" "> goto {\"Items\": [{\"sid\": 60042}]}" \
        "goto list " "error: goto: screen 12345 does not exist (the scene table has no row of it); nothing of the list ran" \
        "> quit" "bye"; do
        grep -qF -- "$text" <<<"$session" || fail "interactive: no line '$text'"
    done
    # The press waits until the screen it opened stands.
    # (After the lesson the city's map may lie under it.)
    sed -n '/^pressed "Function1010"/,/^> /p' <<<"$session" | grep -cE '^screens: ([0-9]+ )*60042 \(top\)$' >/dev/null ||
        fail "interactive: the press did not wait for screen 60042: $session"
    # No frame line is printed into the prompt but between "trace on" and "trace off", where the
    # requests of the screen the press opened show.
    sed -e '/^> trace on$/,/^> trace off$/d' <<<"$session" | grep -cE '^  (->|<-) ' >/dev/null &&
        fail "interactive: frame lines outside 'trace on': $session"
    sed -n '/^> trace on$/,/^> trace off$/p' <<<"$session" | grep -cE '^  -> frame ' >/dev/null ||
        fail "interactive: no frame lines after 'trace on': $session"
    # The session starts once the game is entered and nothing runs after "quit".
    entered_at="$(grep -n -m1 '^formation 1: ' "$work/client.out" | cut -d: -f1)"
    prompt_at="$(grep -n -m1 '^interactive: ' "$work/client.out" | cut -d: -f1)"
    [[ -n "$entered_at" && -n "$prompt_at" && $prompt_at -gt $entered_at ]] ||
        fail "interactive: the session did not begin after the game was entered"
    [[ "$(grep -c '^> ' <<<"$session")" -eq 21 ]] || fail "interactive: a line after quit was run: $session"
    # The back key closes the function's screen (its row leaves the back key to the screen).
    grep -qF "pressed the back key" <<<"$session" || fail "interactive: the back key was not pressed"
    sed -n '/^> back$/,/^> dump scene$/p' <<<"$session" | grep '^screens: ' | tail -1 |
        grep -q '60042' && fail "interactive: the back key left screen 60042 open: $session"
    grep -qF 'held "Function1010"' <<<"$session" ||
        fail "interactive: the hold did not hold: $(sed -n '/^> hold /,/^> goto /p' <<<"$session")"
    # A hold is no click: the function's screen stays shut until the goto list opens it.
    sed -n '/^> hold /,/^> goto /p' <<<"$session" | grep -c '^screens: .*60042' >/dev/null &&
        fail "interactive: the hold opened screen 60042: $session"
    sed -n '/^> goto /,/^> quit$/p' <<<"$session" | grep '^screens: ' | tail -1 | grep -q '60042 (top)' ||
        fail "interactive: the goto list did not open screen 60042: $session"
    tail -1 "$work/client.out" | grep -q "entered the game server: login road complete" ||
        fail "interactive: the road's last line does not follow the session"
    # On a terminal the prompt shows "> " while it waits, and the lines typed are not echoed again.
    printf 'screens\nquit\n' |
        timeout 600 script -qec "'$client' --update 127.0.0.1:1 --login 127.0.0.1:$port --interactive" \
            /dev/null >"$work/tty.out" 2>&1
    echo "--- an interactive session on a terminal: status $?"
    tr -d '\r' <"$work/tty.out" | sed -n '/^interactive: /,$p' >"$work/tty.session"
    grep -q '^> screens: ' "$work/tty.session" && grep -q '^> bye$' "$work/tty.session" ||
        fail "interactive: no prompt on a terminal: $(cat "$work/tty.session")"
    # The end of input ends the session as "quit" does.
    timeout 600 "$client" "${no_update[@]}" --login "127.0.0.1:$port" --interactive </dev/null \
        >"$work/client.out" 2>"$work/client.err"
    status=$?
    echo "--- an interactive session without input: status $status"
    [[ $status -eq 0 ]] && grep -q "^end of input$" "$work/client.out" ||
        fail "interactive: the end of input did not end the session with status 0"
}

# Downloaded tables, and the login addresses from the settings file.
road_tables() {
    # A downloaded URL table naming the dev server's port wins over the built-in one; the response
    # types, which the downloaded index does not list, stay built in.
    mkdir -p "$work/downloaded/tables"
    cp "$content_source/content.json" "$work/downloaded/"
    sed "s/\"port\": 41700/\"port\": $port/" "$content_source/tables/QXURLItemList.json" \
        >"$work/downloaded/tables/QXURLItemList.json"
    "$contentbuild" --content "$work/downloaded" --out "$data/downloads" >/dev/null ||
        fail "the downloaded tables could not be built"
    # As an install leaves them: a set without its install record is dropped at start.
    python3 - "$data/downloads" <<'RECORD' || fail "the downloaded tables' record could not be written"
import hashlib, json, os, sys
root = sys.argv[1]
files = []
for folder, _, names in os.walk(root):
    for name in names:
        path = os.path.join(folder, name)
        relative = os.path.relpath(path, root)
        if relative.startswith(".installed_"):
            continue
        with open(path, "rb") as f:
            md5 = hashlib.md5(f.read()).hexdigest().upper()
        st = os.stat(path)
        files.append({"path": relative, "size": st.st_size, "mtime": st.st_mtime_ns, "md5": md5})
with open(os.path.join(root, ".installed_conf.json"), "w") as f:
    json.dump({"version": "1.0.0", "folder": "", "files": files}, f)
RECORD
    expect_road "a downloaded URL table"
    grep -q "login server: 127.0.0.1:$port (from the URL table's endpoint set 200)" "$work/client.out" ||
        fail "downloaded URL table: the login address is not the downloaded table's"
    downloaded="$data/downloads/Configure/thrift"
    grep -q "^table index VersionItemList .*: downloaded ($downloaded/VersionItemList.bytes)" \
        "$work/client.out" || fail "downloaded URL table: the index was not read from the downloads"
    grep -q "^table QXURLItemList: downloaded ($downloaded/QXURLItemList.bytes)" "$work/client.out" ||
        fail "downloaded URL table: no line saying the URL table was downloaded"
    grep -q "^table ResponseItemList: built-in (" "$work/client.out" ||
        fail "downloaded URL table: the response types were not read built in"
    rm -rf "$data/downloads"

    # Port 1 on loopback has no listener. A list in the settings file of the user's data folder: kept
    # in order; the login screen's address picker connects to its first address, so the road
    # completes through a list that begins with the login server, and not through one that begins
    # with an address where nothing listens.
    printf '# where to log in\nlogin = 127.0.0.1:%s, 127.0.0.1:1\n' "$port" >"$data/client.conf"
    expect_road "a list in the settings file of the user's data folder"
    grep -q "login server: 127.0.0.1:$port, 127.0.0.1:1 (from $data/client.conf)" \
        "$work/client.out" || fail "settings file: the addresses in use are not the file's, in order"
    grep -q "popup=\"127.0.0.1:$port\"" "$work/client.out" ||
        fail "settings file: the address picker does not hold the list's first address"
    printf 'login = 127.0.0.1:1, 127.0.0.1:%s\n' "$port" >"$data/client.conf"
    run_client "a list that begins where nothing listens" "${no_update[@]}"
    [[ $status -eq 1 ]] && grep -q "^the server could not be reached$" "$work/client.out" ||
        fail "a list that begins where nothing listens: not refused as unreachable (status $status)"
    rm "$data/client.conf"

    # The command line wins over the settings file.
    expect_road "--login wins over --settings" --settings "$work/unreachable.conf" --login "127.0.0.1:$port"
    grep -q "login server: 127.0.0.1:$port (from --login)" "$work/client.out" ||
        fail "--login wins over --settings: the addresses in use are not the command line's"

    # A login server that answers with bytes that are no frame (another kind of server on its port):
    # the cause is said at the first such read, once, and the transport goes on trying.
    python3 -c '
import socket
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
s.listen(16)
print(s.getsockname()[1], flush=True)
kept = []
while True:
    c, _ = s.accept()
    c.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
    kept.append(c)
' >"$work/junk.port" &
    junk=$!
    for _ in $(seq 3000); do [[ -s "$work/junk.port" ]] && break; sleep 0.1; done
    junk_port="$(head -1 "$work/junk.port")"
    timeout 600 "$client" "${no_update[@]}" --login "127.0.0.1:$junk_port" >"$work/client.out" 2>"$work/client.err" &
    junk_client=$!
    reconnected() {
        [[ "$(sed -n '/not in the game.s frame format/,$p' "$work/client.out" | grep -c '^connecting to ')" -ge 2 ]]
    }
    wait_while_running "$junk_client" 3000 reconnected
    kill -TERM "$junk_client" 2>/dev/null
    wait "$junk_client" 2>/dev/null
    kill "$junk" 2>/dev/null
    wait "$junk" 2>/dev/null
    echo "--- a login server whose answer is no frame"
    [[ "$(grep -c "^the server's answer is not in the game's frame format ([0-9]* bytes read); connecting again$" "$work/client.out")" -eq 1 ]] ||
        fail "no frame: the cause was not said once at the first bad read: $(tail -20 "$work/client.out")"
    [[ "$(sed -n '/not in the game.s frame format/,$p' "$work/client.out" | grep -c '^connecting to ')" -ge 2 ]] ||
        fail "no frame: the transport did not go on trying"
}

# The update to the dev server's release, and the page across the restart it brings.
road_update() {
    # ----- the update -----

    # From the settings file, against the dev server's release: the content is installed (the scripts
    # restart the client, which runs again with the same arguments), then found up to date.
    printf 'update = 127.0.0.1:%s\n' "$update" >"$work/update.conf"
    run_client "an update from the settings file" --settings "$work/update.conf" --login "127.0.0.1:$port"
    for text in "update: application information from http://127.0.0.1:$update/appInfoV3 (from $work/update.conf)" \
        "installed configuration 1.0.1 (was 1.0.0)" "installed scripts 101 (was 0)" \
        "scripts: revision 101 from $data/downloads/src/101" \
        "installed bundles 1.0.1 (was 1.0.0)" "first scene: GameStart (template 101)" \
        "entered the game server: login road complete"; do
        grep -qF "$text" "$work/client.out" || fail "update from the settings file: no line '$text'"
    done
    [[ $status -eq 0 ]] || fail "update from the settings file: status $status"
    # With the application information at hand the first screen asks for the agreement, which the
    # run accepts, once (the start after the restart finds it accepted); the agreement then opens
    # the health notice, the next screen of the chain.
    [[ "$(grep -c "^start-up: pressed GameStart/Screens/PrivacyAgreement/Accept: the agreement accepted$" "$work/client.out")" -eq 1 ]] ||
        fail "update from the settings file: the agreement was not accepted exactly once"
    grep -E '^(screen 5000[0-9] shows:|start-up: pressed|phase Sync$)' "$work/client.out" | head -6 | tr '\n' '|' |
        grep -qF "screen 50006 shows:|screen 50003 shows:|start-up: pressed GameStart/Screens/PrivacyAgreement/Accept: the agreement accepted|screen 50007 shows:|screen 50009 shows:|phase Sync|" ||
        fail "update from the settings file: the notices did not come in order before the update"
    run_client "--update wins over the settings file" --settings "$work/unreachable.conf" \
        --update "127.0.0.1:$update" --login "127.0.0.1:$port"
    grep -qF "up to date: configuration 1.0.1, scripts 101, bundles 1.0.1" "$work/client.out" ||
        fail "--update: the second run was not up to date"
    grep -q "^screen 50003 shows:" "$work/client.out" && fail "--update: the accepted agreement was asked for again"
    grep -qF "(from --update)" "$work/client.out" || fail "--update: not the endpoint in use"
    rm -rf "$data/downloads" "$data/bootstrap" "$data/playerprefs.json"

    # --view on a fresh user data folder: the update installs new scripts and the client restarts
    # itself; the restarted client serves the page at the same address (port and token), so the page
    # a person opened goes on working.
    view_data="$work/view-data"
    mkdir -p "$view_data"
    QX_USER_DATA_DIR="$view_data" timeout 600 "$client" --view --update "127.0.0.1:$update" \
        --login "127.0.0.1:$port" >"$work/view.out" 2>"$work/view.err" &
    view_pid=$!
    two_views() { [[ "$(grep -c '^view: http://' "$work/view.out")" -ge 2 ]]; }
    wait_while_running "$view_pid" 3000 two_views
    echo "--- --view across the restart"
    mapfile -t view_addresses < <(grep '^view: http://' "$work/view.out" | sed 's/^view: //')
    if [[ ${#view_addresses[@]} -ne 2 ]]; then
        cat "$work/view.out" "$work/view.err"
        fail "--view: the client did not restart and serve its page again"
    elif [[ "${view_addresses[0]}" != "${view_addresses[1]}" ]]; then
        fail "--view: the restart moved the page from ${view_addresses[0]} to ${view_addresses[1]}"
    else
        grep -q "the address of the run before the restart: the open page reconnects by itself" \
            "$work/view.out" || fail "--view: the restarted client did not say the address is kept"
        page_status="$(curl -s -o /dev/null -w '%{http_code}' --max-time 10 "${view_addresses[1]}")"
        [[ "$page_status" == 200 ]] || fail "--view: the kept address answered $page_status"
    fi
    kill -TERM "$view_pid" 2>/dev/null
    wait "$view_pid" 2>/dev/null
}

# Bad input to the client and the dev server.
road_refusals() {
    # ----- bad input is refused -----

    # Each row: a --login value that must be refused, and a word the message must hold.
    while IFS='|' read -r value word; do
        run_client "--login '$value'" --login "$value"
        if [[ $status -ne 2 ]] || ! grep -qi -- "$word" "$work/client.err"; then
            cat "$work/client.out" "$work/client.err"
            fail "--login '$value' was not refused with status 2 and a message about '$word'"
        fi
        grep -q "connecting" "$work/client.out" && fail "--login '$value': the client connected"
    done <<'EOF'
127.0.0.1|HOST:PORT
127.0.0.1:|no port
:41700|no host
127.0.0.1:0|1 to 65535
127.0.0.1:65536|1 to 65535
127.0.0.1:-1|1 to 65535
127.0.0.1:http|1 to 65535
127.0.0.1:080000|1 to 65535
::1:41700|brackets
[::1|closing
[::1]|needs a port
[::1]41700|needs a port
[fe80::zz]:41700|not an IPv6
256.1.1.1:41700|not an IPv4
bad_host:41700|not a host name
-host:41700|not a host name
EOF

    printf '\nlogin = 127.0.0.1:99999\n' >"$work/bad-port.conf"
    printf 'server = 127.0.0.1:%s\n' "$port" >"$work/unknown-key.conf"
    printf 'login = 127.0.0.1:%s,,127.0.0.1:1\n' "$port" >"$work/empty-entry.conf"
    printf 'login = 127.0.0.1:1\nlogin = 127.0.0.1:2\n' >"$work/twice.conf"
    printf 'login 127.0.0.1:1\n' >"$work/no-equals.conf"
    printf 'update = 127.0.0.1:1, 127.0.0.1:2\n' >"$work/bad-update.conf"
    mkdir -p "$work/empty" "$work/conf-folder.conf"
    mkfifo "$work/fifo.conf"
    # Each row: arguments that must be refused (fields split by spaces), and a word of the message.
    while IFS='|' read -r args word; do
        read -ra argv <<<"$args"
        run_client "$args" "${argv[@]}"
        if [[ $status -ne 2 ]] || ! grep -qi -- "$word" "$work/client.err"; then
            cat "$work/client.out" "$work/client.err"
            fail "'$args' was not refused with status 2 and a message about '$word'"
        fi
    done <<EOF
--login|needs a value
--port 41700|unknown argument
--settings $work/missing.conf|does not exist
--settings $work/bad-port.conf|bad-port.conf:2
--settings $work/unknown-key.conf|unknown setting
--settings $work/empty-entry.conf|empty entry
--settings $work/twice.conf|twice
--settings $work/no-equals.conf|key = value
--update 127.0.0.1|HOST:PORT
--update 127.0.0.1:1 --update 127.0.0.1:2|twice
--settings $work/bad-update.conf|update takes one address
--settings $work/conf-folder.conf|is a folder, not a file
--settings /dev/zero|is not a regular file
--settings /dev/urandom|is not a regular file
--settings $work/fifo.conf|is not a regular file
--update 127.0.0.1:1,127.0.0.1:2|not a list
--login 127.0.0.1:1,127.0.0.1:2|not a list
--content|needs a value
--content $work/empty|holds no table index
--content $work/no-such-folder|holds no table index
EOF

    # A bad settings file in the user's data folder is refused too, not skipped.
    echo "login = 127.0.0.1" >"$data/client.conf"
    run_client "bad settings file in the user's data folder"
    [[ $status -eq 2 ]] && grep -q "client.conf:1" "$work/client.err" ||
        fail "a bad settings file in the user's data folder was not refused with status 2"
    rm "$data/client.conf"
    # The user's data folder's settings file linked to a device is refused, never read.
    ln -s /dev/zero "$data/client.conf"
    run_client "client.conf linked to /dev/zero"
    [[ $status -eq 2 ]] && grep -q "client.conf' is not a regular file" "$work/client.err" ||
        fail "client.conf linked to /dev/zero was not refused with status 2 (status $status)"
    rm "$data/client.conf"
    # A NUL byte in the settings file does not cut the message short: it is shown, and the rest
    # of the line follows it.
    printf 'login = 127.0.0.1:1\0tail\n' >"$data/client.conf"
    run_client "a NUL byte in the settings file"
    [[ $status -eq 2 ]] && grep -qF 'client.conf:1: ' "$work/client.err" &&
        grep -qF '\x00tail' "$work/client.err" ||
        fail "a NUL byte in the settings file cut its message (status $status)"
    rm "$data/client.conf"

    run_client "--help" --help
    [[ $status -eq 0 ]] && grep -q -- "--login HOST:PORT" "$work/client.out" || fail "--help prints no usage"

    # ----- the dev server -----

    "$devserver" --login-port 70000 >/dev/null 2>"$work/err"
    [[ $? -eq 2 ]] && grep -q "65535" "$work/err" || fail "the dev server took --login-port 70000"
    "$devserver" --login-port "$port" --game-port 0 --update-port 0 >/dev/null 2>"$work/err"
    [[ $? -eq 1 ]] && grep -q "cannot listen" "$work/err" ||
        fail "a second dev server on a port in use did not fail with status 1"
    "$devserver" --login-port 0 --game-port 0 --update-port "$update" >/dev/null 2>"$work/err"
    [[ $? -eq 1 ]] && grep -q "cannot listen on update port" "$work/err" ||
        fail "a second dev server on an update port in use did not fail with status 1"
    "$devserver" --login-port 0 --game-port 0 --update-port 0 --release 9.9.9 >/dev/null 2>"$work/err"
    [[ $? -eq 2 ]] && grep -q "no release 9.9.9 is built" "$work/err" && grep -q "1.0.1" "$work/err" ||
        fail "the dev server took a release that is not built"
    "$devserver" --login-port 0 --game-port 0 --update-port 0 --seconds 1 >"$work/newest" 2>"$work/err"
    grep -q "^listening login=[0-9]* game=[0-9]* session=[0-9]* update=[0-9]* release=1.0.2 payment=[0-9]*$" \
        "$work/newest" || fail "without --release the dev server does not serve the newest release"
}

for group in "${groups[@]}"; do
    "road_$group"
done

# A clean stop after every exchange above: no request failed the servers' checks.
kill -TERM "$server"
wait "$server"
server_status=$?
server=""
if [[ $server_status -ne 0 ]]; then
    cat "$work/server.err"
    fail "the dev server stopped with status $server_status"
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all cases passed"
