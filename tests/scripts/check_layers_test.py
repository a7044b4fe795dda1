#!/usr/bin/env python3
"""Runs scripts/check-layers on small scratch trees: a clean one, one whose
core library includes a form header, one whose lower library includes a
higher one, one whose library includes a library it links only through
another, test suites that link above their own library, Qt outside the
platform, a project header in angle brackets, window libraries of one layer
linked without the map naming it, old uses of half-done migrations, and the
debt lists that let a known offence pass but fail once it is paid."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

CMAKE = """
porosa_library(porosa_foundation foundation DEPS Boost::headers)
porosa_library(porosa_datafiles datafiles DEPS porosa_foundation)
# A comment naming porosa_library(porosa_bogus bogus) is not a library.
porosa_library(porosa_platform_ui platform/ui DEPS porosa_foundation)
porosa_library(porosa_forms forms DEPS porosa_platform_ui porosa_datafiles)
porosa_library(porosa_sample sample DEPS porosa_datafiles)
porosa_library(porosa_sample_ui sample_ui DEPS porosa_sample porosa_forms)
"""

TABLE = """# Map
1. **Foundation** (`foundation`).
2. **Data** (`datafiles`).
3. **Cores** (`sample`).

## Libraries in build order

| layer | folder | core library (headless) | windows beside it | links in its layer | what |
|---|---|---|---|---|---|
| 1 | `foundation` | `porosa_foundation` | | | |
| 2 | `datafiles` | `porosa_datafiles` | | | |
| 3 | `sample` | `porosa_sample` | `sample_ui` | | |
| 4 | `platform/ui` | | `porosa_platform_ui` | | |
| 4 | `forms` | | `porosa_forms` | `porosa_platform_ui` | |
| 5 | `sample_ui` | `sample` (above) | `porosa_sample_ui` | | |
"""


# Suites: one per library folder, a test support library, and the
# program-level suite, which has no library of its own and links the top.
TESTS = """
add_library(porosa_test_support STATIC support/Fakes.cpp)
porosa_test_suite(datafiles_tests datafiles DEPS porosa_datafiles porosa_test_support)
porosa_test_suite(sample_ui_tests sample_ui DEPS porosa_sample_ui porosa_foundation)
porosa_test_suite(program_tests program DEPS porosa_sample_ui)
"""


def make_tree(root, files, table=TABLE, tests=TESTS, cmake=CMAKE):
    os.makedirs(os.path.join(root, "src"), exist_ok=True)
    os.makedirs(os.path.join(root, "tests"), exist_ok=True)
    with open(os.path.join(root, "tests", "CMakeLists.txt"), "w") as f:
        f.write(tests)
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    with open(os.path.join(root, "src", "CMakeLists.txt"), "w") as f:
        f.write(cmake)
    with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
        f.write(table)
    base = {
        "foundation/CStr.h": "#pragma once\n",
        "datafiles/CFile.h": '#pragma once\n#include "foundation/CStr.h"\n',
        "platform/ui/Windows.h": "#pragma once\n#include <QWidget>\n",
        "forms/Editor.h": '#pragma once\n#include "platform/ui/Windows.h"\n',
        "sample/CSample.h": '#pragma once\n#include "datafiles/CFile.h"\n#include <string>\n',
        "sample_ui/CSampleEditor.h": '#pragma once\n#include "forms/Editor.h"\n#include "sample/CSample.h"\n',
    }
    base.update(files)
    for rel, text in base.items():
        path = os.path.join(root, "src", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run(root, *extra):
    p = subprocess.run([sys.executable, SCRIPT, "--root", root, *extra], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def main():
    failures = []

    def expect(name, cond, output):
        if not cond:
            failures.append(f"{name}:\n{output}")

    cases = [
        # name, extra files, expected exit, text the output must hold
        ("clean tree", {}, 0, "clean"),
        ("core includes a form header",
         {"sample/CSampleDoc.cpp": '#include "sample/CSample.h"\n\n#include "forms/Editor.h"\n'}, 1,
         "src/sample/CSampleDoc.cpp:3"),
        ("core includes a _ui library",
         {"sample/CSampleDoc.cpp": '#include "sample_ui/CSampleEditor.h"\n'}, 1,
         "src/sample/CSampleDoc.cpp:1"),
        ("core includes a Qt Widgets header",
         {"datafiles/CFile.cpp": "#include <QDialog>\n"}, 1, "src/datafiles/CFile.cpp:1"),
        ("lower library includes a higher one",
         {"datafiles/CIndex.cpp": '#include "datafiles/CFile.h"\n#include "sample/CSample.h"\n'}, 1,
         "src/datafiles/CIndex.cpp:2"),
        ("window layer includes a library it does not link",
         {"platform/ui/Grid.cpp": '#include "datafiles/CFile.h"\n'}, 1, "src/platform/ui/Grid.cpp:1"),
        ("core includes a Qt Core header",
         {"datafiles/CFile.cpp": "#include <QString>\n"}, 1,
         "src/datafiles/CFile.cpp:1: #include <QString>: core library porosa_datafiles includes Qt"),
        ("core includes a Qt module header by its folder",
         {"sample/CSample.cpp": "#include <QtCore/QHash>\n"}, 1, "src/sample/CSample.cpp:1"),
        ("a window library includes Qt", {"sample_ui/CSampleView.cpp": "#include <QString>\n"}, 0, "clean"),
        ("project header in angle brackets",
         {"sample/CSample.cpp": '#include <datafiles/CFile.h>\n'}, 1,
         "src/sample/CSample.cpp:1: #include <datafiles/CFile.h>: a project header is included with quotes"),
        ("old use of the typed report-type lookup",
         {"sample/CSample.cpp": "auto* b = dynamic_cast<const CBETReportType*>(set.FindReportType(3));\n"
                                "auto* t = dynamic_cast<CReportType*>(x);\n"}, 1,
         "an old use of the report-type-cast migration (report-type-cast:src/sample/CSample.cpp#1)"),
        ("old use of the item visitor",
         {"sample_ui/CSampleView.cpp": "auto* t = dynamic_cast<CReportTableData *>(item);\n"}, 1,
         "(item-kind-cast:src/sample_ui/CSampleView.cpp#1)"),
        ("library includes one it links only through another",
         {"sample_ui/CSampleView.cpp": '#include "sample/CSample.h"\n#include "datafiles/CFile.h"\n'}, 1,
         "src/sample_ui/CSampleView.cpp:2: #include \"datafiles/CFile.h\": porosa_sample_ui includes "
         "porosa_datafiles, which it links only through porosa_forms, porosa_sample"),
    ]
    suite_cases = [
        # name, tests/CMakeLists.txt, expected exit, text the output must hold
        ("suite links above its own library",
         TESTS.replace("porosa_datafiles porosa_test_support", "porosa_datafiles porosa_sample"), 1,
         "datafiles_tests links porosa_sample"),
        ("suite links above its own library on a link line of its own",
         TESTS + "target_link_libraries(datafiles_tests PRIVATE porosa_forms)\n", 1,
         "datafiles_tests links porosa_forms"),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, files, code, text) in enumerate(cases):
            root = os.path.join(tmp, f"case{i}")
            make_tree(root, files)
            got, out = run(root)
            expect(name, got == code and text in out, f"exit {got}, want {code}, output must hold {text!r}\n{out}")
        for i, (name, tests, code, text) in enumerate(suite_cases):
            root = os.path.join(tmp, f"suite{i}")
            make_tree(root, {}, tests=tests)
            got, out = run(root)
            expect(name, got == code and text in out, f"exit {got}, want {code}, output must hold {text!r}\n{out}")

        # The library table: each library a row, each row a layer, the rows
        # from the lowest layer up, and a core's link to a core of its own
        # layer named in its row.
        foundation_row = "| 1 | `foundation` | `porosa_foundation` | | | |\n"
        sample_row = "| 3 | `sample` | `porosa_sample` | `sample_ui` | | |\n"
        with_index = CMAKE + "porosa_library(porosa_index index DEPS porosa_datafiles)\n"
        index_row = "| 2 | `index` | `porosa_index` | | | |\n"
        datafiles_row = "| 2 | `datafiles` | `porosa_datafiles` | | | |\n"
        forms_row = "| 4 | `forms` | | `porosa_forms` | `porosa_platform_ui` | |\n"
        index_allowed = "| 2 | `index` | `porosa_index` | | `porosa_datafiles` | |\n"
        table_cases = [
            # name, table, src/CMakeLists.txt, exit, text the output must hold
            ("a library listed above one it links",
             TABLE.replace(foundation_row, "").replace(datafiles_row, datafiles_row + foundation_row.replace("| 1 |", "| 2 |")),
             CMAKE, 1, "porosa_datafiles is listed above porosa_foundation"),
            ("a row below one of a higher layer", TABLE.replace(sample_row, "").replace(forms_row, forms_row + sample_row),
             CMAKE, 1, "porosa_sample (layer 3) is listed below porosa_forms (layer 4)"),
            ("a row without a layer", TABLE.replace("| 3 | `sample`", "|  | `sample`"), CMAKE, 1,
             "porosa_sample has no layer"),
            ("a layer the list of layers does not give the folder", TABLE.replace("| 3 | `sample`", "| 2 | `sample`"),
             CMAKE, 1, "the list of layers names `sample` in layer 3"),
            ("a library without a row", TABLE.replace(sample_row, ""), CMAKE, 1,
             "porosa_sample (sample) has no row in the library table"),
            ("a row for no library", TABLE.replace(datafiles_row, datafiles_row + index_row), CMAKE, 1,
             "porosa_index has a row but no library of that name is built"),
            ("a core linking a core of its layer it does not name", TABLE.replace(datafiles_row, datafiles_row + index_row),
             with_index, 1, "porosa_index links porosa_datafiles of its own layer (2), which its row does not name"),
            ("a core linking a core of its layer it names", TABLE.replace(datafiles_row, datafiles_row + index_allowed),
             with_index, 0, "clean"),
            ("a table without the layer column", TABLE.replace("| layer |", "| tier |"), CMAKE, 1,
             "no table under '## Libraries in build order'"),
            ("a window library linking one of its layer it does not name",
             TABLE.replace("| `porosa_forms` | `porosa_platform_ui` |", "| `porosa_forms` | |"), CMAKE, 1,
             "window library porosa_forms links porosa_platform_ui of its own layer (4), which its row does not name"),
            ("a core linking Qt", TABLE, CMAKE + "target_link_libraries(porosa_sample PRIVATE Qt6::Core)\n", 1,
             "core library porosa_sample links Qt6::Core"),
        ]
        for i, (name, table, cmake, code, text) in enumerate(table_cases):
            root = os.path.join(tmp, f"table{i}")
            make_tree(root, {}, table, cmake=cmake)
            got, out = run(root)
            expect(name, got == code and text in out, f"exit {got}, want {code}, output must hold {text!r}\n{out}")

        # The debt list lets a known offence pass, and fails once it is paid.
        root = os.path.join(tmp, "debt")
        make_tree(root, {"sample/CSampleDoc.cpp": '#include "forms/Editor.h"\n'})
        os.makedirs(os.path.join(root, "scripts"))
        got, out = run(root, "--write-debt")
        expect("write debt", got == 0, out)
        got, out = run(root)
        expect("known offence passes", got == 0 and "1 known" in out, out)
        os.remove(os.path.join(root, "src", "sample", "CSampleDoc.cpp"))
        got, out = run(root)
        expect("paid debt entry fails", got == 1 and "no longer offends" in out, out)

        # Each rule keeps its own list: a suite's offence goes to the suites'
        # list, passes while listed, and fails once the link is gone.
        root = os.path.join(tmp, "suite-debt")
        suite_offence = TESTS.replace("porosa_datafiles porosa_test_support", "porosa_datafiles porosa_sample")
        make_tree(root, {}, tests=suite_offence)
        os.makedirs(os.path.join(root, "scripts"))
        run(root, "--write-debt")
        with open(os.path.join(root, "scripts", "layers-debt-tests.txt")) as f:
            listed = f.read()
        expect("suite offence listed", "datafiles_tests:porosa_sample" in listed, listed)
        got, out = run(root)
        expect("known suite offence passes", got == 0 and "1 known" in out, out)
        make_tree(root, {})
        got, out = run(root)
        expect("paid suite entry fails", got == 1 and "'datafiles_tests:porosa_sample' no longer offends" in out, out)

        # The platform uses Qt privately, in its sources only.
        platform_cmake = CMAKE + ("porosa_library(porosa_platform_os platform/os)\n"
                                  "target_link_libraries(porosa_platform_os PRIVATE Qt6::Core)\n")
        platform_table = TABLE.replace(foundation_row, "| 1 | `platform/os` | `porosa_platform_os` | | | |\n"
                                       + foundation_row)
        for name, files, cmake, code, text in [
            ("the platform's source includes Qt", {"platform/os/Clock.cpp": "#include <QTimer>\n"}, platform_cmake,
             0, "clean"),
            ("the platform's header includes Qt", {"platform/os/Clock.h": "#include <QTimer>\n"}, platform_cmake, 1,
             "src/platform/os/Clock.h:1: #include <QTimer>: a header of the platform includes Qt"),
            ("the platform links Qt publicly", {}, platform_cmake.replace("PRIVATE Qt6::Core", "PUBLIC Qt6::Core"), 1,
             "porosa_platform_os links Qt6::Core PUBLIC"),
        ]:
            root = os.path.join(tmp, "platform-" + name.replace(" ", "-").replace("'", ""))
            make_tree(root, files, platform_table, cmake=cmake)
            got, out = run(root)
            expect(name, got == code and text in out, f"exit {got}, want {code}, output must hold {text!r}\n{out}")

        # A migration's old uses are listed one by one: the list lets them
        # pass, a file that loses one must lose its last entry, and a file
        # that gains one fails.
        root = os.path.join(tmp, "migration-debt")
        two = "auto* a = dynamic_cast<CBETReportType*>(x);\nauto* b = dynamic_cast<CTPlotReportType*>(y);\n"
        make_tree(root, {"sample/CSample.cpp": two})
        os.makedirs(os.path.join(root, "scripts"))
        run(root, "--write-debt")
        got, out = run(root)
        expect("known old uses pass", got == 0 and "2 known" in out, out)
        make_tree(root, {"sample/CSample.cpp": two.splitlines()[0] + "\n"})
        got, out = run(root)
        expect("an old use gone must leave the list",
               got == 1 and "'report-type-cast:src/sample/CSample.cpp#2' no longer offends" in out, out)
        make_tree(root, {"sample/CSample.cpp": two + "auto* c = dynamic_cast<CHKReportType*>(z);\n"})
        got, out = run(root)
        expect("a new old use fails", got == 1 and "report-type-cast:src/sample/CSample.cpp#3" in out, out)

        # No src folder: the tree could not be read.
        got, out = run(os.path.join(tmp, "nothing-here"))
        expect("missing tree", got == 2, out)

    for f in failures:
        print("FAILED " + f)
    total = len(cases) + len(suite_cases) + len(table_cases) + 13
    print(f"{total - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
