#!/usr/bin/env python3
"""The one layout of the compact template sources and pieces (docs/content.md).

A value goes on one line when it fits in 100 columns where it stands; otherwise an object puts
each member, a list each item, on a line of its own, two spaces deeper. Members keep their
order; whole numbers are written without a fraction.

Usage: format_content.py [--fix] FILE_OR_FOLDER...
Without --fix it lists the files whose layout differs and exits 1; with --fix it rewrites them.
A folder stands for its .json files.
"""
import json
import math
import pathlib
import sys

WIDTH = 100
INDENT = "  "


def scalar(value):
    if isinstance(value, bool) or value is None:
        return json.dumps(value)
    if isinstance(value, float):
        if math.isfinite(value) and value == int(value) and abs(value) < 1e15:
            return str(int(value))
        return repr(value)
    if isinstance(value, int):
        return str(value)
    return json.dumps(value, ensure_ascii=False)


def one_line(value):
    if isinstance(value, dict):
        if not value:
            return "{}"
        return "{" + ", ".join(scalar(k) + ": " + one_line(v) for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(one_line(v) for v in value) + "]"
    return scalar(value)


def layout(value, indent, prefix, suffix, top=False):
    """Lines for `value` at `indent`, its first line starting with `prefix` (a member's key)."""
    flat = one_line(value)
    if not top and len(indent) + len(prefix) + len(flat) + len(suffix) <= WIDTH:
        return [indent + prefix + flat + suffix]
    if isinstance(value, dict) and value:
        lines = [indent + prefix + "{"]
        items = list(value.items())
        for i, (k, v) in enumerate(items):
            comma = "," if i + 1 < len(items) else ""
            lines += layout(v, indent + INDENT, scalar(k) + ": ", comma)
        lines.append(indent + "}" + suffix)
        return lines
    if isinstance(value, list) and value:
        lines = [indent + prefix + "["]
        for i, v in enumerate(value):
            comma = "," if i + 1 < len(value) else ""
            lines += layout(v, indent + INDENT, "", comma)
        lines.append(indent + "]" + suffix)
        return lines
    return [indent + prefix + flat + suffix]


def no_repeats(pairs):
    seen = {}
    for k, v in pairs:
        if k in seen:
            raise ValueError("member '%s' is there twice" % k)
        seen[k] = v
    return seen


def formatted(text):
    return "\n".join(layout(json.loads(text, object_pairs_hook=no_repeats), "", "", "", True)) + "\n"


def files_of(args):
    for arg in args:
        path = pathlib.Path(arg)
        if path.is_dir():
            yield from sorted(path.glob("*.json"))
        else:
            yield path


def main(argv):
    fix = "--fix" in argv
    args = [a for a in argv if a != "--fix"]
    if not args or any(a.startswith("--") for a in args):
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    differ = 0
    for path in files_of(args):
        text = path.read_text(encoding="utf-8")
        try:
            want = formatted(text)
        except ValueError as e:
            print("%s: not JSON: %s" % (path, e), file=sys.stderr)
            return 1
        if want == text:
            continue
        if fix:
            path.write_text(want, encoding="utf-8")
            print("format_content: rewrote %s" % path)
        else:
            print("format_content: %s differs from its layout" % path)
            differ += 1
    if differ:
        print("format_content: %d files differ; format_content.py --fix <file> rewrites" % differ)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
