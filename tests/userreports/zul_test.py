"""Tests of the support module zul, run under Debian's python3 with NumPy.

The module is assembled from its three pieces exactly as the helper process
assembles it (joined in order) and executed as a fresh module for each test.
"""
import os
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PIECES = [os.path.join(HERE, "..", "..", "src", "userreports", "python", name)
          for name in ("zul_main.py", "zul_pycnometry.py", "zul_control.py")]


def fresh_zul(data_type="Physisorption", **params):
    source = "".join(open(p, encoding="ascii").read() for p in PIECES)
    module = types.ModuleType("zul")
    saved = sys.stdout, sys.stderr
    exec(compile(source, "zul", "exec"), module.__dict__)
    lists = ([], [], [], [])
    p = {"DataType": data_type}
    p.update(params)
    module._Initialize(*lists, p)
    sys.stdout, sys.stderr = saved
    return module, lists


def isotherm_entry(n=3):
    rel = [0.1 * (i + 1) for i in range(n)]
    return [rel, [r * 760 for r in rel], [1.0 + i for i in range(n)], [2.0] * n, [1.0] * n, n, 10.0, 30.0, 0.5, "s"]


class ResultObjects(unittest.TestCase):
    def raises(self, text, call, *args, **kw):
        z = self.z
        with self.assertRaises(z._ZulException) as cm:
            call(*args, **kw)
        self.assertTrue(cm.exception.value.endswith(text), cm.exception.value)
        self.assertEqual(z._lastError, cm.exception.value)
        return cm.exception

    def setUp(self):
        self.z, (self.g, self.t, self.s, self.c) = fresh_zul()

    def test_colours_styles_and_default_names(self):
        z = self.z
        z.graph("G", "x", "y")
        z.graph.add("a", [1, 2], [3, 4], color="#4169e1")
        z.graph.add("b", [1, 2], [3, 4], color=[321, -5, 2], marker="S", linestyle="--", graphtype="B")
        z.graph.add("", [1], [2])
        curves = self.g[0]["graph"]
        self.assertEqual([c["color"] for c in curves], [14772545, 132417, -1])
        self.assertEqual((curves[1]["marker"], curves[1]["linestyle"], curves[1]["graphtype"]), (5, 1, 3))
        self.assertEqual(curves[2]["name"], "Data Set 3")
        self.raises(z._ZUL_ERROR_GRAPH_BAD_COLOR, z.graph.add, "c", [1], [2], color="#4169e")
        self.raises(z._ZUL_ERROR_GRAPH_BAD_LINESTYLE, z.graph.add, "c", [1], [2], linestyle="_")
        self.assertEqual(len(curves), 3, "a refused curve appends nothing")

    def test_limits_of_graphs_curves_columns_and_summaries(self):
        z = self.z
        self.raises(z._ZUL_ERROR_GRAPH_BAD_ADD, z.graph.addyy, "a", [1], [2])
        for i in range(10):
            z.graph("G%d" % i, xrange=(0.1, None))
        self.assertEqual(self.g[0]["xrange"], (0.1, None))
        self.assertEqual(self.g[0]["yrange"], (None, None))
        e = self.raises("Maximum number of graphical reports is 10.", z.graph)
        self.assertIn("Maximum number of graphical reports is 10.", str(e))
        for i in range(9):
            z.graph.add("c", [1], [2])
        self.raises("Graphical reports are limited to 9 data sets.", z.graph.add, "c", [1], [2])

        z.table("T").addtable("")
        z.table.addcolumn("", [1.5, 2])
        self.assertEqual(self.t[0]["tables"][0]["name"], "Table 1")
        self.assertEqual(self.t[0]["tables"][0]["columns"][0], ["Column 1", "1.5", "2.0"])
        self.raises(z._ZUL_ERROR_TABLE_BAD_ARGLEN, z.table.addcolumn, "h", [1, 2, 3])
        z.table.addtable("long")
        z.table.addcolumn("n", list(range(8000)))
        for i in range(7):
            z.table.addcolumn("n%d" % i, list(range(8000)))
        self.raises("Tables are limited to 8 columns.", z.table.addcolumn, "n", list(range(8000)))
        z.table.addtable("longer")
        self.raises("Table columns are limited to 8000 values.", z.table.addcolumn, "n", list(range(8001)))

        z.summary()
        z.summary("")
        self.assertEqual([s["title"] for s in self.s], ["User Summary", "Summary"])
        self.raises(z._ZUL_ERROR_SUMMARY_BAD_ARGLEN, z.summary.add, "s", ["a"], [1, 2])
        z.summary.add("", ["a", "b"], [1, 2.5])
        self.assertEqual(self.s[1]["summaries"][0], {"name": "Section 1", "labels": ["a", "b"], "values": ["1.0", "2.5"]})

    def test_numbers_become_the_shortest_texts_that_read_back_the_same(self):
        # A column or a summary value of numbers shows each as the shortest
        # text that reads back as the same double: no digits of binary
        # noise for 0.1 + 0.01 or 0.3, all of them for a value that is
        # really another double (0.21 - 0.1).
        cases = [  # (values, texts)
            ([0.1 + 0.01, 1e-7, 123456.789, -0.5, 0.3, 0.21 - 0.1],
             ["0.11", "1e-07", "123456.789", "-0.5", "0.3", "0.10999999999999999"]),
            ([1, -4, 600], ["1", "-4", "600"]),
            ([2.0, 1 / 3, 1e21], ["2.0", "0.3333333333333333", "1e+21"]),
        ]
        z = self.z
        z.table("T").addtable("n")
        z.summary("S")
        for i, (values, texts) in enumerate(cases):
            z.table.addtable("t%d" % i).addcolumn("h", values)
            self.assertEqual(self.t[0]["tables"][-1]["columns"][0], ["h"] + texts)
            z.summary.add("s%d" % i, ["l"] * len(values), values)
            self.assertEqual(self.s[0]["summaries"][-1]["values"], texts)
            for text, value in zip(texts, values):
                self.assertEqual(float(text), float(value))

    def test_each_step_refuses_with_its_own_text(self):
        z = self.z
        # Before any report exists, each adder names the report it needs.
        for text, call, args in [
                (z._ZUL_ERROR_TABLE_BAD_ADD, z.table.addtable, ("t",)),
                (z._ZUL_ERROR_TABLE_BAD_ADDCOLUMN, z.table.addcolumn, ("h", [1])),
                (z._ZUL_ERROR_SUMMARY_BAD_ADD, z.summary.add, ("s", ["a"], [1]))]:
            self.raises(text, call, *args)
        z.graph("G")
        z.table("T").addtable("t")
        z.summary("S")
        for text, call, args, kw in [
                (z._ZUL_ERROR_GRAPH_BAD_DATATYPE, z.graph.add, ("c", ["a"], [1]), {}),
                (z._ZUL_ERROR_GRAPH_BAD_ARGLEN_1, z.graph.add, ("c", [], []), {}),
                (z._ZUL_ERROR_GRAPH_BAD_ARGLEN_2, z.graph.add, ("c", [1, 2], [1]), {}),
                (z._ZUL_ERROR_GRAPH_BAD_MARKER, z.graph.add, ("c", [1], [2]), {"marker": 3}),
                (z._ZUL_ERROR_GRAPH_BAD_GRAPHTYPE, z.graph.add, ("c", [1], [2]), {"graphtype": "bars"}),
                (z._ZUL_ERROR_GRAPH_BAD_CURVEINTERP, z.graph.add, ("c", [1], [2]), {"interpolation": None}),
                (z._ZUL_ERROR_TABLE_BAD_ARGLEN, z.table.addcolumn, ("h", []), {}),
                (z._ZUL_ERROR_SUMMARY_BAD_ARGLEN, z.summary.add, ("s", [], []), {}),
                (z._ZUL_ERROR_SUMMARY_BAD_COL_LEN, z.summary.add,
                 ("s", ["l"] * (z._MAX_SUMMARY_LEN + 1), [1] * (z._MAX_SUMMARY_LEN + 1)), {})]:
            with self.subTest(text=text):
                self.raises(text, call, *args, **kw)
        z.graph.add("c", [1], [2], marker=None, graphtype="P", interpolation="LINEAR")
        curve = self.g[0]["graph"][0]
        self.assertEqual((curve["marker"], curve["graphtype"], curve["lininterp"], curve["yaxis"]), (9, 2, True, True))
        z.summary.add("s", ["l"] * z._MAX_SUMMARY_LEN, [1] * z._MAX_SUMMARY_LEN)

    def test_logger_is_off_by_default_and_appends_when_on(self):
        z = self.z
        self.assertFalse(z._logger.value)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "zul.log")
            log = z._Logger(True, "INFO", path)
            log.debug("hidden")
            log.warn("shown")
            for handler in list(log.logger.handlers):
                handler.close()
                log.logger.removeHandler(handler)
            with open(path) as f:
                self.assertEqual(f.read().split(), ["Starting", "up", "logger", "shown"])
        self.raises(z._ZUL_BAD_LOGGER_ARGUMENTS, z._Logger, True, "loud", os.devnull)

    def test_last_error_starts_with_the_callers_line(self):
        z = self.z
        with self.assertRaises(z._ZulException):
            z.graph.add("a", [1], [2])
        self.assertTrue(z._lastError.endswith(z._ZUL_ERROR_GRAPH_BAD_ADD))
        self.assertTrue(z._lastError.startswith("  File "), z._lastError)


class DataFunctions(unittest.TestCase):
    def setUp(self):
        info = {"analysis gas": "N2", "molecular csa": 0.162, "hard sphere diameter": 3.0,
                "density conversion factor": 0.0015, "molecular weight": 28.0}
        self.z, _ = fresh_zul(SampleInfo={0: info, 1: info}, Isotherm=isotherm_entry(), Overlay={},
                              ReportData={0: {"bet": {"surface area": 12.5},
                                              "bjhads": {"incremental distribution": [[1.0, 2.0], [0.1, 0.2]]}}},
                              Import={1: {"imp": [[1.0], [2.0]]}})

    def test_isotherm_overlay_and_reports(self):
        z = self.z
        p, q, n, warm, cold, mass, desc = z.isotherm("ABS")
        self.assertAlmostEqual(p[0], 76.0)
        self.assertEqual(z.isotherm(item="Analysis Freespace"), 30.0)
        with self.assertRaises(z._ZulException) as cm:
            z.isotherm(item="mass")
        self.assertIn("the 'isotherm' item 'mass' is not available", cm.exception.value)
        with self.assertRaises(z._ZulException) as cm:
            z.isotherm("kPa")
        self.assertIn("press_type='?'", cm.exception.value)
        for bad in (0, 9):
            with self.assertRaises(z._ZulException) as cm:
                z.overlay(bad)
            self.assertIn("Overlay (overlay_number=?, press_type='?') was not expected", cm.exception.value)
        with self.assertRaises(z._ZulException) as cm:
            z.overlay(1)
        self.assertTrue(cm.exception.value.endswith(z._ZUL_ERROR_ISOTHERM_OVERLAYS_MISSING))
        self.assertEqual(z.report(), ["bet", "bjhads"])
        self.assertEqual(z.report("bet", "surface area"), 12.5)
        x, y, text = z.report("bjhads", "incremental distribution")
        self.assertEqual((list(x), text), ([1.0, 2.0], "incremental distribution"))
        self.assertEqual(z.report(sample_number=1), 0.0)
        self.assertEqual(z.imported_pore_data(1)[2], "imp")
        self.assertEqual(z.imported_pore_data(3)[2], "")
        self.assertEqual(z.adsorptive_data(5), (0.0, 0.0, 0.0, 0.0, ""))
        with self.assertRaises(z._ZulException) as cm:
            z.sample_information(sample_number=9)
        self.assertIn("overlay_number=?", cm.exception.value)

    def test_functions_of_other_kinds_and_controls_refuse_a_physisorption_sample(self):
        z = self.z
        text = "A python call has been made which is not supported by a 'Physisorption' sample."
        calls = [lambda: z.material_properties(), lambda: z.chem_isotherm(), lambda: z.metal_composition(),
                 lambda: z.dyn_chem_experiment_all(), lambda: z.intrusion(), lambda: z.mercury_properties(),
                 lambda: z.pycnometry_sample(), lambda: z.control("set"), lambda: z.control.add({"id": "a"}),
                 lambda: z.control.add_numeric(id="n"), lambda: z.control.add_static(id="s"),
                 lambda: z.control.add_checkbox(id="c"), lambda: z.control.add_fileselect(id="f"),
                 lambda: z.control.add_checklistbox(id="l"), lambda: z.control.add_subdialog(id="d"),
                 lambda: z.control.add_textedit(id="t"), lambda: z.control.add_dftmodel(id="m"),
                 lambda: z.control.add_xbars(id="x"), lambda: z.control.add_sample(type="mercury"),
                 lambda: z.control.getvalue("a"), lambda: z.control.done()]
        for call in calls:
            with self.assertRaises(z._ZulException) as cm:
                call()
            self.assertTrue(cm.exception.value.endswith(text), cm.exception.value)
        with self.assertRaises(z._ZulException) as cm:
            z.control.add_sample(type="solid")
        self.assertTrue(cm.exception.value.endswith("Can not identify sample of type: solid."))
        self.assertEqual(z.control.getcontrol("a"), {})


class MultiTypeHost(unittest.TestCase):
    def test_state_file_is_parsed_as_a_literal_never_evaluated(self):
        with tempfile.TemporaryDirectory() as folder:
            notify = {"save directory": folder + os.sep, "save name": "r", "do read state": True,
                      "do write state": True, "do print": False}
            z, lists = fresh_zul("MultiType", notify=notify, control=[])
            z.control("s").add_numeric(id="n", value=1.0).add_xbars(id="x", value=(1, None, 5))
            self.assertEqual(lists[3][0]["control set"][1]["value"], (1.0, None))
            z.control.done()
            state = os.path.join(folder, "r.pyrpt")
            with open(state) as f:
                self.assertIn("'unified method'", f.read())
            marker = os.path.join(folder, "ran")
            with open(state, "w") as f:
                f.write("{'parameters': __import__('os').mkdir(%r)}" % marker)
            z2, _ = fresh_zul("MultiType", notify=notify, control=[])
            z2.control("s").add_numeric(id="n", value=1.0)
            with self.assertRaises(ValueError):
                z2.control.done()
            self.assertFalse(os.path.exists(marker))
            with self.assertRaises(z2._ZulException) as cm:
                z2.control.getvalue(3)
            self.assertTrue(cm.exception.value.endswith(z2._ZUL_ERROR_CONTROL_GET_NOTSTRING))


if __name__ == "__main__":
    unittest.main()
