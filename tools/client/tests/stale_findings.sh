#!/usr/bin/env bash
# Runs every walk of a built tree (the feature walks at both widths and the browser walk) and
# lists the lines of known_findings.txt that none of them found any more; with --drop, takes
# those lines out of the list. The other CTest options pass on (-j N).
# Usage: stale_findings.sh BUILD_DIR [--drop] [ctest options...]
set -uo pipefail
build="$1"
shift
drop=0
if [[ "${1:-}" == "--drop" ]]; then
    drop=1
    shift
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
known="$here/known_findings.txt"
seen="$(mktemp)"
trap 'rm -f "$seen" "$seen.stale"' EXIT
rc=0
QX_FINDINGS_SEEN="$seen" ctest --test-dir "$build" -R '^qx_walk_|^qx_client_browser_walk$' "$@" || rc=$?
# A walk that failed may have stopped before the screens of its lines: list, but never drop.
((rc == 0)) || echo "stale_findings: some walks failed; nothing is dropped"
# Comment and blank lines stay; a finding line is stale when no walk printed its key.
grep -v '^#' "$known" | grep -v '^$' | grep -vxFf "$seen" >"$seen.stale" || true
echo "stale_findings: $(wc -l <"$seen.stale") of $(grep -cv '^#' "$known") listed findings were not found"
cat "$seen.stale"
if ((drop && rc == 0)) && [[ -s "$seen.stale" ]]; then
    grep -vxFf "$seen.stale" "$known" >"$known.new" && mv "$known.new" "$known"
fi
exit "$rc"
