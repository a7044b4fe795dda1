#!/usr/bin/env python3
"""Turns the files under resources/dataroot/ into a C++ table of (path,
bytes) compiled into the application shell, so that the program can put
them into a data root without any file beside the executable.

Usage: gen_shipped.py OUTPUT.inc BASE_DIR FILE...
Each entry's path is the file's path relative to BASE_DIR with "/" as the
separator: the place the file takes in the data root. Any bytes are
allowed (text and binary files alike).
"""
import os
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: gen_shipped.py OUTPUT.inc BASE_DIR FILE...")
    base = os.path.abspath(sys.argv[2])
    files = sorted(os.path.abspath(p) for p in sys.argv[3:])
    out = ["// Generated from resources/dataroot by scripts/gen_shipped.py; do not edit.",
           "namespace {"]
    rows = []
    for n, path in enumerate(files):
        rel = os.path.relpath(path, base).replace(os.sep, "/")
        if rel.startswith("../") or '"' in rel or "\\" in rel:
            sys.exit(f"{path}: not a plain path under {base}")
        with open(path, "rb") as f:
            data = f.read()
        out.append(f"// {rel}")
        out.append(f"constexpr unsigned char kShippedBytes{n}[] = {{")
        for i in range(0, len(data), 24):
            out.append("    " + ", ".join(str(b) for b in data[i:i + 24]) + ",")
        # An empty file still needs one element; its size says 0.
        if not data:
            out.append("    0,")
        out.append("};")
        rows.append(f'    {{"{rel}", std::string_view(reinterpret_cast<const char*>(kShippedBytes{n}), {len(data)})}},')
    out.append("} // namespace")
    out.append("const SShippedFile kShippedFileTable[] = {")
    out.extend(rows)
    # Keeps the table non-empty when nothing ships.
    out.append('    {"", std::string_view()},')
    out.append("};")
    with open(sys.argv[1], "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
