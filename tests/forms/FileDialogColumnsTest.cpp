// The file dialog's column layout: defaults by dialog type, a round trip
// through the settings file (capped at 20 columns), and the toolkit
// dialog's detail view taking the stored order and visibility.

#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "datafiles/CFileSelectorInfo.h"
#include "forms/CFileSelector.h"
#include "forms/FileDialogColumns.h"
#include "platform/os/CIniFile.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Drops the whole section from the settings file that all these tests share. Each test calls it
// before reading or saving a layout, because values left by another test would otherwise count as
// a stored layout and hide the defaults.
void ClearLayout() { os::GetSettingsFile().DeleteSection("FileSelector"); }

TEST(FileDialogColumns, DefaultsFollowTheDialogType)
{
    ClearLayout();
    struct Case {
        int type;
        bool status;
        std::vector<SFileColumnKey> columns;
    };
    // The vectors are compared with their order. Type 10 goes without the group column, and the
    // case with statusField set has the status between group and date.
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
    // The section is still without columns here, so a count of 0 has to be taken as nothing
    // stored. Type 10 then gives its own two defaults, name and date, rather than an empty layout.
    os::GetSettingsFile().WriteInt("FileSelector", "ColumnCount", 0);
    EXPECT_EQ(LoadFileColumns(SFileSelectParams(10)).size(), 2u) << "a stored 0 gives the defaults";
}

TEST(FileDialogColumns, LayoutRoundTripsThroughTheSettingsFile)
{
    ClearLayout();
    // This order differs from type 1's defaults (name, group, date), so a load that fell back to
    // them would fail. The third key is a made-up one, which must come back with both its
    // identifier and its number 7.
    const std::vector<SFileColumnKey> layout{FileColumnDateModified(), FileColumnName(),
                                             SFileColumnKey{u"{00000000-0000-0000-0000-000000000001}"_s, 7}};
    ASSERT_TRUE(SaveFileColumns(layout));
    os::GetSettingsFile().Reload();
    EXPECT_EQ(LoadFileColumns(SFileSelectParams(1)), layout);
    // Entries are numbered from 0, so the third column is stored under the suffix 2.
    EXPECT_EQ(os::GetSettingsFile().GetString("FileSelector", "ColumnUID2"), "{00000000-0000-0000-0000-000000000001}");

    // The 25 equal keys are cut to 20 on saving, yet the save still succeeds. Duplicates are kept,
    // as merging them would leave a count of 1.
    std::vector<SFileColumnKey> many(25, FileColumnSize());
    ASSERT_TRUE(SaveFileColumns(many));
    EXPECT_EQ(os::GetSettingsFile().GetInt("FileSelector", "ColumnCount", 0), 20);
    // The load has to apply the limit itself: a count of 999 in the file must not be believed,
    // even though saving never writes more than 20.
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
    // The caller owns the returned dialog. The cast is unchecked, so it relies on the dialog
    // really being a QFileDialog.
    std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->viewMode(), QFileDialog::Detail);
    // Qt's own widget dialog gives its detail view this object name; a native dialog would have no
    // such child.
    auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    QHeaderView* header = tree->header();
    // logicalIndex takes a position on screen and gives the model's column. Qt's file system model
    // has name 0, size 1, type 2 and date 3, so date before name reads 3, 0. Size and type are not
    // in the stored layout and must be hidden.
    EXPECT_EQ(header->logicalIndex(0), 3) << "date first";
    EXPECT_EQ(header->logicalIndex(1), 0);
    EXPECT_TRUE(header->isSectionHidden(1));
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(0));
    ClearLayout();
}

// Script files as the script import meets them: what each says of itself in
// its first lines, and its encoding by mark or by its bytes.
struct SScriptFile {
    const char* name;
    // A std::string with an explicit length, since the UTF-16 and UTF-32 samples contain zero
    // bytes that would end a plain C string.
    std::string bytes;
    const char* description;
    const char* encoding;
};
// In a.py the interpreter and coding lines are passed over, and the encoding is ASCII despite the
// declared utf-8, because no byte is above 127. Without a mark the bytes decide: the lone E9 in
// d.py is not valid UTF-8, so it reads as Windows-1252, while C3 A9 in g.py is valid. Where the
// first line is code, as in g.py, that line itself is the description.
const SScriptFile kScripts[] = {
    {"a.py", "#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\n\n# Fits a line\nimport zul\n", "Fits a line", "ASCII"},
    {"b.py", "\xEF\xBB\xBF\"\"\"Pore widths in \xC3\xA5ngstr\xC3\xB6m\"\"\"\r\n",
     "Pore widths in \xC3\xA5ngstr\xC3\xB6m", "UTF-8"},
    {"c.py", std::string("\xFE\xFF\0#\0 \0x", 8), "", "UTF-16 BE"},
    {"d.py", "# caf\xE9 au lait\n", "caf\xC3\xA9 au lait", "Windows-1252"},
    {"e.py", std::string("\xFF\xFE#\0 \0w\0i\0d\0e\0\n\0", 16), "wide", "UTF-16 LE"},
    {"f.py", std::string("\0\0\xFE\xFF", 4), "", "UTF-32 BE"},
    {"g.py", "x = 1 # \xC3\xA9\n", "x = 1 # \xC3\xA9", "UTF-8"},
};

TEST(FileDialogColumns, ExtraColumnsTellWhatAScriptSaysAndHowItIsEncoded)
{
    test::TempDir dir;
    for (const SScriptFile& f : kScripts) {
        ASSERT_TRUE(test::WriteFileBytes(dir.File(f.name), f.bytes));
        EXPECT_EQ(FileTextDescription(dir.File(f.name)).ToUtf8(), f.description) << f.name;
        EXPECT_EQ(FileTextEncoding(dir.File(f.name)).ToUtf8(), f.encoding) << f.name;
    }
    EXPECT_TRUE(FileTextEncoding(dir.File("missing.py")).IsEmpty());
    ASSERT_NE(FindFileExtraColumn(kFileColumnDescription), nullptr);
    // The table holds the very functions called directly above, so the dialog's cells and those
    // calls can be held to the same expected values.
    EXPECT_EQ(FindFileExtraColumn(kFileColumnDescription)->value, &FileTextDescription);
    EXPECT_EQ(FindFileExtraColumn(kFileColumnEncoding)->value, &FileTextEncoding);
    EXPECT_EQ(FindFileExtraColumn(36), nullptr);

    // In the dialog: the two columns after the remembered ones, headed with
    // the caller's title, one value per listed file; a number the table does
    // not have adds nothing.
    test::EnsureQtApp();
    ClearLayout();
    SFileSelectParams params(1);
    params.SetFilePattern(u"*.py"_s);
    CFileSelector sel(params, CFileSpec(CStr::FromUtf8(dir.File("a.py"))));
    // 99 is in no table entry and must not leave a gap: description becomes column 4 and encoding
    // column 5, straight after the file system's 0 to 3.
    sel.ShowExtraColumns({kFileColumnDescription, 99, kFileColumnEncoding}, u"Script"_s);
    std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
    ASSERT_NE(dlg, nullptr);
    dlg->setDirectory(QString::fromStdString(dir.Path()));
    auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel* model = tree->model();
    // Qt's file system model reads a folder in the background and delivers the rows through the
    // event loop, so the count starts short. Events are pumped until all the scripts are there;
    // the 5 second limit turns a missing row into a failed assertion instead of an endless loop.
    QElapsedTimer waited;
    waited.start();
    while (model->rowCount(tree->rootIndex()) < static_cast<int>(std::size(kScripts)) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(model->rowCount(tree->rootIndex()), static_cast<int>(std::size(kScripts)));
    ASSERT_EQ(model->columnCount(tree->rootIndex()), 6) << "the file system's four and two of the table";
    QHeaderView* header = tree->header();
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString().toStdString(), "Script: description");
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString().toStdString(), "Script: text encoding");
    EXPECT_FALSE(header->isSectionHidden(4));
    EXPECT_FALSE(header->isSectionHidden(5));
    EXPECT_FALSE(header->isSectionHidden(0));
    // Rows are matched by name, as their order need not be that of kScripts. A row that matches
    // nothing is passed over silently, so only this count proves that every script was checked.
    int seen = 0;
    for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
        const std::string name = model->index(row, 0, tree->rootIndex()).data().toString().toStdString();
        for (const SScriptFile& f : kScripts)
            if (name == f.name) {
                ++seen;
                const QModelIndex description = model->index(row, 4, tree->rootIndex());
                EXPECT_EQ(description.data().toString().toStdString(), f.description) << name;
                EXPECT_EQ(model->index(row, 5, tree->rootIndex()).data().toString().toStdString(), f.encoding) << name;
                // An extra cell belongs to its file's row.
                EXPECT_EQ(description.parent(), tree->rootIndex()) << name;
                EXPECT_EQ(description.siblingAtColumn(0).data().toString().toStdString(), f.name);
            }
    }
    EXPECT_EQ(seen, static_cast<int>(std::size(kScripts)));
    dlg->show();
    QApplication::processEvents();
    dlg->resize(1000, 420);
    // Starts at 1 so that the name column keeps its width while the others fit their contents.
    for (int logical = 1; logical < header->count(); ++logical)
        tree->resizeColumnToContents(logical);
    QApplication::processEvents();
    dlg->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/file_dialog_script_columns.png"));
    // Sorting by an extra column leaves the file system's order alone.
    tree->sortByColumn(4, Qt::AscendingOrder);
    QApplication::processEvents();
    // Column 4 is unknown to the file system model, so sorting by it must at least lose no rows.
    EXPECT_EQ(model->rowCount(tree->rootIndex()), static_cast<int>(std::size(kScripts)));
    dlg->hide();
    ClearLayout();
}

} // namespace
