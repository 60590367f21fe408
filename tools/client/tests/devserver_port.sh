# Sourced by the walks: starts the dev server with the arguments given, its output in
# "$out/server.out" and "$out/server.err", and sets `server` (its pid), `port` (its login port) and
# `payment_port` (its test payment backend's port).
start_devserver() {
    "$devserver" --login-port 0 --game-port 0 --update-port 0 --payment-port 0 "$@" \
        >"$out/server.out" \
        2>"$out/server.err" &
    server=$!
    local line=""
    # While it runs; five minutes at most, a guard against a hang (a loaded machine's sanitized
    # server takes its time to read its content).
    for _ in $(seq 3000); do
        line="$(grep -m1 '^listening ' "$out/server.out" 2>/dev/null)" && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    port="$(sed -n 's/^listening login=\([0-9]*\) .*/\1/p' <<<"$line")"
    payment_port="$(sed -n 's/^listening .* payment=\([0-9]*\).*/\1/p' <<<"$line")"
    [[ -n "$port" ]] || {
        cat "$out/server.out" "$out/server.err"
        echo "FAIL: the dev server printed no port line"
        exit 1
    }
}
