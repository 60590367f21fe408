"""C++ emitter: one header per record and enum, one source per IDL file, one registry per library."""

from idl import file_ident

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern
false float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr
operator or or_eq private protected public register reinterpret_cast requires return short signed
sizeof static static_assert static_cast struct switch template this thread_local throw true try
typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
final override import module
NULL EOF errno stdin stdout stderr assert major minor makedev unix linux
""".split())

SCALAR_CPP = {"bool": "bool", "byte": "int8_t", "i16": "int16_t", "i32": "int32_t", "i64": "int64_t",
              "double": "double"}
WIRE = {"bool": "T_BOOL", "byte": "T_BYTE", "i16": "T_I16", "i32": "T_I32", "i64": "T_I64",
        "double": "T_DOUBLE", "string": "T_STRING", "binary": "T_STRING", "list": "T_LIST",
        "set": "T_SET", "map": "T_MAP"}
PROTO_FN = {"bool": "Bool", "byte": "Byte", "i16": "I16", "i32": "I32", "i64": "I64",
            "double": "Double", "string": "String", "binary": "Binary"}
KIND = {"bool": "Bool", "byte": "Byte", "i16": "I16", "i32": "I32", "i64": "I64", "double": "Double",
        "string": "String", "binary": "Binary", "list": "List", "set": "Set", "map": "Map"}

TP = "::apache::thrift::protocol"
QT = "::qx::thrift"


def member_name(wire):
    """The __isset member (and enum value) name: a C++ keyword or common macro gets a trailing '_'."""
    if wire in CPP_KEYWORDS or wire == "Isset":
        return wire + "_"
    return wire


def check_names(program, registry):
    """Names that C++ or the generated code would refuse, reported like the IDL checks."""
    from idl import IdlError

    for decl in program.structs + program.enums:
        if decl.name in CPP_KEYWORDS or decl.name in ("Isset", registry) or decl.name.startswith("recordgen_"):
            raise IdlError(decl.path, decl.line, f"'{decl.name}' cannot name a record or enum in C++ "
                           f"(a keyword, or a name the generated code uses)")


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Names:
    def __init__(self, namespace, include_dir, registry, program=None):
        self.namespace = namespace
        self.cpp_ns = namespace.replace(".", "::")
        self.include_dir = include_dir.strip("/")
        self.registry = registry
        # Imported declarations keep the headers their own library generated.
        self.imported = {}
        if program is not None:
            for name, decl in program.types.items():
                if decl.unit.imported_from is not None:
                    self.imported[name] = decl.unit.imported_from

    def q(self, name):
        return f"::{self.cpp_ns}::{name}"

    def header(self, name):
        include_dir = self.imported.get(name, self.include_dir)
        return f"{include_dir}/{name}.h" if include_dir else f"{name}.h"

    def enum_values(self, name):
        return f"::{self.cpp_ns}::recordgen_enums::{name}"


def wire_of(t):
    if t.kind == "named":
        return "T_STRUCT" if t.is_struct else "T_I32"
    return WIRE[t.kind]


def is_ref(t):
    """Null-able in a field: strings, records and containers."""
    return t.kind in ("string", "binary", "list", "set", "map") or t.is_struct


def is_container(t):
    return t.kind in ("list", "set", "map")


def record_keyed(t):
    return t.kind == "map" and t.key.is_struct


def cpp_type(names, t, in_field=False):
    if t.kind in SCALAR_CPP:
        return SCALAR_CPP[t.kind]
    if t.kind in ("string", "binary"):
        return "std::optional<std::string>" if in_field else "std::string"
    if t.kind == "named":
        return f"std::shared_ptr<{names.q(t.name)}>" if t.is_struct else names.q(t.name)
    return f"std::shared_ptr<{container_type(names, t)}>"


def container_type(names, t):
    if t.kind in ("list", "set"):
        return f"std::vector<{cpp_type(names, t.elem)}>"
    if record_keyed(t):
        return f"std::vector<std::pair<{cpp_type(names, t.key)}, {cpp_type(names, t.elem)}>>"
    return f"::qx::OrderedMap<{cpp_type(names, t.key)}, {cpp_type(names, t.elem)}>"


# Records of up to this many fields read them in id order through a chain of direct branches
# (small records are the ones read many times over, as list elements); larger ones through a
# switch in a loop, which the optimiser handles in linear time.
CHAINED_FIELDS = 8

FIXED_WIRE = {"byte": "int8_t", "i16": "int16_t", "i32": "int32_t", "i64": "int64_t", "double": "double"}


def fixed_wire(t):
    """The wire type of an element read and written in runs (fixed width, no conversion but an
    enum's), else None."""
    if t.kind in FIXED_WIRE:
        return FIXED_WIRE[t.kind]
    if t.is_enum:
        return "int32_t"
    return None


def walk_types(t):
    yield t
    if t.key is not None:
        yield from walk_types(t.key)
    if t.elem is not None:
        yield from walk_types(t.elem)


# --------------------------------------------------------------------------------------------------
# Headers


def emit_record_header(names, st):
    uses_optional = any(f.type.kind in ("string", "binary") for f in st.fields)
    types = [t for f in st.fields for t in walk_types(f.type)]
    uses_vector = any(t.kind in ("list", "set") or record_keyed(t) for t in types)
    uses_map = any(t.kind == "map" and not record_keyed(t) for t in types)
    records = sorted({t.name for t in types if t.is_struct and t.name != st.name})
    enums = sorted({t.name for t in types if t.is_enum})
    out = ["// Generated by tools/recordgen from " + st.unit.rel + ". Do not edit.", "#pragma once", ""]
    out += ["#include <cstdint>", "#include <memory>"]
    if uses_optional:
        out.append("#include <optional>")
    out.append("#include <string>")
    if uses_vector:
        out += ["#include <utility>", "#include <vector>"]
    out.append("")
    if uses_map:
        out.append('#include "base/OrderedMap.h"')
    out.append('#include "thrift/Record.h"')
    out += ["", f"namespace {names.cpp_ns} {{", ""]
    for r in records:
        out.append(f"class {r};")
    for e in enums:
        out.append(f"enum class {e} : int32_t;")
    if records or enums:
        out.append("")
    req = [f for f in st.fields if f.required]
    opt = [f for f in st.fields if not f.required]
    out.append(f"class {st.name} final : public {QT}::Record {{")
    out.append(" public:")
    if opt:
        out.append("  // One flag per optional field: set by its setter (null included) and by read.")
        out.append("  struct Isset {")
        for f in opt:
            out.append(f"    bool {member_name(f.wire)} = false;")
        out.append("  };")
        out.append("  Isset __isset;")
        out.append("")
    out.append(f"  {st.name}();")
    if req:
        params = ", ".join(f"{cpp_type(names, f.type, True)} p_{f.wire}" for f in req)
        explicit = "explicit " if len(req) == 1 else ""
        out.append(f"  {explicit}{st.name}({params});")
    out.append(f"  ~{st.name}() override;")
    out.append("")
    for f in st.fields:
        ct = cpp_type(names, f.type, True)
        out.append(f"  const {ct}& get_{f.prop}() const {{ return m_{f.wire}; }}")
        flag = "" if f.required else f" __isset.{member_name(f.wire)} = true;"
        if f.type.kind in SCALAR_CPP or f.type.is_enum:
            out.append(f"  void set_{f.prop}({ct} value) {{ m_{f.wire} = value;{flag} }}")
        else:
            out.append(f"  void set_{f.prop}({ct} value) {{ m_{f.wire} = std::move(value);{flag} }}")
    if st.fields:
        out.append("")
    out += [
        f"  uint32_t read(::apache::thrift::protocol::TProtocol* iprot) override;",
        f"  // read() without its set-up, for the generated code of enclosing records.",
        f"  uint32_t recordgen_read({QT}::detail::Input& in);",
        f"  uint32_t recordgen_write({QT}::detail::Output& out) const;",
        f"  uint32_t write(::apache::thrift::protocol::TProtocol* oprot) const override;",
        "  std::string ToString() const override;",
        f"  std::shared_ptr<{st.name}> DeepCopy() const;",
        f"  std::shared_ptr<{QT}::Record> DeepCopyRecord() const override;",
        f"  static const {QT}::RecordInfo& Info();",
        f"  const {QT}::RecordInfo& GetInfo() const override;",
    ]
    if st.fields:
        out += ["", " private:"]
        for f in st.fields:
            out.append(f"  {cpp_type(names, f.type, True)} m_{f.wire}{{}};")
    out += ["};", "", f"}}  // namespace {names.cpp_ns}", ""]
    return "\n".join(out)


def emit_enum_header(names, en):
    out = ["// Generated by tools/recordgen from " + en.unit.rel + ". Do not edit.", "#pragma once", "",
           "#include <cstddef>", "#include <cstdint>", "",
           "namespace qx::thrift {", "struct EnumValue;", "}", "",
           f"namespace {names.cpp_ns} {{", "", f"enum class {en.name} : int32_t {{"]
    for item in en.items:
        out.append(f"  {member_name(item.name)} = {item.value},")
    out += ["};", "", "namespace recordgen_enums {",
            f"// The values of {en.name} in declaration order; their number through *count.",
            f"const {QT}::EnumValue* {en.name}(std::size_t* count);",
            "}  // namespace recordgen_enums", "", f"}}  // namespace {names.cpp_ns}", ""]
    return "\n".join(out)


# --------------------------------------------------------------------------------------------------
# Sources


class Helpers:
    """Per-source helpers for each distinct type: its TypeDesc and, for containers, read/write/copy."""

    def __init__(self, names):
        self.names = names
        self.ids = {}
        self.lines = []

    def desc(self, t):
        self.ensure(t)
        return f"&kType{self.ids[t.spelling() + '|' + t.kind]}"

    def hid(self, t):
        self.ensure(t)
        return self.ids[t.spelling() + "|" + t.kind]

    def ensure(self, t):
        key = t.spelling() + "|" + t.kind
        if key in self.ids:
            return
        if t.key is not None:
            self.ensure(t.key)
        if t.elem is not None:
            self.ensure(t.elem)
        n = len(self.ids)
        self.ids[key] = n
        if is_container(t):
            self.emit_container(t, n)
        self.emit_desc(t, n)

    def emit_desc(self, t, n):
        names = self.names
        parts = []
        if t.kind == "named":
            kind = "Struct" if t.is_struct else "Enum"
        else:
            kind = KIND[t.kind]
        parts.append(f"{QT}::Kind::{kind}")
        parts.append(cpp_string(t.spelling()))
        parts.append(self.desc(t.elem) if t.elem is not None else "nullptr")
        parts.append(self.desc(t.key) if t.key is not None else "nullptr")
        parts.append(f"&{names.q(t.name)}::Info" if t.is_struct else "nullptr")
        parts.append(f"&{names.enum_values(t.name)}" if t.is_enum else "nullptr")
        if t.is_struct or is_container(t):
            parts.append(f"&{QT}::detail::IsNull<{cpp_type(names, t)}>")
        else:
            parts.append("nullptr")
        if is_container(t):
            ctype = container_type(names, t)
            parts.append(f"&{QT}::detail::ContainerSize<{ctype}>")
            if t.kind in ("list", "set"):
                parts.append(f"&{QT}::detail::VectorEach<{cpp_type(names, t.elem)}>")
            elif record_keyed(t):
                parts.append(f"&{QT}::detail::PairsEach<{cpp_type(names, t.key)}, {cpp_type(names, t.elem)}>")
            else:
                parts.append(f"&{QT}::detail::MapEach<{ctype}>")
        else:
            parts += ["nullptr", "nullptr"]
        parts.append("true" if record_keyed(t) else "false")
        if is_container(t):
            ctype = container_type(names, t)
            parts.append(f"&{QT}::detail::Reset<{ctype}>")
            if t.kind in ("list", "set"):
                parts += [f"&{QT}::detail::VectorAppend<{cpp_type(names, t.elem)}>", "nullptr"]
            elif record_keyed(t):
                parts += ["nullptr", f"&{QT}::detail::PairsPut<{cpp_type(names, t.key)}, {cpp_type(names, t.elem)}>"]
            else:
                parts += ["nullptr", f"&{QT}::detail::MapPutDefault<{ctype}>"]
        self.lines.append(f"const {QT}::TypeDesc kType{n}{{{', '.join(parts)}}};")
        self.lines.append("")

    # Statements that read one element-storage value into the lvalue `target`.
    def read_value(self, t, target, ind):
        names = self.names
        if t.kind in PROTO_FN:
            return [f"{ind}xfer += in.{PROTO_FN[t.kind]}({target});"]
        if t.is_enum:
            return [f"{ind}{{",
                    f"{ind}  int32_t raw = 0;",
                    f"{ind}  xfer += in.I32(raw);",
                    f"{ind}  {target} = static_cast<{names.q(t.name)}>(raw);",
                    f"{ind}}}"]
        if t.is_struct:
            return [f"{ind}{target} = std::make_shared<{names.q(t.name)}>();",
                    f"{ind}xfer += {target}->recordgen_read(in);"]
        return [f"{ind}xfer += read{self.hid(t)}(in, {target});"]

    def write_value(self, t, expr, ind):
        if t.kind in PROTO_FN:
            return [f"{ind}xfer += out.{PROTO_FN[t.kind]}({expr});"]
        if t.is_enum:
            return [f"{ind}xfer += out.I32(static_cast<int32_t>({expr}));"]
        if t.is_struct:
            return [f"{ind}if (!{expr}) {QT}::ThrowNullElement(property);",
                    f"{ind}xfer += {expr}->recordgen_write(out);"]
        return [f"{ind}if (!{expr}) {QT}::ThrowNullElement(property);",
                f"{ind}xfer += write{self.hid(t)}(out, *{expr}, property);"]

    def copy_value(self, t, expr):
        if t.is_struct:
            return f"({expr} ? {expr}->DeepCopy() : nullptr)"
        if is_container(t):
            return f"copy{self.hid(t)}({expr})"
        return expr

    def emit_container(self, t, n):
        names = self.names
        ctype = container_type(names, t)
        ptr = f"std::shared_ptr<{ctype}>"
        L = self.lines
        # read
        L.append(f"uint32_t read{n}({QT}::detail::Input& in, {ptr}& out) {{")
        L.append("  uint32_t xfer = 0;")
        if t.kind in ("list", "set") or record_keyed(t):
            L.append(f"  out = in.NewList<{ctype}>();")
        else:
            L.append(f"  out = std::make_shared<{ctype}>();")
        L.append("  auto* c = out.get();")
        L.append("  uint32_t size = 0;")
        if t.kind in ("list", "set"):
            L.append(f"  {TP}::TType elemType = {TP}::T_STOP;")
            begin = "ListBegin" if t.kind == "list" else "SetBegin"
            L.append(f"  xfer += in.{begin}(elemType, size);")
            et = cpp_type(names, t.elem)
            dedupe = t.kind == "set" and not t.elem.is_struct
            run = fixed_wire(t.elem) if not dedupe else None
            if not run:
                L.append("  c->reserve(in.ReserveFor(size));")
            if dedupe:
                L.append(f"  std::unordered_set<{et}> seen;")
            if t.elem.is_struct:
                L.append(f"  {QT}::detail::RecordBlocks<{names.q(t.elem.name)}> blocks(size);")
            L.append(f"  {QT}::detail::Input::Deeper deeper(in);")
            ind = "  "
            if run:
                # A whole run sizes the list itself; the element-by-element way reserves.
                L.append(f"  if (!in.ReadFixed<{run}>(*c, size, xfer)) {{")
                L.append("    c->reserve(in.ReserveFor(size));")
                ind = "    "
            L.append(f"{ind}for (uint32_t i = 0; i < size; ++i) {{")
            if run:
                L.append("      auto& e = c->emplace_back();")
                L += self.read_value(t.elem, "e", "      ")
                L.append("    }")
                L.append("  }")
            elif t.elem.is_struct:
                L.append("    auto& e = c->emplace_back(blocks.Next());")
                L.append("    xfer += e->recordgen_read(in);")
            elif dedupe or t.elem.kind == "bool":
                L.append(f"    {et} e{{}};")
                L += self.read_value(t.elem, "e", "    ")
                if dedupe:
                    L.append("    if (seen.insert(e).second) c->push_back(std::move(e));")
                else:
                    L.append("    c->push_back(e);")
            elif t.elem.kind in ("string", "binary"):
                L.append(f"    xfer += in.{PROTO_FN[t.elem.kind]}(*c);")
            else:
                L.append("    auto& e = c->emplace_back();")
                L += self.read_value(t.elem, "e", "    ")
            if not run:
                L.append("  }")
            L.append(f"  xfer += in.{'ListEnd' if t.kind == 'list' else 'SetEnd'}();")
        else:
            L.append(f"  {TP}::TType keyType = {TP}::T_STOP;")
            L.append(f"  {TP}::TType valueType = {TP}::T_STOP;")
            L.append("  xfer += in.MapBegin(keyType, valueType, size);")
            L.append(f"  {QT}::detail::Input::Deeper deeper(in);")
            L.append("  for (uint32_t i = 0; i < size; ++i) {")
            if record_keyed(t):
                L.append("    auto& e = c->emplace_back();")
                L += self.read_value(t.key, "e.first", "    ")
                L += self.read_value(t.elem, "e.second", "    ")
            else:
                L.append(f"    {cpp_type(names, t.key)} k{{}};")
                L += self.read_value(t.key, "k", "    ")
                L.append(f"    {cpp_type(names, t.elem)} v{{}};")
                L += self.read_value(t.elem, "v", "    ")
                L.append(f"    {QT}::detail::MapPut(*c, std::move(k), std::move(v));")
            L.append("  }")
            L.append("  xfer += in.MapEnd();")
        L.append("  return xfer;")
        L.append("}")
        L.append("")
        # write
        L.append(f"uint32_t write{n}({QT}::detail::Output& out, const {ctype}& c, const char* property) {{")
        L.append("  uint32_t xfer = 0;")
        if t.kind in ("list", "set"):
            begin = "ListBegin" if t.kind == "list" else "SetBegin"
            L.append(f"  xfer += out.{begin}({TP}::{wire_of(t.elem)}, static_cast<uint32_t>(c.size()));")
            if fixed_wire(t.elem):
                L.append(f"  xfer += out.WriteFixed<{fixed_wire(t.elem)}>(c);")
            else:
                L.append("  for (const auto& e : c) {")
                L += self.write_value(t.elem, "e", "    ")
                L.append("  }")
            L.append(f"  xfer += out.{'ListEnd' if t.kind == 'list' else 'SetEnd'}();")
        else:
            L.append(f"  xfer += out.MapBegin({TP}::{wire_of(t.key)}, {TP}::{wire_of(t.elem)}, "
                     f"static_cast<uint32_t>({QT}::detail::MapSize(c)));")
            if record_keyed(t):
                L.append("  for (const auto& e : c) {")
                L += self.write_value(t.key, "e.first", "    ")
                L += self.write_value(t.elem, "e.second", "    ")
                L.append("  }")
            else:
                L.append(f"  {QT}::detail::MapVisit(c, [&](const auto& k, const auto& v) {{")
                L += self.write_value(t.key, "k", "    ")
                L += self.write_value(t.elem, "v", "    ")
                L.append("  });")
            L.append("  xfer += out.MapEnd();")
        L.append("  (void)property;")
        L.append("  return xfer;")
        L.append("}")
        L.append("")
        # copy
        L.append(f"{ptr} copy{n}(const {ptr}& in) {{")
        L.append("  if (!in) return nullptr;")
        L.append(f"  auto c = std::make_shared<{ctype}>();")
        if t.kind in ("list", "set"):
            L.append("  c->reserve(in->size());")
            L.append(f"  for (const auto& e : *in) c->push_back({self.copy_value(t.elem, 'e')});")
        elif record_keyed(t):
            L.append("  c->reserve(in->size());")
            L.append(f"  for (const auto& e : *in) c->emplace_back({self.copy_value(t.key, 'e.first')}, "
                     f"{self.copy_value(t.elem, 'e.second')});")
        else:
            L.append(f"  {QT}::detail::MapVisit(*in, [&](const auto& k, const auto& v) {{")
            L.append(f"    {QT}::detail::MapPut(*c, {self.copy_value(t.key, 'k')}, "
                     f"{self.copy_value(t.elem, 'v')});")
            L.append("  });")
        L.append("  return c;")
        L.append("}")
        L.append("")


def emit_unit_source(names, program, unit):
    helpers = Helpers(names)
    bodies = []
    includes = set()
    for st in unit.structs:
        includes.add(names.header(st.name))
        for f in st.fields:
            for t in walk_types(f.type):
                if t.kind == "named":
                    includes.add(names.header(t.name))
    for en in unit.enums:
        includes.add(names.header(en.name))
    for en in unit.enums:
        bodies.append(emit_enum_values(names, en))
    for st in unit.structs:
        bodies.append(emit_record_source(names, helpers, st))
    q = names.cpp_ns
    out = ["// Generated by tools/recordgen from " + unit.rel + ". Do not edit.", ""]
    out += [f'#include "{h}"' for h in sorted(includes)]
    out += ['#include "thrift/RecordSupport.h"', ""]
    out += ["namespace {", ""]
    out += helpers.lines
    out += ["}  // namespace", ""]
    out += bodies
    records = [st.name for st in unit.structs]
    out += [f"namespace {q}::recordgen_{names.registry} {{", "",
            f"const {QT}::RecordInfo* const* file_{file_ident(unit.rel)}(std::size_t* count) {{"]
    if records:
        out.append(f"  static const {QT}::RecordInfo* const records[] = {{")
        for r in records:
            out.append(f"      &{names.q(r)}::Info(),")
        out.append("  };")
        out.append(f"  *count = {len(records)};")
        out.append("  return records;")
    else:
        out.append("  *count = 0;")
        out.append("  return nullptr;")
    out += ["}", "", f"}}  // namespace {q}::recordgen_{names.registry}", ""]
    return "\n".join(out)


def emit_enum_values(names, en):
    out = [f"namespace {names.cpp_ns}::recordgen_enums {{", "",
           f"const {QT}::EnumValue* {en.name}(std::size_t* count) {{"]
    if en.items:
        out.append(f"  static const {QT}::EnumValue values[] = {{")
        for item in en.items:
            out.append(f"      {{{cpp_string(item.name)}, {item.value}}},")
        out.append("  };")
        out.append(f"  *count = {len(en.items)};")
        out.append("  return values;")
    else:
        out.append("  *count = 0;")
        out.append("  return nullptr;")
    out += ["}", "", f"}}  // namespace {names.cpp_ns}::recordgen_enums", ""]
    return "\n".join(out)


def emit_record_source(names, helpers, st):
    by_id = sorted(st.fields, key=lambda f: f.id)
    req = [f for f in st.fields if f.required]
    opt = [f for f in st.fields if not f.required]
    out = [f"namespace {names.cpp_ns} {{", ""]
    # constructors
    out.append(f"{st.name}::{st.name}() = default;")
    out.append("")
    if req:
        params = ", ".join(f"{cpp_type(names, f.type, True)} p_{f.wire}" for f in req)
        inits = ", ".join(f"m_{f.wire}(std::move(p_{f.wire}))" for f in req)
        out.append(f"{st.name}::{st.name}({params})")
        out.append(f"    : {inits} {{}}")
        out.append("")
    out.append(f"{st.name}::~{st.name}() = default;")
    out.append("")
    # read
    out.append(f"uint32_t {st.name}::read({TP}::TProtocol* iprot) {{")
    out.append(f"  {QT}::detail::Input in(iprot);")
    out.append("  return recordgen_read(in);")
    out.append("}")
    out.append("")
    out.append(f"uint32_t {st.name}::recordgen_read({QT}::detail::Input& in) {{")
    out.append(f"  {QT}::ReadDepthGuard guard(in.Protocol());")
    out.append("  uint32_t xfer = 0;")
    out.append(f"  {TP}::TType type = {TP}::T_STOP;")
    out.append("  int16_t id = 0;")
    for i, f in enumerate(req):
        out.append(f"  bool arrived{i} = false;")

    def read_field(f, pad):
        # One field's value into its member, then its arrival or isset mark.
        lines = []
        if f.type.kind in ("string", "binary"):
            lines.append(f"{pad}xfer += in.{PROTO_FN[f.type.kind]}(m_{f.wire});")
        else:
            lines += helpers.read_value(f.type, f"m_{f.wire}", pad)
        if f.required:
            lines.append(f"{pad}arrived{req.index(f)} = true;")
        else:
            lines.append(f"{pad}__isset.{member_name(f.wire)} = true;")
        return lines

    out.append("  xfer += in.StructBegin();")
    if 0 < len(st.fields) <= CHAINED_FIELDS:
        # Fields in id order (as every writer sends them) go from one to the next by direct,
        # well-predicted branches; any other order, a repeat, an unknown id or a wrong type goes
        # through the switch. Each field's code is emitted once.
        def expect(i):
            f = by_id[i]
            return f"  if (id == {f.id} && type == {TP}::{wire_of(f.type)}) goto field{i};"
        out.append("  xfer += in.FieldBegin(type, id);")
        out.append(expect(0))
        out.append("dispatch:")
        out.append(f"  if (type == {TP}::T_STOP) goto done;")
        out.append("  switch (id) {")
        for i, f in enumerate(by_id):
            out.append(f"    case {f.id}:")
            out.append(f"      if (type == {TP}::{wire_of(f.type)}) goto field{i};")
            out.append("      break;")
        out.append("    default:")
        out.append("      break;")
        out.append("  }")
        out.append("  xfer += in.Skip(type);")
        out.append("  goto next;")
        for i, f in enumerate(by_id):
            out.append(f"field{i}:")
            out += read_field(f, "  ")
            if i + 1 < len(by_id):
                out.append("  xfer += in.FieldEnd();")
                out.append("  xfer += in.FieldBegin(type, id);")
                out.append(expect(i + 1))
                out.append("  goto dispatch;")
        out.append("next:")
        out.append("  xfer += in.FieldEnd();")
        out.append("  xfer += in.FieldBegin(type, id);")
        out.append("  goto dispatch;")
        out.append("done:")
    else:
        out.append("  while (true) {")
        out.append("    xfer += in.FieldBegin(type, id);")
        out.append(f"    if (type == {TP}::T_STOP) break;")
        if st.fields:
            out.append("    switch (id) {")
            for f in by_id:
                out.append(f"      case {f.id}:")
                out.append(f"        if (type == {TP}::{wire_of(f.type)}) {{")
                out += read_field(f, "          ")
                out.append("        } else {")
                out.append(f"          xfer += in.Skip(type);")
                out.append("        }")
                out.append("        break;")
            out.append("      default:")
            out.append(f"        xfer += in.Skip(type);")
            out.append("        break;")
            out.append("    }")
        else:
            out.append(f"    xfer += in.Skip(type);")
        out.append("    xfer += in.FieldEnd();")
        out.append("  }")
    out.append("  xfer += in.StructEnd();")
    for i, f in enumerate(req):
        out.append(f"  if (!arrived{i}) {QT}::ThrowRequiredFieldNotSet({cpp_string(f.prop)});")
    out.append("  return xfer;")
    out.append("}")
    out.append("")
    # write
    out.append(f"uint32_t {st.name}::write({TP}::TProtocol* oprot) const {{")
    out.append(f"  {QT}::detail::Output out(oprot);")
    out.append("  return recordgen_write(out);")
    out.append("}")
    out.append("")
    out.append(f"uint32_t {st.name}::recordgen_write({QT}::detail::Output& out) const {{")
    out.append(f"  {QT}::WriteDepthGuard guard(out.Protocol());")
    out.append("  uint32_t xfer = 0;")
    out.append(f"  xfer += out.StructBegin({cpp_string(st.name)});")
    for f in by_id:
        m = f"m_{f.wire}"
        ind = "  "
        if f.required:
            if is_ref(f.type):
                out.append(f"  if (!{m}) {QT}::ThrowRequiredFieldNotSet({cpp_string(f.prop)});")
        else:
            cond = f"__isset.{member_name(f.wire)}" + (f" && {m}" if is_ref(f.type) else "")
            out.append(f"  if ({cond}) {{")
            ind = "    "
        out.append(f"{ind}xfer += out.FieldBegin({cpp_string(f.wire)}, {TP}::{wire_of(f.type)}, "
                   f"{f.id});")
        t = f.type
        if t.kind in PROTO_FN:
            val = f"*{m}" if t.kind in ("string", "binary") else m
            out.append(f"{ind}xfer += out.{PROTO_FN[t.kind]}({val});")
        elif t.is_enum:
            out.append(f"{ind}xfer += out.I32(static_cast<int32_t>({m}));")
        elif t.is_struct:
            out.append(f"{ind}xfer += {m}->recordgen_write(out);")
        else:
            out.append(f"{ind}xfer += write{helpers.hid(t)}(out, *{m}, {cpp_string(f.prop)});")
        out.append(f"{ind}xfer += out.FieldEnd();")
        if not f.required:
            out.append("  }")
    out.append("  xfer += out.FieldStop();")
    out.append("  xfer += out.StructEnd();")
    out.append("  return xfer;")
    out.append("}")
    out.append("")
    # ToString
    out.append(f"std::string {st.name}::ToString() const {{")
    out.append(f"  return {QT}::detail::FormatRecord(*this, Info());")
    out.append("}")
    out.append("")
    # DeepCopy
    out.append(f"std::shared_ptr<{st.name}> {st.name}::DeepCopy() const {{")
    out.append(f"  auto c = std::make_shared<{st.name}>();")
    for f in st.fields:
        out.append(f"  c->m_{f.wire} = {helpers.copy_value(f.type, 'm_' + f.wire)};")
    if opt:
        out.append("  c->__isset = __isset;")
    out.append("  return c;")
    out.append("}")
    out.append("")
    out.append(f"std::shared_ptr<{QT}::Record> {st.name}::DeepCopyRecord() const {{ return DeepCopy(); }}")
    out.append("")
    # member table
    out.append("#pragma GCC diagnostic push")
    out.append('#pragma GCC diagnostic ignored "-Winvalid-offsetof"')
    out.append(f"const {QT}::RecordInfo& {st.name}::Info() {{")
    if st.fields:
        out.append(f"  static const {QT}::FieldInfo fields[] = {{")
        for f in st.fields:
            ct = cpp_type(names, f.type, True)
            flag = f"{QT}::kNoFlag" if f.required else f"offsetof({st.name}, __isset.{member_name(f.wire)})"
            out.append(f"      {{{f.id}, {cpp_string(f.wire)}, {cpp_string(f.prop)}, {helpers.desc(f.type)}, "
                       f"{'true' if f.required else 'false'}, {'true' if f.hidden else 'false'}, "
                       f"offsetof({st.name}, m_{f.wire}), {flag}, &{QT}::detail::AssignAs<{ct}>}},")
        out.append("  };")
        fields, count = "fields", len(st.fields)
    else:
        fields, count = "nullptr", 0
    out.append(f"  static const {QT}::RecordInfo info{{")
    out.append(f"      {cpp_string(st.name)}, {cpp_string(names.namespace + '.' + st.name)}, "
               f"{cpp_string(st.role)}, {st.type_id}, {fields}, {count},")
    out.append(f"      []() -> std::shared_ptr<{QT}::Record> {{ return std::make_shared<{st.name}>(); }},")
    out.append(f"      &{QT}::detail::Self<{st.name}>, &{QT}::detail::RecordDeref<{st.name}>,")
    out.append(f"      &{QT}::detail::RecordAssign<{st.name}>}};")
    out.append("  return info;")
    out.append("}")
    out.append("#pragma GCC diagnostic pop")
    out.append("")
    out.append(f"const {QT}::RecordInfo& {st.name}::GetInfo() const {{ return Info(); }}")
    out.append("")
    out.append(f"}}  // namespace {names.cpp_ns}")
    out.append("")
    return "\n".join(out)


def emit_registry_header(names):
    return "\n".join([
        "// Generated by tools/recordgen. Do not edit.", "#pragma once", "",
        '#include "thrift/RecordRegistry.h"', "",
        f"namespace {names.cpp_ns} {{", "",
        f"// Every record class of this library, found by its full name (\"{names.namespace}.X\").",
        f"const {QT}::RecordRegistry& {names.registry}();", "",
        f"}}  // namespace {names.cpp_ns}", ""])


def emit_registry_source(names, program):
    ns = f"{names.cpp_ns}::recordgen_{names.registry}"
    out = ["// Generated by tools/recordgen. Do not edit.", "",
           f'#include "{names.header(names.registry)}"', "", "#include <cstddef>", "",
           f"namespace {ns} {{"]
    for unit in program.units:
        out.append(f"const {QT}::RecordInfo* const* file_{file_ident(unit.rel)}(std::size_t* count);")
    out += [f"}}  // namespace {ns}", "", f"namespace {names.cpp_ns} {{", "",
            f"const {QT}::RecordRegistry& {names.registry}() {{",
            f"  static const {QT}::RecordRegistry registry = [] {{",
            f"    std::vector<const {QT}::RecordInfo*> all;",
            "    std::size_t count = 0;",
            "    (void)count;"]
    for unit in program.units:
        out.append(f"    {{ auto* p = recordgen_{names.registry}::file_{file_ident(unit.rel)}(&count); "
                   f"all.insert(all.end(), p, p + count); }}")
    out += [f"    return {QT}::RecordRegistry(std::move(all));", "  }();", "  return registry;", "}", "",
            f"}}  // namespace {names.cpp_ns}", ""]
    return "\n".join(out)


def outputs(names, program, out_dir):
    """(path, text-producing function) for every generated file."""
    import os

    base = os.path.join(out_dir, names.include_dir) if names.include_dir else out_dir
    files = []
    for unit in program.units:
        for st in unit.structs:
            files.append((os.path.join(base, st.name + ".h"), lambda st=st: emit_record_header(names, st)))
        for en in unit.enums:
            files.append((os.path.join(base, en.name + ".h"), lambda en=en: emit_enum_header(names, en)))
        files.append((os.path.join(base, "src", file_ident(unit.rel) + ".cpp"),
                      lambda unit=unit: emit_unit_source(names, program, unit)))
    files.append((os.path.join(base, names.registry + ".h"), lambda: emit_registry_header(names)))
    files.append((os.path.join(base, "src", names.registry + ".cpp"),
                  lambda: emit_registry_source(names, program)))
    return files
