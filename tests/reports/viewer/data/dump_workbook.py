"""Dumps a binary workbook as an independent reader sees it: one line per
sheet ("sheet<TAB>name") followed by its cells ("r<TAB>c<TAB>kind<TAB>value",
kind n for numbers, t for texts). With "--stream NAME" it reads the named
stream of any compound document instead and prints its length and the sum
of its bytes modulo 2**32. Exit code 2 when the reader is missing."""
import sys

try:
    import xlrd
    import xlrd.compdoc
except ImportError:
    sys.exit(2)

if len(sys.argv) > 3 and sys.argv[2] == "--stream":
    with open(sys.argv[1], "rb") as f:
        doc = xlrd.compdoc.CompDoc(f.read(), logfile=sys.stderr)
    data = doc.get_named_stream(sys.argv[3])
    print("%d %d" % (len(data), sum(data) % (1 << 32)))
    sys.exit(0)

book = xlrd.open_workbook(sys.argv[1])
out = []
for sheet in book.sheets():
    out.append("sheet\t" + sheet.name)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                out.append("%d\t%d\tn\t%r" % (r, c, cell.value))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                out.append("%d\t%d\tt\t%s" % (r, c, cell.value))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
