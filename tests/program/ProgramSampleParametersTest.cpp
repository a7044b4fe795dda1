// Parameters taken into a new sample from other files: the sample frame's
// Take Parameters button (a file written by an analyzer of another line is
// taken, and the user is told which group this program works with), and
// the tube form's free space taken from a measured sample (a file that
// cannot give one leaves the tube as it was and says why).

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "forms/Editor.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleTube.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CSampleTubeEditor.h"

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

// A sample without data saved at path, filed under the group given (and no
// first writer's group); its Po type set when one is given.
bool SaveEmptySampleOfGroup(const std::string& path, const CStr& group, int poType = -1)
{
    {
        auto sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit);
        auto* conditions = sample ? dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()) : nullptr;
        if (!conditions)
            return false;
        if (poType >= 0)
            conditions->poAndT.PoType = static_cast<std::uint16_t>(poType);
        sample->SetStatus(8);
        if (!sample->SaveAs(CFileSpec()))
            return false;
    }
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), accessvalue::kEdit);
    file.SetAttribute(8, CStr());
    file.SetAttribute(0, group);
    return file.Commit().committed;
}

// A sample of the other line's model that measures no Po at intervals
// (File > Open, then Take Parameters from a file whose Po is measured at
// intervals) measures Po at each point; a sample of this program's own
// model keeps the interval.
TEST(ProgramSampleParameters, ASampleOfTheModelWithoutIntervalPoTakesPoMeasuredAtEachPoint)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string folder = files->GetSelectorInfo(progtest::kSampleFolderKind).GetFolder().ToUtf8();
        std::filesystem::create_directories(folder);
        const std::string source = folder + "/INTERVALPO.SMP";
        ASSERT_TRUE(SaveEmptySampleOfGroup(source, u"5135"_s, 1));
        struct SCase {
            const char* file;
            const char16_t* group;
            std::uint16_t poType;
        };
        const SCase cases[] = {{"NOINTERVAL.SMP", u"Halvard", 5}, {"OWNMODEL.SMP", u"5135", 1}};
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.file);
            const std::string path = folder + "/" + c.file;
            ASSERT_TRUE(SaveEmptySampleOfGroup(path, CStr(c.group)));
            CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, path);
            ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
            auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
            ASSERT_NE(sample, nullptr);
            ASSERT_NE(docFrame->GetCurrentView(), nullptr);
            ui::IControl* take = docFrame->GetCurrentView()->GetWnd()->FindControl(kTakeParametersButton);
            ASSERT_NE(take, nullptr);
            answers.paths.push_back(source);
            take->Click();
            progtest::Settle(loop);
            EXPECT_EQ(sample->GetAnalysisConditions()->GetPoType(), c.poType) << answers.ShownBoxes();
            answers.AnswerNoFromNowOn();
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            answers.handler = nullptr;
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A sample whose analyzer measured both free spaces, saved at path.
bool SaveMeasuredSample(const std::string& path, double ambient, double analysis)
{
    const CFileSpec spec(CStr::FromUtf8(path));
    auto sample = NewGasAdsSample(spec, accessvalue::kEdit);
    auto* data = sample ? dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()) : nullptr;
    if (!data)
        return false;
    data->GetFreeSpaceData().type = FreeSpaceMeasured;
    data->GetFreeSpaceData().nonIdeality = 4.5e-05;
    data->SetMeasuredAmbientFreeSpace(ambient, 1);
    data->SetMeasuredAnalysisFreeSpace(analysis, 2);
    sample->SetStatus(1);
    return sample->SaveAs(CFileSpec());
}

// Options > Advanced User, File > New Sample, the information page's tube
// button, then the tube form's free-space button with a measured sample, a
// sample without a measured free space, and a file that is not there.
TEST(ProgramSampleParameters, TheTubeFormTakesAMeasuredFreeSpaceOrSaysWhyNot)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* docFrame = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        // A saved sample of this program with nothing measured.
        const std::string unmeasured = frame->GetDocumentOf(docFrame)->GetFileSpec().GetFolder().ToUtf8() +
                                       "/UNMEASURED.SMP";
        ASSERT_TRUE(sample->SaveAs(CFileSpec(CStr::FromUtf8(unmeasured))));
        CGasAdsSmpInfoEditor* info = nullptr;
        for (Editor* view : docFrame->GetViewList())
            if (auto* i = dynamic_cast<CGasAdsSmpInfoEditor*>(view))
                info = i;
        ASSERT_NE(info, nullptr) << "the advanced user's view shows no information page";
        ASSERT_NE(info->GetWnd()->FindControl(12707), nullptr) << "no tube button";
        info->GetWnd()->FindControl(12707)->Click();
        progtest::Settle(loop);
        ASSERT_NE(info->GetTubeLauncher(), nullptr);
        CSampleTubeEditor* tubeForm = info->GetTubeLauncher()->GetEditor();
        ASSERT_NE(tubeForm, nullptr) << "the tube button opened no tube form";
        ui::IControl* fromSample = tubeForm->GetWnd()->FindControl(116);
        ASSERT_NE(fromSample, nullptr) << "the tube form has no free-space button";

        CSampleTubeData& tube = sample->GetSampleTube()->GetData();
        tube.FreeSpace1 = 3.25;
        tube.FreeSpace2 = 6.5;
        const std::string folder = sample->GetFileSpec().GetFolder().ToUtf8();
        const std::string measured = folder + "/MEASURED.SMP";
        const std::string wrong = folder + "/WRONG.SMP";
        ASSERT_TRUE(SaveMeasuredSample(measured, 15.25, 47.5));
        // An ambient side below nothing: the port volume taken off was
        // larger than the measured volume.
        ASSERT_TRUE(SaveMeasuredSample(wrong, -2.5, 47.5));
        const double warm = 15.25, cold = 47.5;
        // told: the start of the box the user reads (none when taken).
        struct SCase {
            std::string file;
            bool taken;
            std::string told;
        };
        const SCase cases[] = {
            {unmeasured, false, (FormatFromResource(52600) % u"UNMEASURED.SMP").StrUtf8()},
            {unmeasured + ".gone", false, "UNMEASURED.SMP.gone"},
            {wrong, false, (FormatFromResource(52601) % u"WRONG.SMP" % -2.5 % 47.5 % 4.5e-05).StrUtf8()},
            {measured, true, ""},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.file);
            answers.boxes.clear();
            answers.paths.push_back(c.file);
            fromSample->Click();
            progtest::Settle(loop);
            EXPECT_DOUBLE_EQ(tube.FreeSpace1, c.taken ? warm : 3.25);
            EXPECT_DOUBLE_EQ(tube.FreeSpace2, c.taken ? cold : 6.5);
            if (c.told.empty()) {
                EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
            } else {
                ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
                EXPECT_NE(answers.boxes.front().find(c.told), std::string::npos) << answers.ShownBoxes();
            }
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
