// The program's seams after start-up: started as main starts it, every seam
// between the libraries holds the program's real object, never a stand-in
// where the real one is built.

#include "ProgramTestSupport.h"

#include "app/CDocFrameHost.h"
#include "app/CMainFrameDocumentHost.h"
#include "app/CSampleFileConversion.h"
#include "accounts/CAccountInfo.h"
#include "app/model/CProgramServices.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CAttributeCache.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "datafiles/CSampleBase.h"
#include "forms/CFileFilterList.h"
#include "forms/CMenuFileSubsystemUi.h"
#include "foundation/COptionKeyNotify.h"
#include "datafiles/CReportDest.h"
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleLog.h"
#include "sample_ui/CMethodWizard.h"

#include "ProgramMenuWalk.h"

#include <cstdint>
#include <vector>

namespace {

TEST(ProgramWiring, EverySeamHoldsTheProgramsRealObjectAfterStartUp)
{
    progtest::CDialogAnswers answers;
    bool checked = false;
    // The file lists' status choices as a process starts: with the
    // script-test status, which the program does not offer.
    SetStatusList({{1505, 0}, {1506, 1}, {1514, 16}, {1507, 2}, {1508, 4}, {0, -1}});
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);

        // Start-up installed the program's status choices, in their order.
        std::vector<std::int32_t> statuses;
        for (const SStatusRow& row : GetStatusTable())
            statuses.push_back(row.value);
        EXPECT_EQ(statuses, (std::vector<std::int32_t>{0, 1, 2, 4, 32, 64, 8}));
        EXPECT_TRUE(GetStatusText(16).IsEmpty());
        EXPECT_EQ(GetStatusText(8), CStr(1509));

        // The document host: the main frame's, over the file subsystem's.
        EXPECT_EQ(GetDocumentHost(), &GetMainFrameDocumentHost());
        // The document frames reach the main frame's one list of frames.
        EXPECT_EQ(&GetDocFrameHost().GetContainers(), &frame->GetContainers());
        // The main frame's file conversion imports through the sample; a
        // fresh data root gets the shipped default sample.
        EXPECT_TRUE(CSampleFileConversion::HasImporter());
        EXPECT_TRUE(C5130App::HasDefaultSampleFactory());
        // A long file listing shows busy and keeps the window painted.
        EXPECT_TRUE(CAttributeCache::HasRefreshHooks());
        // What samples ask of the main frame: the program's answers.
        EXPECT_EQ(GetSampleFrameQueries(), &C5130App::GetProgramFrameQueries());
        EXPECT_NE(dynamic_cast<CProgramFrameQueries*>(GetSampleFrameQueries()), nullptr);
        // The main frame's services: the program's reports, exports and
        // method wizard.
        EXPECT_NE(dynamic_cast<CProgramServices*>(&frame->GetServices()), nullptr);
        // The report viewer: a screen report opens a report frame.
        auto document = std::make_shared<CReportModel>();
        document->AddReportTypeData(u"Seam"_s);
        const CReportDest screen;
        std::shared_ptr<IReportViewer> viewer = SendReportToDestination(document, screen, nullptr, 0);
        EXPECT_NE(dynamic_cast<CQtReportViewer*>(viewer.get()), nullptr) << "the report viewer is the stand-in";
        CloseAllReportFrames();
        progtest::Settle(loop);
        EXPECT_TRUE(GetOpenReportFrames().empty());
        // The option dialogs of the file commands.
        auto* fileUi = dynamic_cast<CMenuFileSubsystemUi*>(CFileSubsystem::GetUi());
        ASSERT_NE(fileUi, nullptr);
        EXPECT_TRUE(fileUi->onPassword && fileUi->onBalanceOptions && fileUi->onSelectiveAdsSignal &&
                    fileUi->onRestrictedMenus);
        // A new sample's sections and report types are the real ones.
        test::TempDir dir("wiring-sample");
        std::unique_ptr<CGasAdsSample> sample =
            NewGasAdsSample(CFileSpec(CStr::FromUtf8(dir.File("S.SMP"))), accessvalue::kEdit);
        ASSERT_TRUE(sample && sample->IsComplete());
        EXPECT_NE(dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()), nullptr);
        EXPECT_NE(dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()), nullptr);
        EXPECT_NE(dynamic_cast<CSampleLog*>(sample->GetSampleLog().get()), nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        CGasAdsReportOpt& o = options->GetOptions();
        o.ClearSelectedReports();
        ASSERT_TRUE(o.AddSelectedReport(ReportID::kBET));
        ASSERT_TRUE(o.AddSelectedReport(ReportID::kBJHAdsorption));
        EXPECT_NE(dynamic_cast<CBETReportType*>(o.GetSelectedReport(0)), nullptr);
        EXPECT_NE(dynamic_cast<CBJHBaseReportType*>(o.GetSelectedReport(1)), nullptr);
        // The report command and the export command are the main frame's.
        EXPECT_EQ(frame->GetReportStatusMask(300), 7u);
        // Under secure accounts a report header names the sign-in as the
        // account describes it.
        {
            SetOptionKey(CAccountInfo::kSecureAccountSwitch);
            CGasAdsReportSample binding(*sample);
            CReportModel headerModel;
            CReportHeaderData* header = headerModel.AddReportTypeData(u"Header"_s)->AddHeader();
            ASSERT_NE(header, nullptr);
            CGasAdsReportHeader(binding).Fill(*header);
            ClearOptionKey(CAccountInfo::kSecureAccountSwitch);
            CStr signIn;
            bool found = false;
            for (std::uint32_t pos = 0; pos < 2; ++pos) {
                const CDataSetColumn* labels = header->GetHeaderColumn(2 * pos + 7);
                const CDataSetColumn* values = header->GetHeaderColumn(2 * pos + 8);
                for (std::size_t i = 0; i < labels->Texts().size() && i < values->Texts().size(); ++i)
                    if (labels->Texts()[i] == CStr(3659)) {
                        found = true;
                        signIn = values->Texts()[i];
                    }
            }
            EXPECT_TRUE(found);
            EXPECT_EQ(signIn, GetAccountInfo().GetAccountRoleText());
            EXPECT_FALSE(signIn.IsEmpty());
        }
        sample.reset();
        checked = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(checked);
    // The program's exit takes its objects back: nothing points at them.
    EXPECT_NE(GetSampleFrameQueries(), &C5130App::GetProgramFrameQueries());
}

} // namespace

namespace {

// The method wizard (command 1310) on a data root without a nitrogen
// adsorptive file (a fresh data root has one: it is removed here) says so
// in one box rather than doing nothing. (The file
// list and the audit trail, once stand-ins that said so, are built:
// ProgramInstLogTest.)
TEST(ProgramWiring, CommandsThatCannotRunSaySo)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(os::RemoveFile(os::GetDataRoot() + "/param/N2.ADP"));
        const struct {
            unsigned command;
            int text;
            bool chooses;
        } cases[] = {// No nitrogen adsorptive file.
                     {CMainFrameBase::kCmdCustomFrame, CGasMethodWizard::kMsgNoN2, false}};
        for (const auto& c : cases) {
            answers.boxes.clear();
            if (c.chooses)
                answers.paths.push_back(os::GetSettingsFile().Path());
            frame->OnCommand(c.command, 0);
            progtest::Settle(loop);
            ASSERT_EQ(answers.boxes.size(), 1u) << c.command;
            EXPECT_NE(answers.boxes.front().find(CStr(c.text).ToUtf8()), std::string::npos)
                << c.command << ": " << answers.boxes.front();
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace

namespace {

// The method wizard is a command of the File menu a user can choose: the
// entry shows, and for an account with full file access it is not greyed
// and opens the wizard, whose finish leaves a method file that File > Open
// opens as a method; an account without full file access (secure-account
// mode, no role decided) finds it greyed.
TEST(ProgramWiring, FileNewMethodOpensTheMethodWizardWithFullFileAccess)
{
    // The restricted start first: the full one after it must not find the
    // entry as the earlier start left it.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        if (!full)
            SetOptionKey(CAccountInfo::kSecureAccountSwitch);
        bool ran = false;
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            CMainFrameBase* frame = progtest::ShowMainFrame(loop);
            ASSERT_NE(frame, nullptr);
            auto* services = dynamic_cast<CProgramServices*>(&frame->GetServices());
            ASSERT_NE(services, nullptr);
            const std::string path = progtest::MenuPath(38880, 53980);
            QPointer<QAction> entry;
            progtest::VisitMenuBar([&](const std::string& p, QAction& action) {
                if (p == path)
                    entry = &action;
            });
            ASSERT_TRUE(entry) << path << " is not in the menu bar";
            EXPECT_EQ(entry->isEnabled(), full) << path;
            ran = true;
            if (!full)
                return;
            entry->trigger();
            progtest::Settle(loop);
            CGasMethodWizard* wizard = services->GetMethodWizard();
            ASSERT_NE(wizard, nullptr);
            EXPECT_FALSE(wizard->IsClosed());
            EXPECT_NE(wizard->GetWindow(), nullptr);
            // Finished with the first page's choices, it leaves a method
            // file that opens as a method.
            ASSERT_TRUE(wizard->CanFinish());
            CFileSubsystem* files = GetFileSubsystem();
            ASSERT_NE(files, nullptr);
            const auto nextSampleId = [files] {
                CStr next;
                if (auto* numbering = dynamic_cast<CSampleBase*>(files->GetDefaultDocument(0)))
                    numbering->NextSampleId(next, false, CStr());
                return next.ToUtf8();
            };
            const std::string idBefore = nextSampleId();
            ASSERT_TRUE(wizard->Finish());
            const CFileSpec method = wizard->GetMethodPath();
            EXPECT_TRUE(method.FileExists()) << method.GetFullPath().ToUtf8();
            EXPECT_EQ(method.GetExtension(), u".MTH"_s);
            // A method is no sample: it goes to the methods' folder, is
            // named as a method and leaves the next sample identifier alone.
            const CFileSpec methodsFolder(files->GetSelectorInfoForFileKind(FindFileTypeData(3).kind).GetFolder() +
                                          u"x.MTH"_s);
            const CFileSpec samplesFolder(files->GetSelectorInfoForFileKind(1).GetFolder() + u"x.SMP"_s);
            EXPECT_EQ(method.GetFolder(), methodsFolder.GetFolder()) << method.GetFullPath().ToUtf8();
            EXPECT_NE(method.GetFolder(), samplesFolder.GetFolder()) << method.GetFullPath().ToUtf8();
            EXPECT_EQ(method.GetBaseName(), u"Method"_s);
            EXPECT_EQ(nextSampleId(), idBefore) << "Finish used up a sample identifier";
            progtest::CDialogAnswers answers;
            CDocFrame* opened = progtest::OpenByFileOpen(answers, loop, method.GetFullPath().ToUtf8());
            ASSERT_NE(opened, nullptr);
            ASSERT_NE(opened->GetSubset(), nullptr);
            EXPECT_EQ(opened->GetSubset()->GetSubsetType(), 338);
        });
        ClearOptionKey(CAccountInfo::kSecureAccountSwitch);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(ran);
    }
}

} // namespace
