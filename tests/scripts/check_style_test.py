#!/usr/bin/env python3
"""Runs scripts/check-style in scratch git repositories: a change whose new
lines the formatter would write otherwise, a lint finding on a changed line
and one on an untouched line, two sources linted at once, a branch checked
as a whole against main, and a clone with a single commit (nothing to
compare with)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..")
SCRIPTS = ("check-style", "check-headers", "check-layers")

CMAKE = "porosa_library(porosa_calc calc DEPS porosa_foundation)\n"
GOOD = """#include "calc/Mean.h"

double Mean(int sum, int count)
{
    return static_cast<double>(sum) / count;
}
"""
# An integer division used as a double: bugprone-integer-division.
LINT = GOOD.replace("static_cast<double>(sum) / count", "2.0 * (sum / count)")
BADLY_FORMATTED = GOOD.replace("double Mean(int sum, int count)\n{", "double Mean( int sum,int count ) {")


def git(repo, *args):
    subprocess.run(["git", *args], cwd=repo, check=True, capture_output=True,
                   env={**os.environ, "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@t",
                        "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@t"})


def write(repo, rel, text):
    path = os.path.join(repo, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def make_repo(root, first_source=GOOD):
    """A repository on main with one commit: the tree's settings, the check
    scripts, a library of one source and its compile command."""
    os.makedirs(root)
    git(root, "init", "-q", "-b", "main")
    for name in (".clang-format", ".clang-tidy"):
        shutil.copy(os.path.join(TOP, name), os.path.join(root, name))
    os.makedirs(os.path.join(root, "scripts"))
    for name in SCRIPTS:
        shutil.copy(os.path.join(TOP, "scripts", name), os.path.join(root, "scripts", name))
    write(root, "src/CMakeLists.txt", CMAKE)
    write(root, "src/calc/Mean.h", "#pragma once\ndouble Mean(int sum, int count);\n")
    write(root, "src/calc/Mean.cpp", first_source)
    build = os.path.join(root, "build")
    os.makedirs(build)
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump([{"directory": build, "file": os.path.join(root, "src/calc/Mean.cpp"),
                    "command": "g++ -I%s -std=c++20 -Wall -Werror -o CMakeFiles/porosa_calc.dir/Mean.cpp.o "
                               "-c %s" % (os.path.join(root, "src"), os.path.join(root, "src/calc/Mean.cpp"))}], f)
    with open(os.path.join(root, ".gitignore"), "w") as f:
        f.write("build/\n")
    git(root, "add", "-A")
    git(root, "commit", "-qm", "start")


def commit(repo, text, message="change"):
    write(repo, "src/calc/Mean.cpp", text)
    git(repo, "commit", "-qam", message)


def run(repo, *extra):
    # The base comes from the scratch repository, not from a base the
    # caller's run of scripts/test may have named.
    env = {k: v for k, v in os.environ.items() if k != "POROSA_STYLE_BASE"}
    p = subprocess.run([sys.executable, os.path.join(repo, "scripts", "check-style"), "--build",
                        os.path.join(repo, "build"), *extra], cwd=repo, capture_output=True, text=True, env=env)
    return p.returncode, p.stdout + p.stderr


def main():
    failures = []

    def expect(name, cond, output):
        if not cond:
            failures.append(f"{name}:\n{output}")

    cases = [
        # name, source of the last commit, expected exit, text the output must hold
        ("formatted change", GOOD.replace("count;", "count; // mean"), 0, "clang-tidy clean"),
        ("change the formatter writes otherwise", BADLY_FORMATTED, 1,
         "+double Mean(int sum, int count)"),
        ("lint finding on a changed line", LINT, 1, "Mean.cpp:5:19: warning"),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, text, code, want) in enumerate(cases):
            repo = os.path.join(tmp, f"case{i}")
            make_repo(repo)
            commit(repo, text)
            got, out = run(repo)
            expect(name, got == code and want in out, f"exit {got}, want {code}, output must hold {want!r}\n{out}")

        # A finding on a line the change did not touch is not held against it.
        repo = os.path.join(tmp, "untouched")
        make_repo(repo, first_source=LINT)
        commit(repo, LINT.replace("#include", "// The mean of a sum.\n#include"))
        got, out = run(repo)
        expect("finding on an untouched line", got == 0 and "clang-tidy clean" in out, out)

        # A branch is checked as a whole against main: a badly formatted
        # first commit fails although the branch's last commit is clean.
        repo = os.path.join(tmp, "branch")
        make_repo(repo)
        git(repo, "checkout", "-qb", "work")
        commit(repo, BADLY_FORMATTED)
        write(repo, "src/calc/Mean.h", "#pragma once\n// Mean of sum / count.\ndouble Mean(int sum, int count);\n")
        git(repo, "commit", "-qam", "comment")
        got, out = run(repo, "--only", "format")
        expect("branch against main", got == 1 and "merge base with main" in out, out)

        # Sources linted side by side: every source's findings are reported,
        # in the order of the sources whichever finished first.
        repo = os.path.join(tmp, "parallel")
        make_repo(repo)
        write(repo, "src/calc/Sum.cpp", LINT.replace("calc/Mean.h", "calc/Sum.h").replace("Mean(", "Sum("))
        write(repo, "src/calc/Sum.h", "#pragma once\ndouble Sum(int sum, int count);\n")
        with open(os.path.join(repo, "build", "compile_commands.json")) as f:
            db = json.load(f)
        db.append({**db[0], "file": db[0]["file"].replace("Mean.cpp", "Sum.cpp"),
                   "command": db[0]["command"].replace("Mean.cpp", "Sum.cpp")})
        with open(os.path.join(repo, "build", "compile_commands.json"), "w") as f:
            json.dump(db, f)
        git(repo, "add", "-A")
        commit(repo, LINT)
        got, out = run(repo, "--only", "lint", "-j", "2")
        mean, total_sum = out.find("Mean.cpp:5:19: warning"), out.find("Sum.cpp:5:19: warning")
        expect("two sources at once", got == 1 and 0 <= mean < total_sum and "2 source(s)" in out, out)

        # One commit and no parent: nothing to compare with, said so.
        repo = os.path.join(tmp, "single")
        make_repo(repo)
        got, out = run(repo)
        expect("single commit", got == 0 and "nothing to check" in out, out)

    for f in failures:
        print("FAILED " + f)
    total = len(cases) + 4
    print(f"{total - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
