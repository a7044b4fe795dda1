#!/usr/bin/env python3
"""Runs scripts/check-layers on small scratch trees: a clean one, one whose
core library includes a form header, one whose lower library includes a
higher one, and the debt list that lets a known offence pass but fails once
it is paid."""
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
| folder | library |
|---|---|
| `foundation` | `porosa_foundation` |
| `datafiles` | `porosa_datafiles` |
| `platform/ui` | `porosa_platform_ui` |
| `forms` | `porosa_forms` |
| `sample` | `porosa_sample` |
| `sample_ui` | `porosa_sample_ui` |
"""


def make_tree(root, files, table=TABLE):
    os.makedirs(os.path.join(root, "src"), exist_ok=True)
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    with open(os.path.join(root, "src", "CMakeLists.txt"), "w") as f:
        f.write(CMAKE)
    with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
        f.write(table)
    base = {
        "foundation/CStr.h": "#pragma once\n",
        "datafiles/CFile.h": '#pragma once\n#include "foundation/CStr.h"\n',
        "platform/ui/Windows.h": "#pragma once\n#include <QWidget>\n",
        "forms/Editor.h": '#pragma once\n#include "platform/ui/Windows.h"\n',
        "sample/CSample.h": '#pragma once\n#include "datafiles/CFile.h"\n#include <QString>\n',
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
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, files, code, text) in enumerate(cases):
            root = os.path.join(tmp, f"case{i}")
            make_tree(root, files)
            got, out = run(root)
            expect(name, got == code and text in out, f"exit {got}, want {code}, output must hold {text!r}\n{out}")

        # A table that lists a library above one it links fails.
        root = os.path.join(tmp, "table")
        make_tree(root, {}, TABLE.replace("| `foundation` | `porosa_foundation` |\n", "")
                  + "| `foundation` | `porosa_foundation` |\n")
        got, out = run(root)
        expect("table order", got == 1 and "porosa_datafiles is listed above porosa_foundation" in out, out)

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

        # No src folder: the tree could not be read.
        got, out = run(os.path.join(tmp, "nothing-here"))
        expect("missing tree", got == 2, out)

    for f in failures:
        print("FAILED " + f)
    total = len(cases) + 5
    print(f"{total - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
