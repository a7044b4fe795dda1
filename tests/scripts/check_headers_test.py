#!/usr/bin/env python3
"""Runs scripts/check-headers on a small scratch tree with compile commands of
its own: a header that includes what it uses passes; one that uses a type it
never declares, or leans on a definition only another source brought in,
fails and is named; a warning in a header fails under the library's -Werror;
a build folder without compile commands cannot be read. With --changed BASE
only the headers that reach a file changed since BASE are checked, and every
header once the build's description changed in a way the flags cannot
show; a change to one library's build lines checks that library's headers
and those of the libraries that link it, and a change to the top-level
build description those of the libraries whose flags it changed."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-headers")
COMPILER = shutil.which("g++") or shutil.which("c++")

CMAKE = """
porosa_library(porosa_foundation foundation)
porosa_library(porosa_reports_framework reports/framework DEPS porosa_foundation)
"""

HEADERS = {
    "foundation/CStr.h": "#pragma once\n#include <string>\nstruct CStr { std::string text; };\n",
    "reports/framework/CTable.h": "#pragma once\nstruct CTable { int rows = 0; };\n",
    # Uses what it includes: compiles alone.
    "reports/framework/Builders.h":
        '#pragma once\n#include <memory>\n#include "reports/framework/CTable.h"\n'
        "inline std::unique_ptr<CTable> MakeTable() { return std::make_unique<CTable>(); }\n",
}

# Each case adds one header to the clean tree: (name, path, text, the text the report must hold).
BAD = [
    ("undeclared type", "foundation/CBad.h", "#pragma once\nstruct CBad { Widget w; };\n", "foundation/CBad.h"),
    ("declared only, used whole", "reports/framework/Incomplete.h",
     "#pragma once\n#include <memory>\nclass CTable;\n"
     "inline std::unique_ptr<CTable> Make() { return std::unique_ptr<CTable>(); }\n"
     "inline int Rows(const CTable& t) { return sizeof(t); }\n",
     "reports/framework/Incomplete.h"),
    ("warning under -Werror", "foundation/CWarn.h",
     "#pragma once\ninline int Half(int x) { int unused = 0; return x / 2; }\n", "foundation/CWarn.h"),
]


def make_tree(root, extra=None, defines=None):
    src = os.path.join(root, "src")
    os.makedirs(src, exist_ok=True)
    with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
        f.write(CMAKE)
    files = dict(HEADERS)
    files.update(extra or {})
    for rel, text in files.items():
        path = os.path.join(src, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    build = os.path.join(root, "build")
    os.makedirs(build, exist_ok=True)
    flags = "-std=c++20 -Wall -Wextra -Werror -I%s" % src
    db = [{"directory": build,
           "command": "%s %s %s -o src/CMakeFiles/%s.dir/x.cpp.o -c %s/x.cpp" % (
               COMPILER, flags, (defines or {}).get(lib, ""), lib, src),
           "file": "%s/x.cpp" % src}
          for lib in ("porosa_foundation", "porosa_reports_framework")]
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump(db, f)
    return build


def run(root, build, *headers):
    p = subprocess.run([sys.executable, SCRIPT, "--root", root, "--build", build, "-j", "2", *headers],
                       capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def git(root, *words):
    subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *words], cwd=root, check=True,
                   capture_output=True)


def changed_cases(tmp, expect):
    """A tree that landed with a header that does not compile alone (left
    alone since): a later change to a header another one includes checks
    both, and not the untouched one; a change to a CMakeLists.txt checks
    every header again."""
    root = os.path.join(tmp, "changed")
    build = make_tree(root, {BAD[0][1]: BAD[0][2]})
    git(root, "init", "-q")
    git(root, "add", "src")
    git(root, "commit", "-qm", "base")
    with open(os.path.join(root, "src", "reports", "framework", "CTable.h"), "w") as f:
        f.write("#pragma once\nstruct CTable;\n")  # Builders.h now makes an incomplete type
    git(root, "commit", "-qam", "change")
    got, out = run(root, build, "--changed", "HEAD~1")
    expect("a changed include reaches its includer", got == 1 and "reports/framework/Builders.h" in out
           and BAD[0][1] not in out and "2 of 4 headers" in out, f"exit {got}\n{out}")
    with open(os.path.join(root, "CMakeLists.txt"), "a") as f:
        f.write("# flags may differ now\n")
    git(root, "add", "CMakeLists.txt")
    git(root, "commit", "-qm", "build")
    got, out = run(root, build, "--changed", "HEAD~2")
    expect("the top-level build description checks all", got == 1 and BAD[0][1] in out
           and "build's description changed" in out, f"exit {got}\n{out}")
    got, out = run(root, build, "--changed", "no-such-commit")
    expect("an unknown base is an error", got == 2 and "no-such-commit" in out, f"exit {got}\n{out}")


# Compiles only while nothing defines POROSA_STRICT (a definition a library's
# build lines may hand down to every library that links it).
STRICT = ("reports/framework/Strict.h",
          '#pragma once\n#include "foundation/CStr.h"\n#ifdef POROSA_STRICT\n#error strict strings\n#endif\n')

SUITES = "porosa_test_suite(foundation_tests foundation DEPS porosa_foundation)\n"


def cmake_cases(tmp, expect):
    """A tree that landed with a bad foundation header and a framework header
    that breaks under a definition; each case changes one thing in a
    CMakeLists.txt below the top and gives the compile commands CMake would
    then write. The headers of the library whose lines changed are checked,
    and so are those of every library that links it (the definition reaches
    them); a change to one library's lines leaves the others' headers alone;
    a comment or a test suite's line reaches none; a changed variable reaches
    all."""
    cases = [
        # (name, file, text appended, the defines CMake would write,
        #  (exit, text in the report, text not in the report))
        ("a library's definition reaches the libraries linking it", "src/CMakeLists.txt",
         "target_compile_definitions(porosa_foundation PUBLIC POROSA_STRICT)\n",
         {"porosa_foundation": "-DPOROSA_STRICT", "porosa_reports_framework": "-DPOROSA_STRICT"},
         (1, ["5 of 5 headers", STRICT[0], BAD[0][1], "porosa_foundation"], [])),
        ("a library's lines leave the libraries below it alone", "src/CMakeLists.txt",
         "target_compile_definitions(porosa_reports_framework PUBLIC POROSA_STRICT)\n",
         {"porosa_reports_framework": "-DPOROSA_STRICT"},
         (1, ["3 of 5 headers", STRICT[0], "porosa_reports_framework"], [BAD[0][1]])),
        ("a comment reaches no header", "src/CMakeLists.txt", "# porosa_library(porosa_x x)\n", {},
         (0, ["0 of 5 headers"], [])),
        ("a test suite's line reaches no header", "tests/CMakeLists.txt",
         "target_compile_definitions(foundation_tests PRIVATE POROSA_STRICT)\n", {},
         (0, ["0 of 5 headers"], [])),
        ("a variable reaches every header", "src/CMakeLists.txt", "set(POROSA_STRICT_FLAG ON)\n", {},
         (1, ["build's description changed", BAD[0][1]], [])),
    ]
    for i, (name, path, text, defines, (want, present, absent)) in enumerate(cases):
        root = os.path.join(tmp, f"cmake{i}")
        make_tree(root, {BAD[0][1]: BAD[0][2], STRICT[0]: STRICT[1]})
        os.makedirs(os.path.join(root, "tests"))
        with open(os.path.join(root, "tests", "CMakeLists.txt"), "w") as f:
            f.write(SUITES)
        git(root, "init", "-q")
        git(root, "add", "src", "tests")
        git(root, "commit", "-qm", "base")
        build = make_tree(root, {BAD[0][1]: BAD[0][2], STRICT[0]: STRICT[1]}, defines)
        with open(os.path.join(root, path), "a") as f:
            f.write(text)
        git(root, "commit", "-qam", "build lines")
        got, out = run(root, build, "--changed", "HEAD~1")
        expect(name, got == want and all(p in out for p in present) and not any(a in out for a in absent),
               f"exit {got}, want {want} with {present} and without {absent}\n{out}")
    return len(cases)


TOP = """cmake_minimum_required(VERSION 3.20)
project(T CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(porosa_foundation STATIC src/foundation/x.cpp)
target_include_directories(porosa_foundation PUBLIC src)
add_library(porosa_reports_framework STATIC src/reports/framework/y.cpp)
target_link_libraries(porosa_reports_framework PUBLIC porosa_foundation)
"""

SCRIPT_TEST = 'set -e\nbuild=build\ncmake -S . -B "$build" -G Ninja \\\n      -DCMAKE_CXX_FLAGS="-O0"\nctest\n'


def configured_cases(tmp, expect):
    """A real CMake project whose top-level CMakeLists.txt and scripts/test
    change: the base is configured with the build's settings and the flags
    compared. A statement that changes no library's flags checks no header;
    a definition given to one library checks that library's headers and not
    the other's; a change to scripts/test below its configure command checks
    none, one to the configure command every header."""
    if not shutil.which("cmake") or not shutil.which("ninja"):
        expect("cmake and ninja for the configured cases", False, "not installed")
        return 0
    cases = [
        # (name, file, old text, new text, (exit, text in the report, text not in the report))
        ("a statement that changes no flags checks no header", "CMakeLists.txt", None,
         'message(STATUS "configured")\n', (0, ["0 of 5 headers"], [])),
        ("a definition for one library checks its headers only", "CMakeLists.txt", None,
         "target_compile_definitions(porosa_reports_framework PRIVATE POROSA_STRICT)\n",
         (1, ["3 of 5 headers", STRICT[0], "porosa_reports_framework"], [BAD[0][1], "porosa_foundation"])),
        ("scripts/test below its configure command checks no header", "scripts/test", "ctest\n",
         "ctest -j 2\n", (0, ["0 of 5 headers"], [])),
        ("the configure command of scripts/test checks every header", "scripts/test", '"-O0"', '"-O1"',
         (1, ["configure command of scripts/test changed", BAD[0][1]], [])),
    ]
    for i, (name, path, old, new, (want, present, absent)) in enumerate(cases):
        root = os.path.join(tmp, f"configured{i}")
        make_tree(root, {BAD[0][1]: BAD[0][2], STRICT[0]: STRICT[1],
                         "foundation/x.cpp": "int x() { return 1; }\n",
                         "reports/framework/y.cpp": "int y() { return 2; }\n"})
        os.makedirs(os.path.join(root, "scripts"))
        for rel, text in (("CMakeLists.txt", TOP), ("scripts/test", SCRIPT_TEST)):
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        git(root, "init", "-q")
        git(root, "add", ".")
        git(root, "commit", "-qm", "base")
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(root, path), "w") as f:
            f.write(text + new if old is None else text.replace(old, new))
        git(root, "commit", "-qam", "change")
        build = os.path.join(root, "cmake-build")
        subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja"], check=True, capture_output=True)
        got, out = run(root, build, "--changed", "HEAD~1")
        expect(name, got == want and all(p in out for p in present) and not any(a in out for a in absent),
               f"exit {got}, want {want} with {present} and without {absent}\n{out}")
    return len(cases)


def main():
    failures = []

    def expect(name, ok, detail):
        if not ok:
            failures.append(f"{name}: {detail}")

    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "clean")
        build = make_tree(root)
        got, out = run(root, build)
        expect("clean tree", got == 0 and "all 3 files" in out, f"exit {got}\n{out}")

        for i, (name, rel, text, named) in enumerate(BAD):
            root = os.path.join(tmp, f"bad{i}")
            build = make_tree(root, {rel: text})
            got, out = run(root, build)
            clean_named = any(h in out.split("check-headers:")[0] for h in HEADERS)
            expect(name, got == 1 and named in out and not clean_named and "1 of 4" in out,
                   f"exit {got}, want 1 naming {named} alone\n{out}")

        # Naming headers checks only those (as src/... or relative to src/).
        root = os.path.join(tmp, "named")
        build = make_tree(root, {BAD[0][1]: BAD[0][2]})
        got, out = run(root, build, "src/foundation/CStr.h", "reports/framework/Builders.h")
        expect("named headers", got == 0 and "all 2 files" in out, out)

        got, out = run(root, os.path.join(tmp, "no-build-here"))
        expect("missing compile commands", got == 2, out)

        # A library with sources but no compile command is one this build
        # leaves out (the windows in a build without them): its headers need
        # what it links and are not checked here. A library of headers only
        # never has a compile command: its headers are still checked.
        for name, files, want, said in (
                ("a left-out library's headers are not checked",
                 {"windows/CView.h": BAD[0][2], "windows/CView.cpp": "int v() { return 0; }\n"},
                 0, "1 headers of libraries this build leaves out"),
                ("a library of headers only is checked", {"windows/CView.h": BAD[0][2]}, 1, "windows/CView.h")):
            root = os.path.join(tmp, "left-out-%d" % want)
            build = make_tree(root, files)
            with open(os.path.join(root, "src", "CMakeLists.txt"), "a") as f:
                f.write("porosa_library(porosa_windows windows DEPS porosa_foundation)\n")
            got, out = run(root, build)
            expect(name, got == want and said in out, f"exit {got}, want {want} with {said!r}\n{out}")

        changed_cases(tmp, expect)
        cmake_count = cmake_cases(tmp, expect) + configured_cases(tmp, expect)

    for f in failures:
        print("FAILED " + f)
    total = len(BAD) + 6 + cmake_count
    print(f"{total - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
