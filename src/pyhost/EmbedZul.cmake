# Joins the pieces of the support module, unchanged and in order, into one
# C++ string (as hexadecimal bytes, so no character of the source needs
# escaping).
string(REPLACE "|" ";" PIECES "${PIECES}")
set(_bytes "")
foreach(_piece ${PIECES})
  file(READ ${_piece} _hex HEX)
  string(APPEND _bytes "${_hex}")
endforeach()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," _array "${_bytes}")
file(WRITE ${OUT}.tmp "// Generated from src/userreports/python: do not edit.\nstatic const char kZulBytes[] = {${_array} '\\0'};\nextern const char* const kZulSource;\nconst char* const kZulSource = kZulBytes;\n")
file(RENAME ${OUT}.tmp ${OUT})
