#!/usr/bin/env bash
# The tests leave a user's data folder alone: the test programs run with QX_USER_DATA_DIR naming a
# folder a client had filled, and pass, and the folder is byte for byte as it was.
# Usage: user_data_untouched.sh <program> <gtest filter> [<program> <gtest filter> ...]
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
user="$work/user"
mkdir -p "$user/downloads/Configure/db" "$user/bootstrap"
printf '{"account":"a-real-player","language":"English","server":7}\n' >"$user/playerprefs.json"
printf '{"token":"kept"}\n' >"$user/credentials.json"
printf 'login = 127.0.0.1:1\n' >"$user/client.conf"
head -c 4096 /dev/urandom >"$user/downloads/Configure/db/SD_English.bytes"
touch -d '2026-01-01 00:00:00' "$user"/* "$user/downloads/Configure/db/SD_English.bytes"

snapshot() {
    (cd "$user" && find . -printf '%y %m %s %T@ %p\n' | sort && find . -type f -print0 | sort -z |
        xargs -0 sha256sum)
}
snapshot >"$work/before"

# One process per test, as CTest runs them.
status=0
while (($# >= 2)); do
    tests="$("$1" --gtest_list_tests --gtest_filter="$2" | awk '
        /^[^ ]/ { suite = $1 } /^  / { print suite $1 }')"
    [ -n "$tests" ] || { echo "user data: $(basename "$1") has no test matching $2"; status=1; }
    for test in $tests; do
        if ! QX_USER_DATA_DIR="$user" "$1" --gtest_filter="$test" >"$work/run.log" 2>&1; then
            echo "user data: $(basename "$1") $test failed with the user's folder set:"
            tail -40 "$work/run.log"
            status=1
        fi
    done
    shift 2
done

snapshot >"$work/after"
if ! diff -u "$work/before" "$work/after"; then
    echo "user data: the tests changed the user's data folder"
    status=1
fi
((status == 0)) && echo "user data: the folder is as it was"
exit $status
