#!/usr/bin/env python3
"""Turns resources/texts.txt into a C++ table of (number, UTF-16 text).

Input lines: NUMBER<TAB>TEXT. Blank lines and lines starting with '#' are
skipped. Inside TEXT the escapes \\n, \\t, \\r and \\\\ stand for a line feed,
a tab, a carriage return and a backslash. A number given twice is an error,
so two subsystems cannot silently claim one text number.
"""
import sys

def unescape(s, where):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == '\\' and i + 1 < len(s):
            n = s[i + 1]
            m = {'n': '\n', 't': '\t', 'r': '\r', '\\': '\\'}.get(n)
            if m is None:
                sys.exit(f"{where}: unknown escape \\{n}")
            out.append(m)
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)

def cxx_u16(s):
    parts = []
    for ch in s:
        o = ord(ch)
        if ch == '"' or ch == '\\':
            parts.append('\\' + ch)
        elif 0x20 <= o < 0x7f:
            parts.append(ch)
        elif o <= 0xffff:
            parts.append('\\u%04x' % o)
        else:
            parts.append('\\U%08x' % o)
    return 'u"' + ''.join(parts) + '"'

def main():
    src, dst = sys.argv[1], sys.argv[2]
    texts = {}
    with open(src, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            num, sep, text = line.partition('\t')
            where = f"{src}:{lineno}"
            if not sep:
                sys.exit(f"{where}: expected NUMBER<TAB>TEXT")
            try:
                n = int(num)
            except ValueError:
                sys.exit(f"{where}: bad text number {num!r}")
            if n in texts:
                sys.exit(f"{where}: text number {n} is already defined")
            texts[n] = unescape(text, where)
    import os
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    body = ''.join(f'{{{n}, {cxx_u16(t)}}},\n' for n, t in sorted(texts.items()))
    tmp = dst + '.tmp'
    with open(tmp, 'w', encoding='ascii') as f:
        f.write('// Generated from resources/texts.txt; do not edit.\n')
        f.write(body)
    os.replace(tmp, dst)

if __name__ == '__main__':
    main()
