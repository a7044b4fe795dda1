// The report options' dialog: the items as checks; OK takes the checks
// over, Cancel changes nothing.

#include "datafiles/TestParts.h"
#include "forms/CKVCheckListBoxField.h"
#include "platform/ui/Windows.h"
#include "scripttest/CScrReportOpt.h"
#include "scripttest/CScrReportOptionsDlg.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

namespace {

// Gives the dialog test a Qt application before the document host is set up, and runs pending UI
// events before the host is torn down, so a dialog's deferred deletion does not outlast the test.
class ScrReportOptionsDlgTest : public test::DocumentHostTest {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        DocumentHostTest::SetUp();
    }
    void TearDown() override
    {
        ui::ProcessEvents();
        DocumentHostTest::TearDown();
    }
};

TEST_F(ScrReportOptionsDlgTest, OkTakesTheChecksCancelKeepsTheItems)
{
    CScrReportOpt options(0, &m_manager, Path("dlg.SRO"), accessvalue::kEdit);
    // Only "Table" starts with T, so the checks start as on, off, on.
    for (const char16_t* name : {u"Rise", u"Table", u"Graph"})
        ASSERT_TRUE(options.AddItem({name[0] != u'T' ? std::uint16_t(1) : std::uint16_t(0), CStr(name), 0}));
    // Cancel goes first because it leaves the options as they were; the OK pass then finds the
    // same starting checks.
    for (const bool ok : {false, true}) {
        auto* dialog = new CScrReportOptionsDlg(nullptr, options); // deletes itself with its window
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        CKVCheckListBoxField* list = dialog->GetItemList();
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_TRUE(list->IsItemChecked(0));
        EXPECT_FALSE(list->IsItemChecked(1));
        list->SetCheckAndNotify(1, true);
        list->SetCheckAndNotify(2, false);
        if (ok) {
            dialog->OnOK();
        } else {
            dialog->OnCancel();
        }
        ui::ProcessEvents();
        // Cancel leaves Rise and Graph enabled, OK leaves Rise and Table, so the count is 2 both
        // times.
        EXPECT_EQ(options.GetItems()[1].IsEnabled(), ok);
        EXPECT_EQ(options.GetItems()[2].IsEnabled(), !ok);
        EXPECT_EQ(options.GetSelectedReportCount(), 2);
    }
}

} // namespace
