// Parameters taken into a new sample from another sample file (the sample
// frame's Take Parameters button): a file written by an analyzer of another
// line is taken, and the user is told which group this program works with.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "forms/Editor.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"

#include <algorithm>
#include <filesystem>

namespace sampleparams {

constexpr unsigned kTakeParametersButton = 500;

// Writes the source sample under a name and marks it with a file group in
// the attribute given: 0 alone, as a file that other line's analyzer wrote,
// or 8, the group a file keeps from its first writer when this program
// saves it again.
std::string SaveSourceOfGroup(const std::string& name, std::uint16_t attribute, const CStr& group)
{
    const std::string path = progtest::SaveSyntheticSample();
    if (path.empty())
        return path;
    const std::string copy = path.substr(0, path.rfind('/') + 1) + name;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(copy)), SHubKey(), accessvalue::kEdit);
    file.SetAttribute(8, CStr());
    file.SetAttribute(attribute, group);
    return file.Commit().committed ? copy : std::string();
}

TEST(ProgramSampleParameters, ParametersFromAnotherLinesFileAreTakenWithANoticeOfTheProgramsGroup)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        struct SCase {
            const char* file;
            std::uint16_t attribute;
            const char16_t* group;
            bool told;
        };
        const SCase cases[] = {
            {"OTHERLINE.SMP", 0, u"Halvard", true},
            {"OTHERREDUCED.SMP", 8, u"Oberglimmer", true},
            {"OWNMODEL.SMP", 0, u"5130", false},
        };
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* docFrame = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(docFrame->GetCurrentView(), nullptr);
        ui::IControl* take = docFrame->GetCurrentView()->GetWnd()->FindControl(kTakeParametersButton);
        ASSERT_NE(take, nullptr) << "the new sample's view has no Take Parameters button";
        const std::string notice = (FormatFromResource(1401) % CStr(u"5135")).StrUtf8();
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.file);
            const std::string source = SaveSourceOfGroup(c.file, c.attribute, CStr(c.group));
            ASSERT_FALSE(source.empty());
            sample->GetInfo()->SetDescriptionAt(1, u"before"_s);
            answers.boxes.clear();
            answers.paths.push_back(source);
            take->Click();
            progtest::Settle(loop);
            EXPECT_NE(sample->GetInfo()->GetDescription(1), u"before"_s) << "the parameters were taken";
            const bool told = std::any_of(answers.boxes.begin(), answers.boxes.end(), [&](const std::string& box) {
                return box.find(notice) != std::string::npos;
            });
            EXPECT_EQ(told, c.told) << answers.ShownBoxes();
        }
        answers.AnswerNoFromNowOn();
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace sampleparams
