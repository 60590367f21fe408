# The screen check's findings in a client's output against the list of known ones.
# check_findings OUTPUT KNOWN: for each finding in OUTPUT (a line "finding: SCREEN | PATH | KIND |
# DETAIL") whose "SCREEN | PATH | KIND" is not a line of KNOWN (blank lines and lines starting
# with "#" aside), prints "FAIL: finding: ..." when its kind is one the walks are clean of
# (by default every kind KNOWN holds no line of; QX_CHECK_STRICT_KINDS, "|"-separated, names them
# instead), else "new finding: ...", and answers how many failed (0: status 0).
# A kind the list still holds lines of is being worked down: a new one of it is shown, not failed,
# until the list has none of it left.
# QX_FINDINGS_SEEN, when set, names a file each finding's key is appended to (stale_findings.sh
# collects them over every walk).
check_findings() {
    local output="$1" known="$2" unknown=0 line key kind
    local strict
    if [[ -n "${QX_CHECK_STRICT_KINDS+set}" ]]; then
        strict="|$QX_CHECK_STRICT_KINDS|"
    else
        # The kinds the list holds lines of are the lenient ones: "!" marks the list as theirs.
        strict="!|$(awk -F' [|] ' '!/^[[:space:]]*(#|$)/ && NF >= 3 { print $3 }' "$known" |
            sort -u | paste -sd'|')|"
    fi
    while IFS= read -r line; do
        key="${line#finding: }"
        # The screen, the path and the kind: the detail (sizes, the other widget) may vary.
        key="$(awk -F' [|] ' '{ print $1 " | " $2 " | " $3 }' <<<"$key")"
        [[ -z "${QX_FINDINGS_SEEN:-}" ]] || echo "$key" >>"$QX_FINDINGS_SEEN"
        # Whole lines only (a comment is never a key); no pipe, which pipefail would fail on the
        # first grep's broken pipe once the second has its match.
        if ! grep -qxF -- "$key" "$known"; then
            kind="${key##* | }"
            local named=0
            [[ "$strict" != *"|$kind|"* ]] || named=1
            if [[ "${strict:0:1}" == "!" ]]; then named=$((1 - named)); fi
            if ((named)); then
                echo "FAIL: ${line}"
                unknown=$((unknown + 1))
            else
                echo "new ${line}"
            fi
        fi
    done < <(grep -a '^finding: ' "$output" | sort -u)
    return "$((unknown > 0))"
}
