#!/usr/bin/env bash
# The running client serves every service that its code looks up: the client starts from its
# entry against the dev game and update servers, updates, walks the login road, plays the new
# account's first fight and reaches the main city, then prints every interface that code looked
# up while nothing was registered under it (--missing-seams). Only the services of the feature
# subsystems that are not built yet may be missing, each named in FEATURE_SEAMS below; the list
# shrinks as they land. An entry of the list that is no longer missing fails too, so the list
# stays true.
# Usage: missing_seams.sh QX_CLIENT QX_DEVSERVER
set -uo pipefail
client="$1"
devserver="$2"

# The services of the feature subsystems (16-31) that nothing serves yet, by subsystem.
FEATURE_SEAMS=(
    # The managers the business-centre loader starts on the game server.
    IPlayerPrestigeManager  # 16 general roster
    IEquipBagManager        # 17 equipment and gear
    ITechniqueManager       # 17 equipment and gear
    IVisitManager           # 18 army and recruitment
    IAllyManager            # 20 home city and alliance
    IDungeonCityCtrl        # 20 home city and alliance
    IClanFightTankTemplates # 22 clan war: the tank looks of the game entry
    IChatHandleManager      # 26 chat and mail
    IMainUIChat             # 26 chat and mail: the main city's channel list and mini chat
    IPlayerCompareManager   # 28 bag, shops and profile
    IChildrenManger         # 31 heirs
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
for _ in $(seq 100); do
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
if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "every looked-up seam of subsystems 1-14 is served"
