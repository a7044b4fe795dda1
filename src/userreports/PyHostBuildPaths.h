#pragma once
// Where the build that compiled this library put the Python helper, and that
// build's folder, as C strings; defined by a source the build generates.
// A program run from inside that folder (a test, a benchmark) takes the
// helper from there when none lies beside it.

namespace pyhostbuild {
const char* HelperPath();
const char* BuildDir();
} // namespace pyhostbuild
