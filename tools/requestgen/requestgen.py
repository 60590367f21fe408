#!/usr/bin/env python3
"""Turns the request tables (src/requests/tables/*.requests) into the RequestFactory builders.

  requestgen.py --out DIR --idl-root DIR [--stamp FILE | --report] TABLE... IDL...

Each table becomes requests/<Stem>Requests.h (every row's declaration) and <Stem>Requests.cpp (the
bodies of the rows that plain filling covers). The protocol IDL gives each field's declared type,
which the record keeps whatever the argument's type.

--report prints, one a line, every argument whose
type differs from its field's: one wider than its field is cut to the field's type, so its wire
value can differ from the argument.

A row: `Builder Type Record Argument... [@hand]`, fields separated by blanks.
  Field:T        an argument of table type T (i8 i16 i32 i64 bool string list map record) filling
                 Field; a text, list, map or record argument takes the setter's type
  Field:map!empty  a null map argument is replaced by a new empty map, so the field is always set
  ~name:T        an argument that fills no field (T may also name a record class)
  Field=value    a fixed value, no argument
  @hand          the body is written by hand (the row still gives the declaration and is checked)
Type and Record may name two alternatives as A|B (a hand-written builder that chooses one).
"""

import argparse
import os
import re
import sys

# The source tree stays free of bytecode caches.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "recordgen"))

import cppgen  # noqa: E402
import idl  # noqa: E402
from recordgen import write_if_changed  # noqa: E402

NS = "com.tolvo.messages"
SCALARS = {"i8": "byte", "i16": "i16", "i32": "i32", "i64": "i64", "bool": "bool"}
WIDTH = {"bool": 1, "byte": 8, "i16": 16, "i32": 32, "i64": 64}
REF_KINDS = {"string": ("string",), "list": ("list", "set"), "map": ("map",), "record": ("named",)}


class TableError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")


class Arg:
    def __init__(self, text, path, line):
        self.path, self.line = path, line
        self.fixed = None
        self.ignored = text.startswith("~")
        self.or_empty = False
        body = text[1:] if self.ignored else text
        if "=" in body and ":" not in body:
            self.field, self.fixed = body.split("=", 1)
            self.table_type = None
            return
        if ":" not in body:
            raise TableError(path, line, f"argument '{text}' needs a type (Field:T)")
        self.field, self.table_type = body.split(":", 1)
        if self.table_type.endswith("!empty"):
            self.table_type = self.table_type[: -len("!empty")]
            self.or_empty = True
            if self.table_type != "map":
                raise TableError(path, line, f"'!empty' applies to maps only, not '{text}'")

    @property
    def param(self):
        name = self.field[0].lower() + self.field[1:]
        return name + "Value" if name in cppgen.CPP_KEYWORDS else name


class Row:
    def __init__(self, path, line, words):
        self.path, self.line = path, line
        self.hand = "@hand" in words
        words = [w for w in words if w != "@hand"]
        if len(words) < 3:
            raise TableError(path, line, "a row needs a builder, a type and a record")
        self.name = words[0]
        try:
            self.types = [int(t) for t in words[1].split("|")]
        except ValueError:
            raise TableError(path, line, f"type '{words[1]}' is not a number")
        self.records = words[2].split("|")
        if len(self.records) != len(self.types):
            raise TableError(path, line, "types and records must pair up")
        if len(self.records) > 1 and not self.hand:
            raise TableError(path, line, "a builder choosing between records must be @hand")
        self.args = [Arg(w, path, line) for w in words[3:]]


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as fh:
        for number, text in enumerate(fh, 1):
            text = text.split("#", 1)[0].strip()
            if text:
                rows.append(Row(path, number, text.split()))
    return rows


class Checked:
    """A row resolved against the records: parameter types and the setter calls."""

    def __init__(self, row, program, names):
        self.row = row
        self.params = []  # (c++ type, name, fills a field)
        self.sets = []  # (field property, expression) for the first record
        self.narrowing = []  # (argument, table type, field type)
        for record in row.records:
            st = program.types.get(record)
            if not isinstance(st, idl.Struct):
                raise TableError(row.path, row.line, f"'{record}' is not a record of the protocol")
        st = program.types[row.records[0]]
        filled = set()
        for arg in row.args:
            field = None
            if not arg.ignored:
                for other in row.records:
                    f = find_field(program.types[other], arg.field)
                    if f is None:
                        raise TableError(row.path, row.line, f"'{other}' has no field '{arg.field}'")
                    if other == row.records[0]:
                        field = f
                if arg.field in filled:
                    raise TableError(row.path, row.line, f"field '{arg.field}' is filled twice")
                filled.add(arg.field)
            if arg.fixed is not None:
                self.sets.append((field.prop, f"static_cast<{cppgen.cpp_type(names, field.type)}>({arg.fixed})"
                                  if field.type.kind in WIDTH else arg.fixed))
                continue
            ptype = self.param_type(arg, field, program, names)
            self.params.append((ptype, arg.param, not arg.ignored))
            if arg.ignored:
                continue
            expr = arg.param
            if field.type.kind in WIDTH and SCALARS[arg.table_type] != field.type.kind:
                expr = f"static_cast<{cppgen.cpp_type(names, field.type)}>({arg.param})"
                wider = WIDTH[SCALARS[arg.table_type]] > WIDTH[field.type.kind]
                self.narrowing.append((arg.field, arg.table_type, field.type.spelling(), wider))
            elif field.type.kind not in WIDTH:
                expr = f"std::move({arg.param})"
            if arg.or_empty:
                full = cppgen.container_type(names, field.type)
                expr = f"{arg.param} ? std::move({arg.param}) : std::make_shared<{full}>()"
            self.sets.append((field.prop, expr))
        if not row.hand:
            for f in st.fields:
                if f.required and f.prop not in filled:
                    raise TableError(row.path, row.line, f"required field '{f.prop}' of '{st.name}' "
                                     f"is left unset")

    def param_type(self, arg, field, program, names):
        t = arg.table_type
        if t in SCALARS:
            if field is not None and field.type.kind not in WIDTH:
                raise TableError(arg.path, arg.line, f"'{arg.field}' is {field.type.spelling()}, not {t}")
            return cppgen.SCALAR_CPP[SCALARS[t]]
        if field is None:
            target = program.types.get(t)
            if isinstance(target, idl.Struct):
                return f"std::shared_ptr<{names.q(t)}>"
            raise TableError(arg.path, arg.line, f"an unused argument needs a scalar or record type, not '{t}'")
        if t not in REF_KINDS or field.type.kind not in REF_KINDS[t] or (t == "record") != field.type.is_struct:
            raise TableError(arg.path, arg.line, f"'{arg.field}' is {field.type.spelling()}, not {t}")
        return cppgen.cpp_type(names, field.type, in_field=True)

    def declaration(self, definition=False):
        # A definition leaves the name of an argument that fills nothing in a comment.
        params = ", ".join(f"{t} /*{n}*/" if definition and not used else f"{t} {n}"
                           for t, n, used in self.params)
        return f"void {self.row.name}({params})"


def find_field(st, prop):
    for f in st.fields:
        if f.prop == prop:
            return f
    return None


def stem_of(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem[0].upper() + stem[1:] + "Requests"


def emit_header(stem, checked, names):
    out = [f"// Generated by tools/requestgen from {stem}. Do not edit.", "#pragma once", "",
           "#include <cstdint>", "#include <memory>", "#include <optional>", "#include <string>",
           "#include <vector>", "", '#include "base/OrderedMap.h"', ""]
    records = sorted({name for c in checked for name in referenced(c)})
    out += ["namespace com::tolvo::messages {"] + [f"class {r};" for r in records] + ["}", ""]
    out.append("namespace qx::RequestFactory {")
    out.append("")
    for c in checked:
        kinds = " or ".join(f"{t} {r}" for t, r in zip(c.row.types, c.row.records))
        out.append(f"// {kinds}")
        out.append(c.declaration() + ";")
    out += ["", "}  // namespace qx::RequestFactory", ""]
    return "\n".join(out)


def referenced(c):
    for t, _, _ in c.params:
        for m in re.finditer(r"::com::tolvo::messages::(\w+)", t):
            yield m.group(1)


def emit_source(stem, checked, names):
    out = [f"// Generated by tools/requestgen from {stem}. Do not edit.",
           f'#include "requests/{stem}.h"', "", "#include <utility>", "",
           '#include "requests/RequestCore.h"']
    out += sorted({f'#include "{names.header(r)}"' for c in checked if not c.row.hand
                   for r in c.row.records + list(referenced(c))})
    out += ["", "namespace qx::RequestFactory {", ""]
    for c in checked:
        if c.row.hand:
            continue
        out.append(c.declaration(definition=True) + " {")
        out.append(f"    auto record = std::make_shared<{names.q(c.row.records[0])}>();")
        for prop, expr in c.sets:
            out.append(f"    record->set_{prop}({expr});")
        out.append(f"    _sendRequest({c.row.types[0]}, std::move(record));")
        out.append("}")
        out.append("")
    out += ["}  // namespace qx::RequestFactory", ""]
    return "\n".join(out)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--idl-root")
    ap.add_argument("--report", action="store_true")
    ap.add_argument("--stamp")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args(argv)
    tables = [f for f in args.files if f.endswith(".requests")]
    idls = [f for f in args.files if f.endswith(".thrift")]
    try:
        program = idl.load(sorted(idls), args.idl_root)
        names = cppgen.Names(NS, "protocol", "ProtocolRegistry", program)
        outputs = []
        seen = {}
        for table in sorted(tables):
            checked = [Checked(row, program, names) for row in read_table(table)]
            for c in checked:
                key = (c.row.name, tuple(t for t, _, _ in c.params))
                if key in seen:
                    raise TableError(c.row.path, c.row.line, f"'{c.row.name}' is declared twice "
                                     f"(first at {seen[key]})")
                seen[key] = f"{c.row.path}:{c.row.line}"
            stem = stem_of(table)
            outputs.append((os.path.join(args.out, "requests", stem + ".h"),
                            lambda s=stem, c=checked: emit_header(s, c, names), checked))
            outputs.append((os.path.join(args.out, "requests", stem + ".cpp"),
                            lambda s=stem, c=checked: emit_source(s, c, names), checked))
    except (idl.IdlError, TableError) as e:
        print(f"requestgen: {e}", file=sys.stderr)
        return 1
    if args.report:
        for path, _, checked in outputs[::2]:
            for c in checked:
                for field, table_type, field_type, wider in c.narrowing:
                    how = "cut to the field" if wider else "widened"
                    print(f"{c.row.name}: {field} {table_type} -> {field_type} ({how})")
        return 0
    for path, produce, _ in outputs:
        write_if_changed(path, produce())
    if args.stamp:
        with open(args.stamp, "w") as fh:
            fh.write("")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
