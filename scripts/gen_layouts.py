#!/usr/bin/env python3
"""Turns the schematic layout files (resources/service/manual/*.txt) into a
C++ table of (name, lines) compiled into the manual-control library, so the
program has its layouts without any file beside it.

Usage: gen_layouts.py OUTPUT.inc LAYOUT.txt...
Each layout's name is its file name without ".txt". Lines keep their
trailing blanks; only printable ASCII is allowed.
"""
import os
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: gen_layouts.py OUTPUT.inc LAYOUT.txt...")
    out = ["// Generated from resources/service/manual by scripts/gen_layouts.py; do not edit."]
    for path in sorted(sys.argv[2:]):
        name = os.path.splitext(os.path.basename(path))[0]
        with open(path, encoding="ascii") as f:
            lines = f.read().split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        for n, line in enumerate(lines):
            if any(not (0x20 <= ord(c) <= 0x7E) for c in line):
                sys.exit(f"{path}:{n + 1}: not printable ASCII")
        body = ", ".join('"' + line.replace("\\", "\\\\").replace('"', '\\"') + '"' for line in lines)
        out.append(f'{{"{name}", {{{body}}}}},')
    with open(sys.argv[1], "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
