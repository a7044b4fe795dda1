#pragma once
// Opening the committed synthetic sample in the running program as a user
// does: saved into the sample folder, then File > Open; and its full view's
// Report Options page.

#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "app/CTabPanel.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckListBoxField.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace progtest {

// The sample folder (selector kind 1) of the program's file subsystem.
inline constexpr std::int32_t kSampleFolderKind = 1;

// Saves a committed sample fixture (the synthetic sample unless named)
// under its name in the sample folder; its path, or "" when it could not be
// saved.
inline std::string SaveSyntheticSample(const std::string& fixture = "SYNTHETIC.SMP")
{
    CFileSubsystem* files = GetFileSubsystem();
    if (files == nullptr)
        return std::string();
    const std::string samples = files->GetSelectorInfo(kSampleFolderKind).GetFolder().ToUtf8();
    os::CreateDirectories(samples);
    const std::string path = samples + "/" + fixture;
    return synth::SaveFixtureAs(path, fixture) ? path : std::string();
}

// Saves the synthetic sample (or the fixture named) in the sample folder
// and opens it with File > Open (command 1035); the sample's frame, or
// null. path: the file's path.
inline CDocFrame* OpenSyntheticSample(CDialogAnswers& answers, os::CTestEventLoop& loop, std::string& path,
                                      const std::string& fixture = "SYNTHETIC.SMP")
{
    path = SaveSyntheticSample(fixture);
    return path.empty() ? nullptr : OpenByFileOpen(answers, loop, path);
}

// The frame's full view with its Report Options tab chosen; the page, or
// null when the full view has none.
inline CGasAdsReportOptEditor* ShowReportOptionsPage(CDocFrame& docFrame, os::CTestEventLoop& loop)
{
    docFrame.SetPresentation(1);
    Settle(loop);
    auto* page = dynamic_cast<CGasAdsReportOptEditor*>(docFrame.FindViewByTemplate(CGasAdsReportOptEditor::kTemplate));
    if (page == nullptr || docFrame.GetTabPanel() == nullptr)
        return nullptr;
    docFrame.GetTabPanel()->OnTabSelected(docFrame.IndexOfView(page));
    Settle(loop);
    return page;
}

// The page's list row of a report type, or -1 when it is not listed.
inline int RowOfReport(CGasAdsReportOptEditor& page, std::uint16_t reportId)
{
    CReportOptionsBase* options = page.GetOptions();
    for (int row = 0; page.PositionOfRow(row) >= 0; ++row)
        if (options->GetReportList().GetAt(static_cast<std::uint16_t>(page.PositionOfRow(row)))->GetReportId() ==
            reportId)
            return row;
    return -1;
}

// Ticks the named reports on the page (a report ticked already stays so);
// fails naming the first report the page does not list or will not tick.
inline ::testing::AssertionResult TickReports(CGasAdsReportOptEditor& page, std::initializer_list<std::uint16_t> ids)
{
    for (std::uint16_t id : ids) {
        const int row = RowOfReport(page, id);
        if (row < 0)
            return ::testing::AssertionFailure() << "report " << id << " is not listed";
        if (!page.GetOptions()->IsReportSelected(id))
            page.GetReportListField()->SetCheckAndNotify(row, true);
        if (!page.GetOptions()->IsReportSelected(id))
            return ::testing::AssertionFailure() << "report " << id << " stays unticked";
    }
    return ::testing::AssertionSuccess();
}

// The interactive view of a report (displayText: its name in the frame's
// presentation list) chosen in that list, settled: the view's widget, the
// frame's one view; null, with the test failed, when the list offers no
// such view or the frame shows another.
inline QWidget* ChooseInteractiveView(CDocFrame& docFrame, const CStr& displayText, os::CTestEventLoop& loop)
{
    const auto entries = docFrame.GetPresentationEntries();
    int entry = -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].second >= 2 && entries[i].first == displayText)
            entry = static_cast<int>(i);
    ui::IControl* list = docFrame.GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
    if (entry < 0 || !list) {
        ADD_FAILURE() << "no " << displayText.ToUtf8() << " view in the presentation list";
        return nullptr;
    }
    list->ChooseItem(entry);
    Settle(loop, 10);
    if (docFrame.GetViewList().size() != 1u) {
        ADD_FAILURE() << "the frame shows " << docFrame.GetViewList().size() << " views, not the chosen one alone";
        return nullptr;
    }
    auto* view = dynamic_cast<CWidgetEditorView*>(docFrame.GetViewList().front());
    if (!view)
        ADD_FAILURE() << "the " << displayText.ToUtf8() << " view is not the frame's view";
    return view ? view->GetWidget() : nullptr;
}

// Ticks every report the page lists; how many rows it has.
inline int TickEveryReport(CGasAdsReportOptEditor& page)
{
    int rows = 0;
    for (; page.PositionOfRow(rows) >= 0; ++rows)
        page.GetReportListField()->SetCheckAndNotify(rows, true);
    return rows;
}

} // namespace progtest
