// The file dialog's column layout: defaults by dialog type, a round trip
// through the settings file (capped at 20 columns), and the toolkit
// dialog's detail view taking the stored order and visibility.

#include "support/QtTestApp.h"
#include "datafiles/CFileSelectorInfo.h"
#include "forms/CFileSelector.h"
#include "forms/FileDialogColumns.h"
#include "platform/os/CIniFile.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

void ClearLayout() { os::GetSettingsFile().DeleteSection("FileSelector"); }

TEST(FileDialogColumns, DefaultsFollowTheDialogType)
{
    ClearLayout();
    struct Case {
        int type;
        bool status;
        std::vector<SFileColumnKey> columns;
    };
    const Case cases[] = {
        {1, false, {FileColumnName(), FileColumnGroup(), FileColumnDateModified()}},
        {10, false, {FileColumnName(), FileColumnDateModified()}},
        {3, true, {FileColumnName(), FileColumnGroup(), FileColumnStatus(), FileColumnDateModified()}},
    };
    for (const Case& c : cases) {
        SFileSelectParams params(c.type);
        params.statusField = c.status;
        EXPECT_EQ(LoadFileColumns(params), c.columns) << c.type;
    }
    os::GetSettingsFile().WriteInt("FileSelector", "ColumnCount", 0);
    EXPECT_EQ(LoadFileColumns(SFileSelectParams(10)).size(), 2u) << "a stored 0 gives the defaults";
}

TEST(FileDialogColumns, LayoutRoundTripsThroughTheSettingsFile)
{
    ClearLayout();
    const std::vector<SFileColumnKey> layout{FileColumnDateModified(), FileColumnName(),
                                             SFileColumnKey{u"{00000000-0000-0000-0000-000000000001}"_s, 7}};
    ASSERT_TRUE(SaveFileColumns(layout));
    os::GetSettingsFile().Reload();
    EXPECT_EQ(LoadFileColumns(SFileSelectParams(1)), layout);
    EXPECT_EQ(os::GetSettingsFile().GetString("FileSelector", "ColumnUID2"), "{00000000-0000-0000-0000-000000000001}");

    std::vector<SFileColumnKey> many(25, FileColumnSize());
    ASSERT_TRUE(SaveFileColumns(many));
    EXPECT_EQ(os::GetSettingsFile().GetInt("FileSelector", "ColumnCount", 0), 20);
    os::GetSettingsFile().WriteInt("FileSelector", "ColumnCount", 999);
    EXPECT_EQ(LoadFileColumns(SFileSelectParams(1)).size(), kMaxFileColumns) << "the layout has room for 20";
    ClearLayout();
}

TEST(FileDialogColumns, ToolkitDialogShowsTheStoredColumns)
{
    test::EnsureQtApp();
    ClearLayout();
    ASSERT_TRUE(SaveFileColumns({FileColumnDateModified(), FileColumnName()}));
    SFileSelectParams params(1);
    CFileSelector sel(params, CFileSpec(ProgramFolder() + u"a.SMP"_s));
    std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->viewMode(), QFileDialog::Detail);
    auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    QHeaderView* header = tree->header();
    EXPECT_EQ(header->logicalIndex(0), 3) << "date first";
    EXPECT_EQ(header->logicalIndex(1), 0);
    EXPECT_TRUE(header->isSectionHidden(1));
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(0));
    ClearLayout();
}

} // namespace
