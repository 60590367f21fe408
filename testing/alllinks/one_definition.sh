#!/usr/bin/env bash
# No symbol is defined by two libraries: with shared modules a second definition links silently
# and one of the two wins at run time, so the check reads what each library exports.
# Usage: one_definition.sh <library>...
set -euo pipefail
for lib in "$@"; do
    # Strong definitions only: text, data, bss and read-only data. Inline functions, template
    # instances and their statics are weak or unique and shared by design; the linker's own
    # markers stand in every library.
    nm -D --defined-only --format=posix "$lib" |
        awk -v lib="$(basename "$lib")" '$2 ~ /^[TDBR]$/ && $1 !~ /^(_edata|_end|__bss_start|_init|_fini)$/ { print $1, lib }'
done | sort | awk '
    $1 == last { if (!shown) print "defined twice: " last " in " lastlib; print "defined twice: " $1 " in " $2; shown = 1; bad = 1; next }
    { last = $1; lastlib = $2; shown = 0 }
    END { if (bad) exit 1; print "one definition: no symbol defined by two libraries" }'
