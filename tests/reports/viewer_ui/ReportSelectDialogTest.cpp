// The report selection dialog: one checked entry per report type the
// options select; a check changes the options at once.

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "datafiles/CReportListBase.h"
#include "forms/CKVCheckListBoxField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportOptions.h"
#include "reports/viewer_ui/CReportSelectDlg.h"
#include "support/QtTestApp.h"

namespace {

class CSelectableReportType : public CReportTypeBase {
public:
    explicit CSelectableReportType(std::uint16_t id) : m_id(id) {}
    std::uint16_t GetReportId() const override { return m_id; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer*) const override
    {
        return std::make_unique<CSelectableReportType>(m_id);
    }
    CStr GetDisplayName() const override
    {
        return CStr::FromUtf8(m_id > 1000
                                  ? "A rather long report type name that is wider than the list " + std::to_string(m_id)
                                  : "Report type " + std::to_string(m_id));
    }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream& os) const override { return static_cast<bool>(os); }

private:
    std::uint16_t m_id;
};

} // namespace

TEST(ReportSelectDialog, ChecksSelectAndDeselectReportTypesAtOnce)
{
    test::EnsureQtApp();
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    for (std::uint16_t i = 0; i < 12; ++i)
        prototypes.Add(new CSelectableReportType(static_cast<std::uint16_t>(101 + i)));
    CReportOptionsBase options(&prototypes);
    options.ClearSelectedReports();
    options.AddSelectedReport(105);
    auto* dialog = new CReportSelectDlg(nullptr, options);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    CKVCheckListBoxField* list = dialog->GetList();
    ui::IControl* control = dialog->GetWnd()->FindControl(CReportSelectDlg::kList);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetItemCount(), 12);
    EXPECT_TRUE(list->IsItemChecked(4));
    EXPECT_FALSE(list->IsItemChecked(2));
    // Checking the third entry selects the third report type, unchecking
    // it deselects it again.
    list->SetCheckAndNotify(2, true);
    EXPECT_TRUE(options.IsReportSelected(103));
    list->SetCheckAndNotify(2, false);
    EXPECT_FALSE(options.IsReportSelected(103));
    EXPECT_TRUE(options.IsReportSelected(105));
    dialog->DestroyWindow();
    ui::ProcessEvents();
    // A name far wider than the list widens it by at most 600 pixels.
    EXPECT_EQ(ReportSelectExtraWidth(900, 200), 600);
    EXPECT_EQ(ReportSelectExtraWidth(100, 200), 0);
    EXPECT_EQ(ReportSelectExtraWidth(180, 200), 10);
}

// A name wider than the list widens the list and the dialog once the dialog
// stands on the screen, so every name shows whole; a picture of it is kept
// in the build folder.
TEST(ReportSelectDialog, ALongNameWidensTheListToShowItWhole)
{
    test::EnsureQtApp();
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    for (std::uint16_t id : {101, 2101})
        prototypes.Add(new CSelectableReportType(id));
    CReportOptionsBase options(&prototypes);
    auto* dialog = new CReportSelectDlg(nullptr, options);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::ProcessEvents();
    ui::IControl* list = dialog->GetWnd()->FindControl(CReportSelectDlg::kList);
    ASSERT_NE(list, nullptr);
    const int needed = list->MeasureText(options.GetReportList().GetAt(1)->GetDisplayName()) + 30;
    EXPECT_GE(list->GetRect().Width(), needed);
    EXPECT_GE(dialog->GetWnd()->GetClientRect().Width(), needed);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QWidget*>(QString::number(CReportSelectDlg::kList)))
            w->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/report-select-long-name.png"));
    dialog->DestroyWindow();
    ui::ProcessEvents();
}
