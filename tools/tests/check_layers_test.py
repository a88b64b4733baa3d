#!/usr/bin/env python3
"""The structure checks on small graphs and sources made here: each fault
they are for is found, and what is allowed passes."""
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layers  # noqa: E402

MAP = """layer Base/icUtil
layer util
layer toolkit
layer store
layer model
onenode toolkit
target icUtil Base/icUtil
target zvutil util
target toolkit toolkit
target toolkit_common toolkit
target toolkit_paint toolkit/paint
target toolkit_menus toolkit/menus
target kivStore store
target kivStore_testlib store/tests
target zvmodel model
"""


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def dot(*edges):
    names = sorted({n for e in edges for n in e} | {"gdi32"})
    lines = ['digraph "x" {']
    for i, n in enumerate(names):
        lines.append('    "node%d" [ label = "%s", shape = octagon ];' % (i, n))
    for a, b in edges:
        lines.append('    "node%d" -> "node%d"  // %s -> %s' % (names.index(a), names.index(b), a, b))
    lines.append("}")
    return "\n".join(lines) + "\n"


class Graph(unittest.TestCase):
    def run_check(self, *edges):
        with tempfile.TemporaryDirectory() as d:
            m, g = os.path.join(d, "map.txt"), os.path.join(d, "g.dot")
            write(m, MAP)
            write(g, dot(*edges))
            out = io.StringIO()
            ok = check_layers.check_graph(m, g, out)
            return ok, out.getvalue()

    def test_a_one_way_graph_passes(self):
        ok, out = self.run_check(("zvmodel", "kivStore"), ("kivStore", "icUtil"), ("zvmodel", "zvutil"),
                                 ("toolkit_paint", "toolkit_common"), ("kivStore", "gdi32"),
                                 ("kivStore_testlib", "kivStore"))
        self.assertTrue(ok, out)

    def test_a_cycle_fails_and_is_printed(self):
        ok, out = self.run_check(("zvmodel", "kivStore"), ("kivStore", "zvmodel"))
        self.assertFalse(ok)
        self.assertIn("cycle: kivStore -> zvmodel -> kivStore", out)

    def test_a_longer_cycle_within_one_layer_fails(self):
        ok, out = self.run_check(("kivStore", "kivStore_testlib"), ("kivStore_testlib", "kivStore"))
        self.assertFalse(ok)
        self.assertIn("cycle:", out)

    def test_a_lower_layer_linking_a_higher_one_fails(self):
        ok, out = self.run_check(("icUtil", "zvutil"))
        self.assertFalse(ok)
        self.assertIn("layer: icUtil (Base/icUtil) links zvutil (util)", out)

    def test_the_toolkit_folders_are_one_node(self):
        # Folders of the toolkit call each other both ways by design.
        ok, out = self.run_check(("toolkit_paint", "toolkit_menus"), ("toolkit_menus", "toolkit_paint"),
                                 ("toolkit", "icUtil"))
        self.assertTrue(ok, out)
        # But the toolkit as a whole is a node like any other.
        ok, out = self.run_check(("toolkit_paint", "kivStore"), ("kivStore", "toolkit_common"))
        self.assertFalse(ok)
        self.assertIn("cycle: kivStore -> toolkit -> kivStore", out)


class Names(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as d:
            for path, text in files.items():
                full = os.path.join(d, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                write(full, text)
            out = io.StringIO()
            ok = check_layers.check_names([d], out)
            return ok, out.getvalue()

    def test_two_classes_of_one_name_fail(self):
        ok, out = self.run_check({
            "device/GPSCmdObj.h": "struct CCmdResult\n{\n  int code = 0;\n};\n",
            "mapview/CmdMgr.h": "class CCmdResult\n{\npublic:\n    int m_nCode;\n};\n",
        })
        self.assertFalse(ok)
        self.assertIn("two classes named CCmdResult: device/GPSCmdObj.h, mapview/CmdMgr.h", out)

    def test_a_class_defined_in_a_source_file_counts_too(self):
        ok, out = self.run_check({
            "a/Row.h": "struct Row_S : public Base_S {\n int a;\n};\n",
            "b/Table.cpp": "#include <x>\nstruct Row_S final {\n double b;\n};\n",
        })
        self.assertFalse(ok)
        self.assertIn("two classes named Row_S", out)

    def test_what_is_not_a_second_definition_passes(self):
        ok, out = self.run_check({
            "a/One.h": "class Shared_C;\nstruct Fwd;\nclass Shared_C {\n    class Inner { };\n};\n"
                       "enum class Kind { A };\n",
            "b/Two.h": "class Shared_C;\nnamespace b {\nclass Shared_C { };\n}\n"
                       "class Other_C {\n    class Inner { };\n    friend class Shared_C;\n};\n"
                       "template <class T> void f(T);\n",
            "b/Two.cpp": "namespace {\nstruct Local_S { };\n}\n",
            "c/Three.cpp": "namespace {\nstruct Local_S { int x; };\n}  // namespace\n"
                           "// class Shared_C { };\n/* struct Fwd { }; */\nconst char* s = \"class Fwd {\";\n",
            "c/tests/T.cpp": "struct Shared_C { };\n",
            "c/bench/B.cpp": "struct Shared_C { };\n",
        })
        self.assertTrue(ok, out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
