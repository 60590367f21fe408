"""Parser and checker for the record IDL dialect (docs/records.md).

All files given together form one program: names are global, there are no includes.
Every error carries the file and line it is about.
"""

import re
from dataclasses import dataclass, field
from typing import Dict, List, Optional


class IdlError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")
        self.path = path
        self.line = line


BASE_TYPES = ("bool", "byte", "i16", "i32", "i64", "double", "string", "binary")
# Thrift keeps "i8" as a synonym of byte.
BASE_ALIASES = {"i8": "byte"}
RESERVED_WORDS = {
    "include", "cpp_include", "namespace", "typedef", "const", "union", "exception", "service",
    "senum", "slist", "oneway", "throws", "extends", "void",
}
STRUCT_ANNOTATIONS = {"qx.role": ("request", "response", "element"), "qx.type": None}
FIELD_ANNOTATIONS = {"qx.text": ("hide",)}


@dataclass
class Type:
    kind: str  # a base type, "list", "set", "map" or "named"
    line: int
    name: str = ""  # named: the struct or enum name
    elem: Optional["Type"] = None  # list/set element, map value
    key: Optional["Type"] = None  # map key
    target: object = None  # named: the resolved Struct or Enum

    def spelling(self):
        if self.kind in ("list", "set"):
            return f"{self.kind}<{self.elem.spelling()}>"
        if self.kind == "map":
            return f"map<{self.key.spelling()},{self.elem.spelling()}>"
        if self.kind == "named":
            return self.name
        return self.kind

    @property
    def is_struct(self):
        return self.kind == "named" and isinstance(self.target, Struct)

    @property
    def is_enum(self):
        return self.kind == "named" and isinstance(self.target, Enum)


@dataclass
class Field:
    id: int
    required: bool
    type: Type
    wire: str
    line: int
    hidden: bool = False

    @property
    def prop(self):
        return self.wire[0].upper() + self.wire[1:]


@dataclass
class Struct:
    name: str
    path: str
    line: int
    fields: List[Field] = field(default_factory=list)
    role: str = ""
    type_id: int = -1
    unit: "Unit" = None


@dataclass
class EnumItem:
    name: str
    value: int
    line: int


@dataclass
class Enum:
    name: str
    path: str
    line: int
    items: List[EnumItem] = field(default_factory=list)
    unit: "Unit" = None


@dataclass
class Unit:
    path: str
    rel: str
    structs: List[Struct] = field(default_factory=list)
    enums: List[Enum] = field(default_factory=list)
    # For a file read only for its declarations: the include folder of its generated headers.
    imported_from: Optional[str] = None


TOKEN_RE = re.compile(
    r"""
    (?P<ws>[ \t\r]+)
  | (?P<nl>\n)
  | (?P<linecomment>(//|\#)[^\n]*)
  | (?P<blockcomment>/\*.*?\*/)
  | (?P<string>"[^"\n]*"|'[^'\n]*')
  | (?P<number>[+-]?\d+)
  | (?P<ident>[A-Za-z_][A-Za-z0-9_.]*)
  | (?P<punct>[{}()<>,;:=])
    """,
    re.VERBOSE | re.DOTALL,
)


@dataclass
class Token:
    kind: str
    text: str
    line: int


def tokenize(path, text):
    """Returns the tokens."""
    tokens = []
    pos, line = 0, 1
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m:
            raise IdlError(path, line, f"unexpected character {text[pos]!r}")
        kind = m.lastgroup
        value = m.group(kind)
        if kind == "string":
            tokens.append(Token("string", value[1:-1], line))
        elif kind not in ("ws", "nl", "blockcomment", "linecomment"):
            tokens.append(Token(kind, value, line))
        line += value.count("\n")
        pos = m.end()
    tokens.append(Token("eof", "", line))
    return tokens


class Parser:
    def __init__(self, path, rel, text):
        self.path = path
        self.tokens = tokenize(path, text)
        self.pos = 0
        self.unit = Unit(path, rel)

    def peek(self):
        return self.tokens[self.pos]

    def next(self):
        tok = self.tokens[self.pos]
        self.pos += 1
        return tok

    def fail(self, tok, message):
        raise IdlError(self.path, tok.line, message)

    def expect(self, text):
        tok = self.next()
        if tok.text != text or tok.kind in ("string", "eof"):
            self.fail(tok, f"expected '{text}', found {describe(tok)}")
        return tok

    def accept(self, text):
        tok = self.peek()
        if tok.kind == "punct" and tok.text == text:
            self.pos += 1
            return True
        return False

    def ident(self, what):
        tok = self.next()
        if tok.kind != "ident":
            self.fail(tok, f"expected {what}, found {describe(tok)}")
        return tok

    def parse(self):
        while self.peek().kind != "eof":
            tok = self.next()
            if tok.kind == "ident" and tok.text == "struct":
                self.parse_struct(tok)
            elif tok.kind == "ident" and tok.text == "enum":
                self.parse_enum(tok)
            elif tok.kind == "ident" and tok.text in ("include", "cpp_include", "namespace"):
                self.fail(tok, f"'{tok.text}' is not used: all record IDL files are read as one program")
            else:
                self.fail(tok, f"expected 'struct' or 'enum', found {describe(tok)}")
        return self.unit

    def parse_name(self, what):
        tok = self.ident(what)
        if "." in tok.text or tok.text in RESERVED_WORDS or tok.text in BASE_TYPES:
            self.fail(tok, f"'{tok.text}' cannot name a {what.split()[-1]}")
        return tok

    def parse_struct(self, head):
        name = self.parse_name("struct name")
        st = Struct(name.text, self.path, name.line, unit=self.unit)
        self.expect("{")
        while not self.accept("}"):
            st.fields.append(self.parse_field(st))
        for key, value, tok in self.parse_annotations():
            if key not in STRUCT_ANNOTATIONS:
                self.fail(tok, f"unknown struct annotation '{key}' (known: {', '.join(STRUCT_ANNOTATIONS)})")
            if key == "qx.role":
                if value not in STRUCT_ANNOTATIONS[key]:
                    self.fail(tok, f"qx.role is request, response or element, not '{value}'")
                st.role = value
            else:
                if not re.fullmatch(r"\d+", value) or int(value) > 65535:
                    self.fail(tok, f"qx.type is a type id from 0 to 65535, not '{value}'")
                st.type_id = int(value)
        self.accept(";")
        self.unit.structs.append(st)

    def parse_field(self, st):
        tok = self.next()
        if tok.kind != "number":
            self.fail(tok, f"expected a field id in '{st.name}', found {describe(tok)}")
        fid = int(tok.text)
        if fid < 1 or fid > 32767:
            self.fail(tok, f"field id {fid} in '{st.name}' is out of range 1..32767")
        self.expect(":")
        req = self.next()
        if req.text not in ("required", "optional"):
            self.fail(req, f"field {fid} of '{st.name}' must say 'required' or 'optional', "
                      f"found {describe(req)}")
        ftype = self.parse_type()
        wire = self.next()
        if wire.kind != "ident" or "." in wire.text:
            self.fail(wire, f"expected the wire name of field {fid} of '{st.name}', found {describe(wire)}")
        if self.peek().text == "=":
            self.fail(self.peek(), f"field '{wire.text}' of '{st.name}': default values are not supported")
        f = Field(fid, req.text == "required", ftype, wire.text, tok.line)
        for key, value, atok in self.parse_annotations():
            if key not in FIELD_ANNOTATIONS:
                self.fail(atok, f"unknown field annotation '{key}' (known: {', '.join(FIELD_ANNOTATIONS)})")
            if value not in FIELD_ANNOTATIONS[key]:
                self.fail(atok, f"{key} takes {' or '.join(FIELD_ANNOTATIONS[key])}, not '{value}'")
            f.hidden = True
        if not self.accept(";"):
            self.accept(",")
        return f

    def parse_type(self):
        tok = self.next()
        if tok.kind != "ident":
            self.fail(tok, f"expected a type, found {describe(tok)}")
        text = BASE_ALIASES.get(tok.text, tok.text)
        if text in BASE_TYPES:
            return Type(text, tok.line)
        if text in ("list", "set"):
            self.expect("<")
            elem = self.parse_type()
            self.expect(">")
            return Type(text, tok.line, elem=elem)
        if text == "map":
            self.expect("<")
            key = self.parse_type()
            self.expect(",")
            value = self.parse_type()
            self.expect(">")
            return Type("map", tok.line, key=key, elem=value)
        if text in RESERVED_WORDS or "." in text:
            self.fail(tok, f"'{text}' is not a type of this dialect")
        return Type("named", tok.line, name=text)

    def parse_annotations(self):
        out = []
        if not self.accept("("):
            return out
        while not self.accept(")"):
            key = self.ident("an annotation name")
            self.expect("=")
            value = self.next()
            if value.kind != "string":
                self.fail(value, f"annotation '{key.text}' needs a quoted value")
            out.append((key.text, value.text, key))
            if not self.accept(","):
                self.accept(";")
        return out

    def parse_enum(self, head):
        name = self.parse_name("enum name")
        en = Enum(name.text, self.path, name.line, unit=self.unit)
        self.expect("{")
        value = 0
        while not self.accept("}"):
            item = self.ident("an enum value name")
            if self.accept("="):
                num = self.next()
                if num.kind != "number":
                    self.fail(num, f"enum value '{item.text}' needs a number")
                value = int(num.text)
            if not -2**31 <= value < 2**31:
                self.fail(item, f"enum value '{item.text}' does not fit in i32")
            en.items.append(EnumItem(item.text, value, item.line))
            value += 1
            if not self.accept(","):
                self.accept(";")
        self.parse_annotations()
        self.accept(";")
        self.unit.enums.append(en)


def describe(tok):
    if tok.kind == "eof":
        return "the end of the file"
    if tok.kind == "string":
        return f'"{tok.text}"'
    return f"'{tok.text}'"


@dataclass
class Program:
    units: List[Unit]
    types: Dict[str, object]

    @property
    def structs(self):
        return [s for u in self.units for s in u.structs]

    @property
    def enums(self):
        return [e for u in self.units for e in u.enums]


def load(paths, root=None, imports=()):
    """imports: (include folder, path) pairs of IDL files whose records another library generates;
    their names resolve here, and nothing is generated for them."""
    import os

    units = []
    for path in paths:
        with open(path, encoding="utf-8") as fh:
            text = fh.read()
        rel = os.path.relpath(path, root) if root else os.path.basename(path)
        units.append(Parser(path, rel, text).parse())
    imported = []
    for include_dir, path in imports:
        with open(path, encoding="utf-8") as fh:
            text = fh.read()
        unit = Parser(path, os.path.basename(path), text).parse()
        unit.imported_from = include_dir.strip("/")
        imported.append(unit)
    return check(units, imported)


def check(units, imported=()):
    types = {}
    rels = {}
    for unit in list(units) + list(imported):
        if unit.imported_from is None:
            key = file_ident(unit.rel)
            if key in rels:
                raise IdlError(unit.path, 1, f"file name clashes with {rels[key]} in generated sources")
            rels[key] = unit.path
        for decl in sorted(unit.structs + unit.enums, key=lambda d: d.line):
            if decl.name in types:
                first = types[decl.name]
                raise IdlError(decl.path, decl.line, f"duplicate type name '{decl.name}' "
                               f"(first declared at {first.path}:{first.line})")
            types[decl.name] = decl
    for unit in list(units) + list(imported):
        for en in unit.enums:
            seen = {}
            for item in en.items:
                if item.name in seen:
                    raise IdlError(en.path, item.line, f"duplicate value '{item.name}' in enum '{en.name}'")
                seen[item.name] = item
        for st in unit.structs:
            ids, wires, props = {}, {}, {}
            for f in st.fields:
                if f.id in ids:
                    raise IdlError(st.path, f.line, f"duplicate field id {f.id} in '{st.name}' "
                                   f"(also '{ids[f.id].wire}' at line {ids[f.id].line})")
                if f.wire in wires:
                    raise IdlError(st.path, f.line, f"duplicate field name '{f.wire}' in '{st.name}' "
                                   f"(first at line {wires[f.wire].line})")
                if f.prop in props:
                    raise IdlError(st.path, f.line, f"fields '{f.wire}' and '{props[f.prop].wire}' of "
                                   f"'{st.name}' both give the property '{f.prop}'")
                ids[f.id] = wires[f.wire] = props[f.prop] = f
                resolve(f.type, types, st, f)
    return Program(units, types)


def resolve(t, types, st, f, role="field"):
    if t.kind == "named":
        target = types.get(t.name)
        if target is None:
            raise IdlError(st.path, t.line, f"unknown type '{t.name}' in field '{f.wire}' of '{st.name}'")
        t.target = target
    elif t.kind in ("list", "set"):
        resolve(t.elem, types, st, f)
    elif t.kind == "map":
        resolve(t.key, types, st, f)
        resolve(t.elem, types, st, f)
        if t.key.kind in ("list", "set", "map"):
            raise IdlError(st.path, t.line, f"field '{f.wire}' of '{st.name}': a map key must be a number, "
                           f"bool, string, enum or record, not {t.key.spelling()}")


def file_ident(rel):
    stem = re.sub(r"\.thrift$", "", rel)
    return re.sub(r"[^A-Za-z0-9]", "_", stem)
