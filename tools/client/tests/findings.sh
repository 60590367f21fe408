# The screen check's findings in a client's output against the list of known ones.
# check_findings OUTPUT KNOWN: prints "FAIL: finding: ..." for each finding in OUTPUT (a line
# "finding: SCREEN | PATH | KIND | DETAIL") whose "SCREEN | PATH | KIND" is not a line of KNOWN
# (blank lines and lines starting with "#" aside), and answers how many there were (0: status 0).
check_findings() {
    local output="$1" known="$2" unknown=0 line key
    while IFS= read -r line; do
        key="${line#finding: }"
        # The screen, the path and the kind: the detail (sizes, the other widget) may vary.
        key="$(awk -F' [|] ' '{ print $1 " | " $2 " | " $3 }' <<<"$key")"
        # Whole lines only (a comment is never a key); no pipe, which pipefail would fail on the
        # first grep's broken pipe once the second has its match.
        if ! grep -qxF -- "$key" "$known"; then
            echo "FAIL: ${line}"
            unknown=$((unknown + 1))
        fi
    done < <(grep -a '^finding: ' "$output" | sort -u)
    return "$((unknown > 0))"
}
