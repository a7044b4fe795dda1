// The problem-report dialog on a real window, for a unit on a fresh data
// root: chosen files go in at the selected row (several at once end up in
// reverse), the remove buttons follow the selection, Remove all takes every
// file without asking, and Create report offers the archive under the
// unit's serial and the day, writes it with the typed information, the
// chosen files kept apart by name, and says what it wrote; the free text
// keeps LF line ends.

#include "instrument/InstrumentTestSupport.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "diagnostics/CProblemDiagnosticData.h"
#include "diagnostics_ui/CProblemDiagnosticDlg.h"
#include "forms/CFileFilterList.h"
#include "forms/CFileSelector.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstLog.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using P = CProblemDiagnosticDlg;

std::vector<std::string> EntryNames(const std::string& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.emplace_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    zip_close(zip);
    return names;
}

TEST(ProblemReportDialog, ChosenFilesAndTypedTextsGoIntoTheArchive)
{
    test::EnsureQtApp();
    test::TempDir root("porosa-probdlg");
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    os::GetSettingsFile().Reload();
    std::deque<std::vector<std::string>> answers;
    std::vector<SFileFilterEntry> offered;
    std::string offeredName;
    CFileSelector::SetDialogRunner(
        [&answers, &offered, &offeredName](CFileSelector& selector, std::vector<CStr>& chosen) {
            offered = selector.GetFilters().GetEntries();
            offeredName = selector.GetFileName().ToUtf8();
            if (answers.empty())
                return CFileSelector::kCancelled;
            for (const std::string& p : answers.front())
                chosen.push_back(CStr::FromUtf8(p));
            answers.pop_front();
            return CFileSelector::kChosen;
        });
    {
        test::CFakeMessagePresenter presenter;
        os::CSteppedClock clock(0, 1709942400);
        os::CTestEventLoop loop(clock);
        insttest::SetUnit(1, "DEM001");
        CInstrumentSystemBase system(nullptr);
        auto config = std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(1));
        system.Init(config, 0);
        os::CreateDirectories(config->GetHardwareFolder());
        os::WriteFileAtomic(config->GetCalibrationFileSpec(), "calibration");
        if (!os::FileExists(system.GetEventLog()->GetFileSpec()))
            os::WriteFileAtomic(system.GetEventLog()->GetFileSpec(), "log");
        const std::string a = root.Path() + "/a/S.SMP", b = root.Path() + "/b/s.smp", c = root.Path() + "/c.SMP";
        for (const std::string& f : {a, b, c}) {
            os::CreateDirectories(f.substr(0, f.rfind('/')));
            os::WriteFileAtomic(f, "sample " + f);
        }

        CProblemDiagnosticData data(config->GetProbDiagFileSpec());
        data.SetUserInfo(0, CStr(u"Ada"));
        // A modeless dialog deletes itself once its window is gone.
        auto* owned = new P(nullptr, data, system);
        P& dialog = *owned;
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        ui::IWindow* w = dialog.GetWnd();
        EXPECT_EQ(w->FindControl(P::kName)->GetText().ToUtf8(), "Ada") << "the kept information is shown";
        EXPECT_FALSE(w->FindControl(P::kRemove)->IsEnabled());

        answers.push_back({a, b});
        w->FindControl(P::kAdd)->Click();
        EXPECT_EQ(dialog.GetFiles(), (std::vector<std::string>{b, a})) << "several at once end up in reverse";
        ASSERT_EQ(offered.size(), 2u) << "the samples, then all files";
        EXPECT_EQ(offered[0], (SFileFilterEntry{CStr(1330), CStr(u"*.SMP")}));
        EXPECT_EQ(offered[1].pattern, CStr(u"*.*"));
        w->FindControl(P::kFiles)->ChooseItem(1);
        answers.push_back({c});
        w->FindControl(P::kAdd)->Click();
        EXPECT_EQ(dialog.GetFiles(), (std::vector<std::string>{b, c, a})) << "inserted at the selected row";
        ASSERT_EQ(w->FindControl(P::kFiles)->GetItemCount(), 4) << "the files and one blank row";
        w->FindControl(P::kFiles)->ChooseItem(3);
        EXPECT_FALSE(w->FindControl(P::kRemove)->IsEnabled()) << "the blank row removes nothing";
        EXPECT_FALSE(w->FindControl(P::kRemoveAll)->IsEnabled());
        w->FindControl(P::kFiles)->ChooseItem(1);
        EXPECT_TRUE(w->FindControl(P::kRemove)->IsEnabled());
        w->FindControl(P::kRemove)->Click();
        EXPECT_EQ(dialog.GetFiles(), (std::vector<std::string>{b, a}));
        EXPECT_EQ(w->FindControl(P::kFiles)->GetCurSel(), 1) << "the same row stays chosen";
        EXPECT_TRUE(w->FindControl(P::kRemove)->IsEnabled());

        w->FindControl(P::kDescription)->ReplaceTextAsUser(CStr(u"Leaks\r\nat night"));
        w->FindControl(P::kReportText)->ReplaceTextAsUser(CStr(u"free\r\ntext"));
        ui::ProcessEvents();
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/problem_report_dialog.png"));

        const std::string archive = root.Path() + "/report.zip";
        answers.push_back({archive});
        w->FindControl(P::kCreate)->Click();
        // The archive is first offered under the unit's serial and the day.
        EXPECT_NE(offeredName.find("DEM001 2024-03-"), std::string::npos) << offeredName;
        EXPECT_TRUE(dialog.GetLastResult().ok) << dialog.GetLastResult().error;
        const std::vector<std::string> names = EntryNames(archive);
        ASSERT_EQ(names.size(), 7u);
        EXPECT_EQ(names[0], "UserInformation.TXT");
        EXPECT_EQ(names[1], "s.smp");
        EXPECT_EQ(names[2], "S_2.SMP") << "a second file of the same name is kept apart";
        EXPECT_EQ(w->FindControl(P::kReportText)->GetText().ToUtf8(), "free\ntext");
        EXPECT_EQ(data.GetUserInfo(1).ToUtf8(), "Leaks\nat night");
        // A complete archive is not announced (the dialog stays open); an
        // archive that cannot be written is an error naming it, not
        // silence, and leaves nothing.
        EXPECT_TRUE(presenter.notices.empty()) << presenter.notices.front().ToUtf8();
        const auto errorsNaming = [&presenter](const std::string& path) {
            int n = 0;
            for (const auto& box : presenter.boxes)
                n += box.kind == EMessageKind::Error && box.text.ToUtf8().find(path) != std::string::npos ? 1 : 0;
            return n;
        };
        EXPECT_EQ(errorsNaming(archive), 0);
        const std::string unwritable = root.Path() + "/no/such/folder/report.zip";
        answers.push_back({unwritable});
        w->FindControl(P::kCreate)->Click();
        EXPECT_FALSE(dialog.GetLastResult().ok);
        EXPECT_EQ(errorsNaming(unwritable), 1) << "a failed archive went unreported";
        EXPECT_FALSE(os::FileExists(unwritable));

        // A cancelled path dialog writes nothing.
        os::RemoveFile(archive);
        w->FindControl(P::kCreate)->Click();
        EXPECT_FALSE(os::FileExists(archive));

        // Remove all takes every chosen file without asking and leaves the
        // blank row chosen, on which the remove buttons are off.
        w->FindControl(P::kFiles)->ChooseItem(0);
        ASSERT_TRUE(w->FindControl(P::kRemoveAll)->IsEnabled());
        presenter.boxes.clear();
        w->FindControl(P::kRemoveAll)->Click();
        EXPECT_TRUE(dialog.GetFiles().empty());
        EXPECT_TRUE(presenter.boxes.empty()) << "nothing is asked";
        EXPECT_EQ(w->FindControl(P::kFiles)->GetItemCount(), 1);
        EXPECT_EQ(w->FindControl(P::kFiles)->GetCurSel(), 0);
        EXPECT_FALSE(w->FindControl(P::kRemove)->IsEnabled());
        EXPECT_FALSE(w->FindControl(P::kRemoveAll)->IsEnabled());
        dialog.DestroyWindow();
        ui::ProcessEvents();
    }
    CFileSelector::SetDialogRunner({});
    insttest::ResetUnits();
    ui::ProcessEvents();
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();
}

} // namespace
