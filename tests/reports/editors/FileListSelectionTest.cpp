// The multi-file picker's rules: the maximum, insertion before the
// highlighted entry, moving, and the folder list without chosen files.

#include <gtest/gtest.h>

#include "reports/editors/CFileListSelection.h"

namespace {
// Ranges that overlap give equal paths, so Paths(0, 2) names the first two files of Paths(0, 4).
// Tests that need fresh files start from another number, such as 10 or 100.
std::vector<CStr> Paths(int from, int count)
{
    std::vector<CStr> paths;
    for (int i = from; i < from + count; ++i)
        paths.push_back(CStr::FromUtf8("/data/samples/S" + std::to_string(i) + ".SMP"));
    return paths;
}
} // namespace

TEST(FileListSelection, AddingStopsAtTheMaximum)
{
    CFileListSelection selection(Paths(0, 24), 25);
    EXPECT_TRUE(selection.CanAdd());
    // 24 of the 25 places are taken, so only the first of the three new files fits.
    const auto result = selection.Add(Paths(100, 3));
    EXPECT_EQ(result.added, 1u);
    EXPECT_TRUE(result.reachedMaximum) << "message 2722 with 25";
    EXPECT_EQ(selection.GetChosen().size(), 25u);
    EXPECT_FALSE(selection.CanAdd());
    // A maximum of -1 means no limit, so there is still room after 40 files.
    CFileListSelection unlimited({}, -1);
    EXPECT_EQ(unlimited.Add(Paths(0, 40)).added, 40u);
    EXPECT_TRUE(unlimited.CanAdd());
}

TEST(FileListSelection, InsertsBeforeTheHighlightedEntryInFolderOrder)
{
    CFileListSelection selection(Paths(0, 4), 25);
    // The highlighted index is 2, which is S2. The new files go in ahead of it in their own order:
    // S0, S1, S10, S11, S2, S3.
    selection.Add(Paths(10, 2), 2);
    const auto& chosen = selection.GetChosen();
    ASSERT_EQ(chosen.size(), 6u);
    EXPECT_EQ(chosen[2].ToUtf8(), "/data/samples/S10.SMP");
    EXPECT_EQ(chosen[3].ToUtf8(), "/data/samples/S11.SMP");
    EXPECT_EQ(chosen[4].ToUtf8(), "/data/samples/S2.SMP");
    selection.Add(Paths(20, 1));
    EXPECT_EQ(selection.GetChosen().front().ToUtf8(), "/data/samples/S20.SMP") << "nothing highlighted: the top";
}

TEST(FileListSelection, ChosenFilesLeaveTheFolderListAndComeBackWhenRemoved)
{
    CFileListSelection selection(Paths(0, 2), 25);
    const std::vector<CStr> folder = Paths(0, 4);
    // The folder holds S0 to S3 and two of them are chosen, which leaves two. Removing index 1
    // frees S1 and makes it three.
    EXPECT_EQ(selection.FilterFolder(folder).size(), 2u);
    EXPECT_TRUE(selection.Remove({1}));
    EXPECT_EQ(selection.FilterFolder(folder).size(), 3u);
    // One entry is left at this point, so index 7 does not exist and the removal reports false.
    EXPECT_FALSE(selection.Remove({7}));
    EXPECT_TRUE(selection.Remove({0}));
    EXPECT_FALSE(selection.CanRemove());
}

TEST(FileListSelection, MovingPastTheEndsChangesNothing)
{
    CFileListSelection selection(Paths(0, 3), 25);
    EXPECT_FALSE(selection.Move(0, -1));
    EXPECT_FALSE(selection.Move(2, +1));
    // Ends as S1, S0, S2 only if the two refused moves left the order alone.
    EXPECT_TRUE(selection.Move(0, +1));
    EXPECT_EQ(selection.GetChosen()[0].ToUtf8(), "/data/samples/S1.SMP");
    EXPECT_EQ(selection.GetChosen()[1].ToUtf8(), "/data/samples/S0.SMP");
}
