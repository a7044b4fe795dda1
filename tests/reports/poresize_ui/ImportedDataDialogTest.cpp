// The imported pore-data dialog and the clipboard paste on real widgets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <sstream>

#include "calc/CImportedPoreDataSet.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVListBoxField.h"
#include "platform/os/Files.h"
#include "platform/ui/IWindow.h"
#include "reports/poresize_ui/CImportedDataDialog.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

// Sets(2) gives "Set 1 (nm, cm3/g, Cumulative)" and "Set 2 (...)", both followed by the rows "10
// 0.5" and "5 0.2". The titles count from 1 while the list counts from 0, so "Set 2" is data set
// 1.
std::string Sets(int count, const std::string& title = "Set")
{
    std::ostringstream os;
    for (int i = 1; i <= count; ++i)
        os << title << ' ' << i << " (nm, cm3/g, Cumulative)\r\n10 0.5\r\n5 0.2\r\n";
    return os.str();
}

// Hooks of the dialog's file chooser and messages for one test; the
// program's own come back afterwards.
class ScopedImportedDataUi {
public:
    // The copy of the hooks is taken in the initialiser, before the body replaces showMessage. A
    // test has to create this object before it sets hooks of its own, or those would be saved as
    // the originals.
    ScopedImportedDataUi() : m_saved(ImportedDataUi())
    {
        ImportedDataUi().showMessage = [this](const CStr& m) { messages.push_back(m); };
    }
    // The whole structure is put back, so chooseFile, runDialog and askPrefix set later by a test
    // go too. They capture the test's locals by reference and must not be called once it has
    // ended.
    ~ScopedImportedDataUi() { ImportedDataUi() = m_saved; }
    std::vector<CStr> messages;

private:
    SImportedDataUi m_saved;
};

// Fills a list straight from text, without the dialog. The reader's message is dropped, so callers
// check the stored count instead.
void ReadInto(CImportedPoreDataSetList& list, const std::string& text)
{
    CStr message;
    std::istringstream in(text);
    ReadImportedDataSets(in, list, message, u"test"_s);
}

} // namespace

TEST(ImportedDataDialog, AddingThirtySetsKeepsTwentyFiveAndDisablesAdd)
{
    test::EnsureQtApp();
    test::TempDir dir;
    const std::string file = dir.File("thirty.TXT");
    ASSERT_TRUE(os::WriteFileAtomic(file, Sets(30)));
    ScopedImportedDataUi ui;
    ImportedDataUi().chooseFile = [&]() { return CStr::FromUtf8(file); };
    CImportedPoreDataSetList list;
    // Starts as true so that the final check fails if the queued steps do not run.
    bool enabledAfter = true;
    ImportedDataUi().runDialog = [&](CKVFormDialog& d) {
        auto& dialog = dynamic_cast<CImportedDataDialog&>(d);
        // RunModal blocks until the dialog ends, so the steps are queued beforehand and run from
        // its event loop. The captured references stay valid because the hook does not return
        // before then. EndModal is what lets RunModal come back.
        QTimer::singleShot(0, [&]() {
            EXPECT_FALSE(dialog.GetRemoveButton()->IsEnabled()) << "nothing to remove in an empty list";
            dialog.OnAddFromTextFile();
            enabledAfter = dialog.GetAddButton()->IsEnabled();
            const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
            dialog.GetWnd()->SaveImage(folder + "/imported-data-dialog.png");
            dialog.GetWnd()->EndModal(ui::kIdOk);
        });
        return dialog.RunModal();
    };
    EXPECT_TRUE(EditImportedPoreDataInDialog(list, nullptr));
    // Of the 30 sets in the file 25 are kept, and the surplus 5 bring a single message that names
    // the limit.
    EXPECT_EQ(list.GetStoredCount(), 25u);
    EXPECT_FALSE(enabledAfter) << "a full list takes no more";
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string report = ui.messages[0].ToUtf8();
    EXPECT_NE(report.find("25"), std::string::npos) << report;
}

TEST(ImportedDataDialog, CancelAfterRemovingPutsTheListBack)
{
    test::EnsureQtApp();
    ScopedImportedDataUi ui;
    CImportedPoreDataSetList list;
    ReadInto(list, Sets(3));
    ASSERT_EQ(list.GetStoredCount(), 3u);
    ImportedDataUi().runDialog = [&](CKVFormDialog& d) {
        auto& dialog = dynamic_cast<CImportedDataDialog&>(d);
        QTimer::singleShot(0, [&]() {
            dialog.GetListField()->ClearSelection(); // the first line starts chosen
            // Had the first line stayed chosen as well, two sets would go and 1 would be left
            // instead of 2.
            dialog.GetListField()->SetSelection(1, true);
            dialog.OnRemoveSelected();
            // The removal has already reached the caller's list while the dialog is open, so
            // Cancel has to restore it and not merely discard a copy.
            EXPECT_EQ(list.GetStoredCount(), 2u);
            EXPECT_EQ(dialog.GetListField()->GetItemCount(), 2);
            dialog.GetWnd()->EndModal(ui::kIdCancel);
        });
        return dialog.RunModal();
    };
    EXPECT_FALSE(EditImportedPoreDataInDialog(list, nullptr));
    ASSERT_EQ(list.GetStoredCount(), 3u);
    // Checks the place as well as the count: the removed set is back at index 1, between its
    // neighbours.
    EXPECT_EQ(list.GetDataSet(1).description, u"Set 2"_s);
    // The snapshot is gone once the dialog has closed.
    EXPECT_FALSE(list.HasSnapshot());
}

TEST(ImportedDataDialog, PasteReadsTheClipboardAsSingleBytesAndPrefixesCycleSets)
{
    test::EnsureQtApp();
    ScopedImportedDataUi ui;
    CStr asked;
    // Answers the prefix question: the text goes back through the reference, and true accepts it.
    ImportedDataUi().askPrefix = [&](CStr& prefix) {
        prefix = u"Run 7"_s;
        asked = prefix;
        return true;
    };
    CImportedPoreDataSetList list;
    // "Å" as a width unit is one byte (0xC5) for the reader.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Intrusion for Cycle 1 (\xC3\x85, cm\xC2\xB3/g, Cumulative)\n"
                                                            "100 0.5\n50 0.2\n"));
    EXPECT_TRUE(PasteImportedPoreData(list, nullptr));
    ASSERT_EQ(list.GetStoredCount(), 1u);
    // The prefix and the title are joined by " : ", and the bracketed units are left out of the
    // description.
    EXPECT_EQ(list.GetDataSet(0).description, u"Run 7 : Intrusion for Cycle 1"_s);
    EXPECT_TRUE(ui.messages.empty());
    // U+00C5 fits in one byte and becomes 0xC5, while U+4E2D does not fit and becomes a question
    // mark.
    EXPECT_EQ(PoreDataBytesOfText(u"\u00c5\u4e2d"_s), std::string("\xC5?"));

    // An empty clipboard makes the paste return false with one message, and the set pasted before
    // stays in the list.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(PasteImportedPoreData(list, nullptr));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CStr(3132));
    EXPECT_EQ(list.GetStoredCount(), 1u);
}
