#!/usr/bin/env python3
"""Turns record IDL files (read together as one program) into C++ records.

  recordgen.py --out DIR --namespace com.tolvo.messages --include-dir protocol --registry NAME
               [--root DIR] [--import INCLUDE_DIR=IDL]... [--list | --stamp FILE] IDL...

--import names an IDL file of another records library (same namespace) whose records these refer
to; its headers are included from INCLUDE_DIR and nothing is generated for it.

--list prints the files that generation writes, one a line, and writes nothing.
Files are only rewritten when their text changes, so an unchanged record recompiles nothing.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cppgen  # noqa: E402
import idl  # noqa: E402


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--namespace", required=True)
    ap.add_argument("--include-dir", default="")
    ap.add_argument("--registry", required=True)
    ap.add_argument("--root")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--stamp")
    ap.add_argument("--import", dest="imports", action="append", default=[])
    ap.add_argument("idl", nargs="*")
    args = ap.parse_args(argv)
    imports = []
    for entry in args.imports:
        include_dir, sep, path = entry.partition("=")
        if not sep or not path:
            print(f"recordgen: error: --import takes INCLUDE_DIR=IDL, not '{entry}'", file=sys.stderr)
            return 1
        imports.append((include_dir, path))
    try:
        program = idl.load(sorted(args.idl), args.root, imports)
        cppgen.check_names(program, args.registry)
    except idl.IdlError as e:
        print(f"recordgen: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"recordgen: error: {e}", file=sys.stderr)
        return 1
    names = cppgen.Names(args.namespace, args.include_dir, args.registry, program)
    files = cppgen.outputs(names, program, args.out)
    if args.list:
        for path, _ in files:
            print(path.replace(os.sep, "/"))
        return 0
    for path, produce in files:
        write_if_changed(path, produce())
    remove_stale(files)
    if args.stamp:
        os.makedirs(os.path.dirname(args.stamp) or ".", exist_ok=True)
        with open(args.stamp, "w") as fh:
            fh.write("")
    return 0


def remove_stale(files):
    """Drops what an earlier run wrote for records that no longer exist, so nothing includes them."""
    wanted = {os.path.abspath(p) for p, _ in files}
    folders = {os.path.dirname(p) for p in wanted}
    for folder in folders:
        for name in os.listdir(folder):
            path = os.path.abspath(os.path.join(folder, name))
            if path not in wanted and (name.endswith(".h") or name.endswith(".cpp")):
                os.remove(path)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(text)
    os.replace(tmp, path)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
