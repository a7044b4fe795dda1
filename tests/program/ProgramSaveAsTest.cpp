// File > Save As proposes what the user is about to save: a changed sample
// under its identifier, a method in the methods folder, and in the type list
// only the kinds the document can be saved as.
#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CFileSelector.h"
#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/UiTypes.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace program_save_as {

constexpr unsigned kDescriptionEdit = 1012;
constexpr std::int32_t kDirSamples = 1;
constexpr std::int32_t kDirMethods = 2;

// What one Save As dialog proposed.
struct SProposal {
    std::string fileName;
    std::string folder;
    std::vector<std::string> patterns;
    std::string title;
    std::string okLabel;
    bool Offers(const std::string& pattern) const
    {
        return std::find(patterns.begin(), patterns.end(), pattern) != patterns.end();
    }
};

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Folder(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

TEST(ProgramSaveAs, AChangedSampleIsProposedUnderItsIdentifierAndAMethodInTheMethodsFolder)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        // Each Save As dialog records its proposal and takes the next queued
        // path (cancelled when none is queued).
        std::vector<SProposal> proposals;
        std::deque<std::string> paths;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
            SProposal p{selector.GetFileName().ToUtf8(),
                        Folder(selector.GetFolder().ToUtf8()),
                        {},
                        selector.GetParams().title.ToUtf8(),
                        selector.GetParams().okLabel.ToUtf8()};
            for (const auto& entry : selector.GetFilters().GetEntries())
                p.patterns.push_back(entry.pattern.ToUtf8());
            proposals.push_back(p);
            if (paths.empty())
                return CFileSelector::kCancelled;
            chosen.push_back(CStr::FromUtf8(paths.front()));
            paths.pop_front();
            return CFileSelector::kChosen;
        });

        // File > New Sample; the identifier typed over the proposed one.
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* docFrame = frame->GetContainers().empty() ? nullptr
                                                        : dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        ASSERT_NE(docFrame->GetCurrentView(), nullptr);
        const CFileSpec samplePath = frame->GetDocumentOf(docFrame)->GetFileSpec();
        ui::IControl* description = docFrame->GetCurrentView()->GetWnd()->FindControl(kDescriptionEdit);
        ASSERT_NE(description, nullptr);

        // Before the identifier is typed the proposal is the name the new
        // sample was given.
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        ASSERT_EQ(proposals.size(), 1u);
        EXPECT_EQ(proposals[0].fileName, samplePath.GetFileName().ToUtf8());

        description->SendFocus(true);
        description->ReplaceTextAsUser(u"Alumina 5/7"_s);
        description->SendFocus(false);
        ASSERT_TRUE(docFrame->IsModified());
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        ASSERT_EQ(proposals.size(), 2u);
        const SProposal& sample = proposals[1];
        EXPECT_EQ(sample.fileName, "Alumina 5_7.SMP") << "the identifier, made a file name";
        EXPECT_EQ(sample.folder, Folder(samplePath.GetFolder().ToUtf8()));
        EXPECT_EQ(sample.title, "Save Sample File As");
        EXPECT_EQ(sample.okLabel, "&Save");
        // A sample saves as a sample, a method or one of its parts; never
        // as a kind it holds nothing of.
        EXPECT_TRUE(sample.Offers("*.SMP"));
        EXPECT_TRUE(sample.Offers("*.MTH"));
        EXPECT_TRUE(sample.Offers("*.ANC"));
        EXPECT_FALSE(sample.Offers("*.SPC"));

        // Saved as a method beside the samples, the frame shows the method.
        const std::string methodPath = Folder(files->GetSelectorInfo(kDirSamples).GetFolder().ToUtf8()) +
                                       "/Alumina.MTH";
        paths.push_back(methodPath);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(os::FileExists(methodPath)) << answers.ShownBoxes();
        CContainer* methodFrame = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(methodPath)));
        ASSERT_NE(methodFrame, nullptr);
        frame->ActivateContainer(*methodFrame);

        // Its Save As starts in the methods folder and offers no sample kind.
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        ASSERT_EQ(proposals.size(), 4u);
        const SProposal& method = proposals[3];
        EXPECT_EQ(method.fileName, "Alumina.MTH");
        EXPECT_EQ(method.folder, Folder(files->GetSelectorInfo(kDirMethods).GetFolder().ToUtf8()));
        EXPECT_EQ(method.title, "Save Sample File As");
        EXPECT_EQ(method.okLabel, "&Save");
        EXPECT_TRUE(method.Offers("*.MTH"));
        EXPECT_FALSE(method.Offers("*.SMP"));
        CFileSelector::SetDialogRunner({});
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Saving a sample under another name puts the saved file's frame where the
// old one stood, tells whoever watched the old frame which frame follows
// it, and the file carries this program's group whatever the old one had.
TEST(ProgramSaveAs, TheSavedFilesFrameTakesTheOldFramesPlaceAndItsWatchers)
{
    // Outlives the program's frames, which tell it of their closing.
    struct SWatcher : CContainer::CObserver {
        CContainer* from = nullptr;
        CContainer* to = nullptr;
        void OnContainerReplaced(CContainer* oldContainer, CContainer* newContainer) override
        {
            from = oldContainer;
            to = newContainer;
        }
    } watcher;
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string target = Folder(files->GetSelectorInfo(kDirSamples).GetFolder().ToUtf8()) + "/Moved.SMP";
        CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
            chosen.push_back(CStr::FromUtf8(target));
            return CFileSelector::kChosen;
        });

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* old = frame->GetContainers().empty() ? nullptr : dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(old, nullptr);
        ASSERT_NE(old->GetWindow(), nullptr);
        const ui::SRect before = old->GetWindow()->GetFrameRect();
        ASSERT_FALSE(before.IsEmpty());
        const ui::SRect moved{before.left + 37, before.top + 23, before.right + 37, before.bottom + 23};
        old->GetWindow()->Move(moved);
        progtest::Settle(loop);
        const ui::SRect place = old->GetWindow()->GetFrameRect();
        ASSERT_EQ(place, moved);
        old->AddObserver(&watcher);
        CSubsetFile* oldFile = frame->GetDocumentOf(old)->GetSubsetFile();
        ASSERT_NE(oldFile, nullptr);
        oldFile->SetAttribute(0, u"5160"_s);

        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(os::FileExists(target)) << answers.ShownBoxes();
        CContainer* saved = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target)));
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(saved->GetWindow(), nullptr);
        const ui::SRect now = saved->GetWindow()->GetFrameRect();
        EXPECT_EQ(now.left, place.left);
        EXPECT_EQ(now.top, place.top);
        EXPECT_EQ(watcher.from, old);
        EXPECT_EQ(watcher.to, saved);
        CSubsetFile* savedFile = frame->GetDocumentOf(saved)->GetSubsetFile();
        ASSERT_NE(savedFile, nullptr);
        EXPECT_EQ(savedFile->GetAttribute(0).ToUtf8(), "5135");
        CFileSelector::SetDialogRunner({});
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Follows a frame to the one that replaces it, as the analysis wizard's
// sample page does, and notes the files the followed frame says it shows.
struct SFollower : CContainer::CObserver {
    explicit SFollower(CMainFrameBase& main) : main(main) {}
    void OnContainerReplaced(CContainer* oldContainer, CContainer* newContainer) override
    {
        oldContainer->RemoveObserver(this);
        newContainer->AddObserver(this);
        followed = newContainer;
    }
    void OnContainerFileChanged(CContainer* container) override
    {
        if (CCoordSubset* document = main.GetDocumentOf(container))
            changedPaths.push_back(document->GetFileSpec().GetFullPath().ToUtf8());
    }
    CMainFrameBase& main;
    CContainer* followed = nullptr;
    std::vector<std::string> changedPaths;
};

// A sample saved as a method (".MTH") goes on as the method in its frame:
// the frame holds a method document and offers only the method's views.
TEST(ProgramSaveAs, ASampleSavedAsAMethodContinuesAsTheMethod)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string folder = Folder(files->GetSelectorInfo(kDirMethods).GetFolder().ToUtf8());
        ASSERT_TRUE(os::CreateDirectories(folder));
        const std::string target = folder + "/FromSample.MTH";
        CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
            chosen.push_back(CStr::FromUtf8(target));
            return CFileSelector::kChosen;
        });
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        ASSERT_FALSE(frame->GetContainers().empty());
        CContainer* sampleFrame = frame->GetContainers().back();
        // The sample was of entered data: a method's samples are measured.
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(sampleFrame));
        ASSERT_NE(sample, nullptr);
        sample->GetInfo()->SetCollectedDataType(kEnteredData);
        // A page waiting on the sample's frame follows it to the method's
        // frame and hears that this frame now shows the saved file.
        SFollower follower(*frame);
        sampleFrame->AddObserver(&follower);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(os::FileExists(target)) << answers.ShownBoxes();
        auto* saved = dynamic_cast<CDocFrame*>(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target))));
        ASSERT_NE(saved, nullptr) << answers.ShownBoxes();
        CCoordSubset* document = frame->GetDocumentOf(saved);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetSubsetType(), 338);
        auto* method = dynamic_cast<CGasAdsSample*>(document);
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(method->GetInfo()->GetCollectedDataType(), kAnalysisData);
        EXPECT_EQ(follower.followed, saved);
        EXPECT_EQ(follower.changedPaths, std::vector<std::string>{target});
        saved->RemoveObserver(&follower);
        EXPECT_LE(saved->GetPresentation(), 1);
        for (const auto& [text, presentation] : saved->GetPresentationEntries())
            EXPECT_LE(presentation, 1) << text.ToUtf8();
        CFileSelector::SetDialogRunner({});
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Save As of a sample whose page holds a field the user typed wrong says
// so and writes nothing; put right, the sample saves.
TEST(ProgramSaveAs, AFieldErrorStopsSaveAsUntilItIsPutRight)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        const std::string target = path.substr(0, path.rfind('/')) + "/Corrected.SMP";
        CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
            chosen.push_back(CStr::FromUtf8(target));
            return CFileSelector::kChosen;
        });
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        auto* box = pageWidget->findChild<QCheckBox*>(QString::number(CGasAdsReportOptEditor::kThermTrans));
        ASSERT_NE(box, nullptr);
        if (!box->isChecked())
            box->click();
        progtest::Settle(loop);
        ui::IControl* diameter = page->GetWnd()->FindControl(CGasAdsReportOptEditor::kTubeDiameter);
        ASSERT_NE(diameter, nullptr);
        const std::string error = CStr(1711).ToUtf8();
        for (const bool wrong : {true, false}) {
            SCOPED_TRACE(wrong ? "wrong" : "put right");
            diameter->SendFocus(true);
            diameter->ReplaceTextAsUser(wrong ? u"four"_s : u"4.00"_s);
            diameter->SendFocus(false);
            progtest::Settle(loop);
            answers.boxes.clear();
            frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
            progtest::Settle(loop);
            const bool said = std::any_of(answers.boxes.begin(), answers.boxes.end(),
                                          [&](const std::string& b) { return b.find(error) != std::string::npos; });
            EXPECT_EQ(said, wrong) << answers.ShownBoxes();
            EXPECT_EQ(os::FileExists(target), !wrong) << answers.ShownBoxes();
        }
        CFileSelector::SetDialogRunner({});
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Save As never writes over the default sample's file (the program's
// defaults live there); Save As onto the sample's own file saves it in
// place and the frame no longer counts as changed.
TEST(ProgramSaveAs, TheDefaultSamplesFileIsRefusedAndTheOwnFileSavesInPlace)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CCoordSubset* defaults = GetFileSubsystem()->GetDefaultDocument(0);
        ASSERT_NE(defaults, nullptr);
        const std::string defaultPath = defaults->GetFileSpec().GetFullPath().ToUtf8();

        // (The new sample's identifier advances the default sample's counter
        // in its file.)
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        const std::string defaultBytes = FileBytes(defaultPath);
        ASSERT_FALSE(defaultBytes.empty());
        auto* docFrame = frame->GetContainers().empty() ? nullptr
                                                        : dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr);
        const std::string ownPath = frame->GetDocumentOf(docFrame)->GetFileSpec().GetFullPath().ToUtf8();
        ui::IControl* description = docFrame->GetCurrentView()->GetWnd()->FindControl(kDescriptionEdit);
        ASSERT_NE(description, nullptr);
        description->SendFocus(true);
        description->ReplaceTextAsUser(u"Changed"_s);
        description->SendFocus(false);
        ASSERT_TRUE(docFrame->IsModified());

        answers.paths.push_back(defaultPath);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
        EXPECT_NE(answers.boxes[0].find("held as a default document"), std::string::npos) << answers.boxes[0];
        EXPECT_TRUE(FileBytes(defaultPath) == defaultBytes) << "the default sample's file was written";
        EXPECT_TRUE(docFrame->IsModified()) << "a refused Save As is no save";

        answers.paths.push_back(ownPath);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        EXPECT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(ownPath))), docFrame) << "the frame stays";
        EXPECT_FALSE(docFrame->IsModified());
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Save As onto a file another frame of the program has open would replace
// it under that frame: refused with a message naming the open file, both
// files and both frames as they were.
TEST(ProgramSaveAs, AFileOpenInAnotherFrameIsRefusedAsTarget)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string firstPath;
        CDocFrame* first = progtest::OpenSyntheticSample(answers, loop, firstPath);
        ASSERT_NE(first, nullptr) << answers.ShownBoxes();
        const std::string otherPath = CFileSpec(CStr::FromUtf8(firstPath)).GetFolder().ToUtf8() + "/OPEN ELSEWHERE.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(otherPath, "SYNTHETIC.SMP"));
        CDocFrame* other = progtest::OpenByFileOpen(answers, loop, otherPath);
        ASSERT_NE(other, nullptr) << answers.ShownBoxes();
        const std::string otherBytes = FileBytes(otherPath);
        const std::size_t framesBefore = frame->GetContainers().size();

        frame->ActivateContainer(*first);
        answers.paths.push_back(otherPath);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
        EXPECT_NE(answers.boxes[0].find("OPEN ELSEWHERE.SMP"), std::string::npos) << answers.boxes[0];
        EXPECT_NE(answers.boxes[0].find("open in this program"), std::string::npos) << answers.boxes[0];
        EXPECT_TRUE(FileBytes(otherPath) == otherBytes) << "the open file was written";
        EXPECT_EQ(frame->GetContainers().size(), framesBefore);
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(otherPath))), other);
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(firstPath))), first);
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace program_save_as

namespace program_save_as {

// Tells whether a frame reported itself saved; outlives the program's frames.
struct SSaveWatcher : CContainer::CObserver {
    int saved = 0;
    void OnContainerSaved(CContainer*) override { ++saved; }
};

// A sample whose file another program group wrote is saved under a new name
// only after the user agrees; when the user then gives the new name up (or
// writes only a part of the sample under it), the sample is not saved: its
// changes stay marked unsaved, nobody is told it was saved, and closing the
// frame still asks about them.
TEST(ProgramSaveAs, GivingUpTheNewNameForAnotherGroupsFileKeepsTheChangesUnsaved)
{
    struct SCase {
        const char* name;
        bool byClosing;       // File > Close answered Yes, else File > Save
        const char* partName; // a part's file chosen, else the dialog cancelled
    };
    const SCase cases[] = {
        {"File > Save, name given up", false, nullptr},
        {"File > Save, only the report options written", false, "GROUP-OPTIONS.RPO"},
        {"File > Close answered Yes, name given up", true, nullptr},
        {"File > Close answered Yes, only the report options written", true, "GROUP-CLOSE.RPO"},
    };
    SSaveWatcher watcher;
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        CCoordSubset* sample = frame->GetDocumentOf(docFrame);
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(sample->GetSubsetFile(), nullptr);
        sample->GetSubsetFile()->SetAttribute(0, u"5160"_s);
        docFrame->AddObserver(&watcher);
        const std::string sampleBytes = FileBytes(samplePath);
        const std::string folder = samplePath.substr(0, samplePath.rfind('/'));
        const std::string groupText = "belongs to the program group";
        int groupBoxes = 0;
        // The new-name box is agreed to, the save question answered Yes.
        answers.handler = [&](QDialog& dialog) {
            bool group = false;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                group = group || label->text().toStdString().find(groupText) != std::string::npos;
            groupBoxes += group ? 1 : 0;
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == (group ? "OK" : "Yes")) {
                    b->click();
                    return true;
                }
            return false;
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            docFrame->SetModified(true);
            watcher.saved = 0;
            groupBoxes = 0;
            answers.boxes.clear();
            std::string target;
            if (c.partName) {
                target = folder + "/" + c.partName;
                answers.paths.push_back(target);
            }
            frame->ActivateContainer(*docFrame);
            frame->OnCommand(c.byClosing ? CMainFrameBase::kCmdClose : CMainFrameBase::kCmdSave, 0);
            progtest::Settle(loop);
            EXPECT_EQ(groupBoxes, 1) << answers.ShownBoxes();
            EXPECT_TRUE(answers.paths.empty()) << "no Save As dialog ran";
            answers.paths.clear();
            if (!target.empty())
                EXPECT_TRUE(os::FileExists(target)) << answers.ShownBoxes();
            ASSERT_EQ(frame->FindContainerByFile(sample->GetFileSpec()), docFrame) << "the sample's frame closed";
            EXPECT_TRUE(docFrame->IsModified()) << "the changes count as saved";
            EXPECT_EQ(watcher.saved, 0) << "the frame told it was saved";
            EXPECT_TRUE(FileBytes(samplePath) == sampleBytes) << "the sample's file was written";
        }
        answers.handler = {};
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace program_save_as

namespace program_save_as {

// File > Save of a file that cannot take the changes in place (another
// program group wrote it, or it is read-only) saves them under a name the
// user agrees to, and File > Save As under the name the user gives: one
// frame then shows the saved file, named after it and with nothing left to
// save, and none is left on the old file. A frame went on with the saved
// file under the old file's name, and File > Save As of a read-only file
// closed the frame that held the saved file.
TEST(ProgramSaveAs, SavingUnderANewNameLeavesOneFrameNamedAfterTheSavedFile)
{
    struct SCase {
        const char* name;
        bool readOnly; // else another program group's file
        const char* newName;
        bool saveAs; // File > Save As, else File > Save
    };
    const SCase cases[] = {
        {"another program group", false, "GROUP-KEPT.SMP", false},
        {"read-only", true, "READONLY-KEPT.SMP", false},
        {"File > Save As", false, "SAVEDAS.SMP", true},
        {"File > Save As of a read-only file", true, "RO-SAVEDAS.SMP", true},
    };
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        // The new-name box and the read-only question are agreed to.
        answers.handler = [&](QDialog& dialog) {
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "OK" || b->text().remove('&') == "Yes") {
                    b->click();
                    return true;
                }
            return false;
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::string samplePath;
            CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
            ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
            CCoordSubset* sample = frame->GetDocumentOf(docFrame);
            ASSERT_NE(sample, nullptr);
            if (c.readOnly)
                std::filesystem::permissions(samplePath, std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
            else
                sample->GetSubsetFile()->SetAttribute(0, u"5160"_s);
            docFrame->SetModified(true);
            const std::string target = samplePath.substr(0, samplePath.rfind('/')) + "/" + c.newName;
            answers.paths.push_back(target);
            frame->ActivateContainer(*docFrame);
            frame->OnCommand(c.saveAs ? CMainFrameBase::kCmdSaveAs : CMainFrameBase::kCmdSave, 0);
            progtest::Settle(loop);
            EXPECT_TRUE(answers.paths.empty()) << "no Save As dialog ran";
            answers.paths.clear();
            EXPECT_TRUE(os::FileExists(target)) << answers.ShownBoxes();
            auto* shown = dynamic_cast<CDocFrame*>(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target))));
            ASSERT_NE(shown, nullptr);
            EXPECT_NE(shown->GetCaption().ToUtf8().find(c.newName), std::string::npos)
                << "the frame of the saved file is named " << shown->GetCaption().ToUtf8();
            EXPECT_FALSE(shown->IsModified());
            EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))), nullptr)
                << "a frame stays on the old file beside the saved one";
            EXPECT_EQ(frame->GetContainers().size(), 1u);
            std::filesystem::permissions(samplePath, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
            answers.handler = {};
            answers.AnswerNoFromNowOn();
            frame->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
            progtest::Settle(loop);
            ASSERT_TRUE(frame->GetContainers().empty());
            answers.handler = [&](QDialog& dialog) {
                for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                    if (b->text().remove('&') == "OK" || b->text().remove('&') == "Yes") {
                        b->click();
                        return true;
                    }
                return false;
            };
        }
        answers.handler = {};
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace program_save_as
