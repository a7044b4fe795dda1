#pragma once
// The folders of the running test suite, as C strings: its data folder
// (tests/<folder>/data in the source tree) and the build folder. Every test
// file sees this header; the values are defined by the suite's build.

namespace porosa_test {
const char* DataDir();
const char* BuildDir();
} // namespace porosa_test

#define POROSA_TEST_DATA_DIR (::porosa_test::DataDir())
#define POROSA_BUILD_DIR (::porosa_test::BuildDir())
