// Shared test entry point: every suite runs with its data root in a fresh
// temporary folder, so no test touches the user's own files.
#include "support/TempDir.h"
#include "platform/os/DataRoot.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    test::TempDir root("porosa-home");
    os::SetDataRootOverride(root.Path());
    return RUN_ALL_TESTS();
}
