// The application shell as a user meets it: the main window and each
// document frame carry the program's icons, the file types the start
// registers, and who hears that a sample was saved (a default document
// that lives in the saved file saves itself once more, not again and again).

#include "ProgramSampleSupport.h"

#include "accounts/CAccountInfo.h"
#include "datafiles/CBaseEvtNotify.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/ProgramIcons.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The main window's widget as the window system shows it.
QWidget* MainWidget()
{
    ui::IMainWindow* main = ui::GetMainWindow();
    return main ? static_cast<QWidget*>(main->GetNativeHandle()) : nullptr;
}

TEST(ProgramShell, TheMainWindowCarriesTheProgramsIconOrTheSecondLinesUnderSwitch16)
{
    const struct {
        bool secondLine;
        int icon;
    } cases[] = {{false, 207}, {true, 208}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        if (c.secondLine)
            SetOptionKey(16);
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            CMainFrameBase* frame = progtest::ShowMainFrame(loop);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetBigIcon(), c.icon);
            ASSERT_NE(ui::GetMainWindow(), nullptr);
            EXPECT_EQ(ui::GetMainWindow()->GetIconNumber(), c.icon);
            ASSERT_NE(MainWidget(), nullptr);
            EXPECT_FALSE(MainWidget()->windowIcon().isNull());
        });
        ClearOptionKey(16);
        EXPECT_EQ(code, 0);
    }
}

TEST(ProgramShell, EveryIconTheFramesAskForExists)
{
    for (int icon : {200, 201, 202, 207, 208, 210, 219, 220, 222})
        EXPECT_TRUE(ui::HasProgramIcon(icon)) << icon;
    EXPECT_FALSE(ui::HasProgramIcon(203));
}

TEST(ProgramShell, ASampleFrameCarriesTheIconOfItsFilesProductGroup)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        // The model's file groups are all group 2: a gas-adsorption sample.
        EXPECT_EQ(docFrame->GetDocumentIcon(), 201);
        ASSERT_NE(docFrame->GetWindow(), nullptr);
        EXPECT_EQ(docFrame->GetWindow()->GetIconNumber(), 201);
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramShell, FullFileAccessRegistersTheSaturationGasPatternOutsideEveryTemplate)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(HasFullFileAccess());
        const auto& types = frame->GetDocumentTypes();
        const auto psat = types.find(336);
        ASSERT_NE(psat, types.end()) << "the pattern row of type 336";
        EXPECT_EQ(psat->second.pattern, u"*.ADP"_s);
        EXPECT_FALSE(psat->second.holdsParts);
        EXPECT_FALSE(psat->second.groupRenewed);
        for (const auto& [templateNumber, patterns] : frame->GetTemplates())
            for (const auto& [pattern, type] : patterns)
                EXPECT_NE(type, 336) << "template " << templateNumber << " " << pattern.ToUtf8();
        // The adsorptive keeps the pattern in its template.
        const auto adsorptive = types.find(320);
        ASSERT_NE(adsorptive, types.end());
        EXPECT_EQ(adsorptive->second.pattern, u"*.ADP"_s);
    });
    EXPECT_EQ(code, 0);
}

// An account without full access to the files may open samples only: the
// start registers the sample's file type and no other, so no file dialog
// offers methods, conditions or report options to it.
TEST(ProgramShell, OnlyTheSampleFileTypeIsRegisteredWithoutFullFileAccess)
{
    const struct {
        bool full;
        std::vector<std::uint16_t> someTypes;
    } cases[] = {{true, {300, 338, 1021, 725, 302, 320, 336, 304, 1050, 1052, 1053}}, {false, {300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        // Secure-account mode with no role decided: an analyst's access.
        if (!c.full)
            SetOptionKey(CAccountInfo::kSecureAccountSwitch);
        std::vector<std::uint16_t> registered;
        std::vector<CStr> patterns;
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            CMainFrameBase* frame = progtest::ShowMainFrame(loop);
            ASSERT_NE(frame, nullptr);
            for (const auto& [type, entry] : frame->GetDocumentTypes())
                registered.push_back(type);
            for (const auto& [templateNumber, byPattern] : frame->GetTemplates())
                for (const auto& [pattern, type] : byPattern)
                    patterns.push_back(pattern);
        });
        ClearOptionKey(CAccountInfo::kSecureAccountSwitch);
        EXPECT_EQ(code, 0);
        for (std::uint16_t type : c.someTypes)
            EXPECT_NE(std::find(registered.begin(), registered.end(), type), registered.end()) << type;
        if (!c.full) {
            EXPECT_EQ(registered, (std::vector<std::uint16_t>{300}));
            EXPECT_EQ(patterns, (std::vector<CStr>{u"*.SMP"_s}));
        }
    }
}

// Every notice that a sample was saved: the file saved into, in order.
class CSavedNotices : public CBaseEvtNotify<CSampleBase> {
public:
    void OnEvent(const CFileSpec&, const CFileSpec& filePath) override { files.push_back(filePath.GetFullPath()); }
    std::vector<CStr> files;
};

TEST(ProgramShell, ASavedDefaultSampleSavesItselfOnceMoreAndAnotherSampleIsHeardOnce)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        const struct {
            std::string path;
            std::size_t notices;
        } cases[] = {{CFileSubsystem::GetDefaultSamplePath().GetFullPath().ToUtf8(), 2}, {sample, 1}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, c.path);
            ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
            docFrame->SetModified(true);
            CSavedNotices heard;
            // File > Save of the frame.
            frame->OnCommand(CMainFrameBase::kCmdSave, 0);
            progtest::Settle(loop);
            EXPECT_EQ(heard.files, std::vector<CStr>(c.notices, CFileSpec(CStr::FromUtf8(c.path)).GetFullPath()))
                << answers.ShownBoxes();
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
        }
    });
    EXPECT_EQ(code, 0);
}

} // namespace
