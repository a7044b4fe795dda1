// Shared test entry point: every suite runs with its data root in a fresh
// temporary folder, so no test touches the user's own files. Flushes to the
// disk are counted but not made: no test survives a power cut, and a process
// that is killed leaves what it wrote with the kernel.
#include "support/TempDir.h"
#include "platform/os/DataRoot.h"
#include "platform/os/WriteFaults.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    test::TempDir root("porosa-home");
    os::SetDataRootOverride(root.Path());
    os::SetDiskFlushes(false);
    return RUN_ALL_TESTS();
}
