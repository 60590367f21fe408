#!/usr/bin/env python3
"""The generator refuses faulty IDL with a message naming file and line."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import cppgen  # noqa: E402
import idl  # noqa: E402

GOOD = """// A comment before the first declaration.
struct A {
  1: required i32 a;
  2: optional B b;
} (qx.role = "response", qx.type = "7")
"""
GOOD_B = "struct B {\n  1: optional map<A, list<string>> m;\n}\n"

# (files as name -> text, expected message: "<file>:<line>: error: <what>")
CASES = [
    ({"a.thrift": "struct A {\n  1: required Missing m;\n}\n"},
     "a.thrift:2: error: unknown type 'Missing' in field 'm' of 'A'"),
    ({"a.thrift": "struct A {\n  1: required list<map<i32, Nope>> m;\n}\n"},
     "a.thrift:2: error: unknown type 'Nope' in field 'm' of 'A'"),
    ({"a.thrift": "struct A {\n}\n", "b.thrift": "\n\nstruct A {\n}\n"},
     "b.thrift:3: error: duplicate type name 'A' (first declared at"),
    ({"a.thrift": "enum A { X }\nstruct A {\n}\n"},
     "a.thrift:2: error: duplicate type name 'A'"),
    ({"a.thrift": "struct A {\n  1: required i32 a;\n  1: optional i32 b;\n}\n"},
     "a.thrift:3: error: duplicate field id 1 in 'A' (also 'a' at line 2)"),
    ({"a.thrift": "struct A {\n  1: required i32 a;\n  2: optional i32 a;\n}\n"},
     "a.thrift:3: error: duplicate field name 'a' in 'A'"),
    ({"a.thrift": "struct A {\n  1: required i32 foo;\n  2: optional i32 Foo;\n}\n"},
     "a.thrift:3: error: fields 'Foo' and 'foo' of 'A' both give the property 'Foo'"),
    ({"a.thrift": "struct A {\n  1: i32 a;\n}\n"},
     "a.thrift:2: error: field 1 of 'A' must say 'required' or 'optional'"),
    ({"a.thrift": "struct A {\n  1: required map<list<i32>, i32> a;\n}\n"},
     "a.thrift:2: error: field 'a' of 'A': a map key must be"),
    ({"a.thrift": "include \"b.thrift\"\n"}, "a.thrift:1: error: 'include' is not used"),
    ({"a.thrift": "struct A {\n  1: required i32 a (qx.txt = \"hide\");\n}\n"},
     "a.thrift:2: error: unknown field annotation 'qx.txt'"),
    ({"a.thrift": "struct A {\n} (qx.role = \"answer\")\n"},
     "a.thrift:2: error: qx.role is request, response or element"),
    ({"a.thrift": "struct A {\n} (qx.type = \"70000\")\n"}, "a.thrift:2: error: qx.type is a type id"),
    ({"a.thrift": "struct A {\n  1: required i32 a = 3;\n}\n"},
     "a.thrift:2: error: field 'a' of 'A': default values are not supported"),
    ({"a.thrift": "struct A {\n  0: required i32 a;\n}\n"}, "a.thrift:2: error: field id 0 in 'A' is out of range"),
    ({"a.thrift": "struct A {\n  1: required i32 a;\n"}, "a.thrift:3: error: expected a field id in 'A'"),
    ({"a.thrift": "typedef i32 X\n"}, "a.thrift:1: error: expected 'struct' or 'enum', found 'typedef'"),
]


class Checks(unittest.TestCase):
    def load(self, files):
        with tempfile.TemporaryDirectory() as root:
            paths = []
            for name, text in files.items():
                path = os.path.join(root, name)
                with open(path, "w") as fh:
                    fh.write(text)
                paths.append(path)
            try:
                return idl.load(sorted(paths), root), None
            except idl.IdlError as e:
                return None, str(e).replace(root + os.sep, "")

    def test_faults_name_file_and_line(self):
        for files, expected in CASES:
            with self.subTest(expected=expected):
                program, error = self.load(files)
                self.assertIsNone(program)
                self.assertTrue(error.startswith(expected), error)

    def test_names_cpp_refuses(self):
        for name in ("delete", "Isset", "Registry"):
            with self.subTest(name=name):
                program, error = self.load({"a.thrift": f"\nstruct {name} {{\n}}\n"})
                self.assertIsNone(error)
                with self.assertRaises(idl.IdlError) as caught:
                    cppgen.check_names(program, "Registry")
                self.assertTrue(str(caught.exception).endswith(f"a.thrift:2: error: '{name}' cannot name a "
                                                               "record or enum in C++ (a keyword, or a name the "
                                                               "generated code uses)"), str(caught.exception))

    def test_one_program_across_files(self):
        program, error = self.load({"a.thrift": GOOD, "b.thrift": GOOD_B})
        self.assertIsNone(error)
        a = program.types["A"]
        self.assertEqual((a.role, a.type_id), ("response", 7))
        self.assertTrue(a.fields[1].type.is_struct)
        names = cppgen.Names("com.tolvo.messages", "protocol", "Registry")
        outputs = [os.path.basename(p) for p, _ in cppgen.outputs(names, program, "out")]
        self.assertEqual(outputs, ["A.h", "a.cpp", "B.h", "b.cpp", "Registry.h", "Registry.cpp"])

    def test_imported_records_resolve_from_their_own_headers(self):
        with tempfile.TemporaryDirectory() as root:
            own = os.path.join(root, "own.thrift")
            other = os.path.join(root, "other.thrift")
            with open(own, "w") as fh:
                fh.write("struct Info {\n  1: optional Endpoint e;\n  2: optional list<Endpoint> all;\n}\n")
            with open(other, "w") as fh:
                fh.write("struct Endpoint {\n  1: required string url;\n}\n")
            program = idl.load([own], root, [("netrecords", other)])
            names = cppgen.Names("com.tolvo.messages", "apprecords", "AppRegistry", program)
            outputs = [os.path.basename(p) for p, _ in cppgen.outputs(names, program, "out")]
            self.assertEqual(outputs, ["Info.h", "own.cpp", "AppRegistry.h", "AppRegistry.cpp"])
            source = cppgen.emit_unit_source(names, program, program.units[0])
            self.assertIn('#include "netrecords/Endpoint.h"', source)
            self.assertIn('#include "apprecords/Info.h"', source)
            self.assertNotIn("&::com::tolvo::messages::Endpoint::Info(),", source)
            # Without the import the name is unknown, as before.
            with self.assertRaises(idl.IdlError) as caught:
                idl.load([own], root)
            self.assertIn("unknown type 'Endpoint'", str(caught.exception))

    def test_keyword_wire_names_are_mangled_only_where_cpp_needs_it(self):
        program, _ = self.load({"a.thrift": "struct K {\n  1: optional i32 class;\n  2: optional i32 Isset;\n}\n"})
        names = cppgen.Names("n", "", "R")
        header = cppgen.emit_record_header(names, program.types["K"])
        self.assertIn("bool class_ = false;", header)
        self.assertIn("bool Isset_ = false;", header)
        self.assertIn("get_Class()", header)


if __name__ == "__main__":
    unittest.main()
