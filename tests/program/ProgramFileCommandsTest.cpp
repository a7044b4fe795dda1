// File > Open report of a file that holds no report says so with the file's
// path and opens no window; a damaged file is refused with its cause; Options > Default document opens the default
// sample's frame once and afterwards only brings it to the front.
#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSampleInformationBase.h"
#include "forms/CContainer.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/zMenu.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "foundation/BinaryIO.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "sample/CGasAdsSample.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace program_file_commands {

// Each file is put through the real command: the path is queued for the file dialog, the open
// command is sent, and the message boxes collected in answers are then searched. The program exits
// with 0 even though both opens are refused.
TEST(ProgramFileCommands, AReportFileWithoutReportsIsNamedAndOpensNoWindow)
{
    progtest::CDialogAnswers answers;
    // Set as the last step of the script. A failed ASSERT leaves only the lambda, not the test
    // body, so this flag also shows whether the script got to its end, or was run at all.
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string folder = GetFileSubsystem()->GetSelectorInfo(10).GetFolder().ToUtf8();
        // The report folder need not exist yet in the test's file area, and the files below are
        // written straight into it.
        ASSERT_TRUE(os::CreateDirectories(folder));
        // An empty file and a text that is no report document.
        for (const std::string& name : {std::string("/EMPTY.REP"), std::string("/NOTES.REP")}) {
            const std::string path = folder + name;
            test::WriteFileBytes(path, name == "/EMPTY.REP" ? std::string() : std::string("a note, no report\n"));
            // Emptied for each file, so that a message left from the first one cannot satisfy the
            // check for the second.
            answers.boxes.clear();
            // Queued before the command is sent, because the dialog takes its answer from this
            // list while the command is being carried out.
            answers.paths.push_back(path);
            frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
            progtest::Settle(loop);
            // The expected path goes through CFileSpec and GetFullPath, so it has the spelling
            // that class gives it and not the one joined together above. The box may hold more
            // text, since only a substring is searched for.
            const std::string expected = CStr(FormatFromResource(1568) % CFileSpec(CStr::FromUtf8(path)).GetFullPath())
                                             .ToUtf8();
            EXPECT_TRUE(std::any_of(answers.boxes.begin(), answers.boxes.end(),
                                    [&](const std::string& box) { return box.find(expected) != std::string::npos; }))
                << name << ": " << answers.ShownBoxes();
            EXPECT_TRUE(GetOpenReportFrames().empty()) << name;
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

namespace {

// Produces the bytes of a report file with the model's own writer, so the damaged variants start
// from real output. With false the model gets no report, and the result is still a completely
// written file, not a cut one.
std::string ReportFileBytes(bool withReport)
{
    CReportModel model;
    if (withReport) {
        CReportTypeData* report = model.AddReportTypeData(u"Summary"_s);
        report->SetCaption(u"Summary"_s);
    }
    std::ostringstream os(std::ios::binary);
    model.WriteBinary(os);
    return os.str();
}

// Builds one record by hand: a 16-byte head made of a 2-byte tag, the 2-byte type, the 4-byte body
// length and 8 zero bytes, followed by the body. The length counts the body alone, so a 2-byte
// body gives a length of 2 and a record of 18 bytes.
std::string ReportRecordBytes(std::uint16_t type, const std::string& body)
{
    std::ostringstream os(std::ios::binary);
    // This tag opens a record head. The /TAG.REP case below has other bytes at this place and is
    // expected to be refused for it.
    bin::Write(os, std::uint16_t{871});
    bin::Write(os, type);
    bin::Write(os, static_cast<std::uint32_t>(body.size()));
    bin::Write(os, std::uint64_t{0});
    os << body;
    return os.str();
}

} // namespace

// Takes one well-formed file apart and damages it in a different way per case, then expects the
// general refusal with the path, a line break and the specific cause. Where the cause carries a
// number, it is the offset at which the offending record starts, not the offset at which the data
// ran out.
TEST(ProgramFileCommands, ADamagedReportFileIsRefusedWithItsCause)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string folder = GetFileSubsystem()->GetSelectorInfo(10).GetFolder().ToUtf8();
        ASSERT_TRUE(os::CreateDirectories(folder));
        const std::string whole = ReportFileBytes(true);
        // The file begins with four bytes that come before the first record, which therefore
        // starts at offset 4. That is the 4 put into the expected causes of /TAG.REP and
        // /BODY.REP.
        const std::string magic = whole.substr(0, 4);
        // The writer ends every file on the title record: an empty title is
        // a 16-byte head and a 7-byte string.
        const std::size_t titleAt = whole.size() - 23;
        // The cause is kept as finished text, because some causes are plain resource strings and
        // others have an offset formatted into them.
        struct SCase {
            const char* name;
            std::string bytes;
            std::string cause;
        };
        // With a whole file of 100 bytes the title record would start at 77. /CUT.REP then keeps
        // 97 bytes, so 4 of the 7 body bytes remain; /HEAD.REP keeps 87, so 10 of the 16 head
        // bytes remain. Both must report 77. /BODY.REP has an intact head, and its length matches
        // its 2-byte body, so only the content can be refused. The explicit length 2 in that row
        // is needed because the body begins with a zero byte, at which a plain C string would end.
        const std::vector<SCase> cases = {
            {"/FOREIGN.REP", "PK\x03\x04 an archive, not a report", CStr(52661).ToUtf8()},
            {"/CUT.REP", whole.substr(0, whole.size() - 3), CStr(FormatFromResource(52662) % titleAt).ToUtf8()},
            {"/HEAD.REP", whole.substr(0, titleAt + 10), CStr(FormatFromResource(52662) % titleAt).ToUtf8()},
            {"/TAG.REP", magic + std::string(24, 'x'), CStr(FormatFromResource(52663) % 4).ToUtf8()},
            {"/BODY.REP", magic + ReportRecordBytes(3, std::string("\x00\x1d", 2)) + whole.substr(titleAt),
             CStr(FormatFromResource(52664) % 4).ToUtf8()},
            {"/TITLE.REP", ReportFileBytes(false), CStr(52665).ToUtf8()},
        };
        for (const SCase& c : cases) {
            const std::string path = folder + c.name;
            test::WriteFileBytes(path, c.bytes);
            // Cleared per case, because the general part of the message is alike for all of them
            // and only the boxes of this case may count.
            answers.boxes.clear();
            answers.paths.push_back(path);
            frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
            progtest::Settle(loop);
            // The path line and the cause are joined into one search text, so they have to stand
            // in the same box, directly one below the other. A right cause with a wrong path does
            // not pass.
            const std::string expected = CStr(FormatFromResource(1568) % CFileSpec(CStr::FromUtf8(path)).GetFullPath())
                                             .ToUtf8() +
                                         "\n" + c.cause;
            EXPECT_TRUE(std::any_of(answers.boxes.begin(), answers.boxes.end(),
                                    [&](const std::string& box) { return box.find(expected) != std::string::npos; }))
                << c.name << ": " << answers.ShownBoxes();
            EXPECT_TRUE(GetOpenReportFrames().empty()) << c.name;
        }

        // A folder in a report file's place: the system's reason is given.
        const std::string folderPath = folder + "/FOLDER.REP";
        // A directory with the extension of a report file: the name looks right, but there is
        // nothing that can be read as a file.
        ASSERT_TRUE(os::CreateDirectories(folderPath));
        answers.boxes.clear();
        answers.paths.push_back(folderPath);
        frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
        progtest::Settle(loop);
        const std::string unreadable = CStr(FormatFromResource(52660) % "").ToUtf8();
        // The message and the system's reason are searched for separately but must be found in the
        // same box, so two unrelated boxes cannot pass together.
        EXPECT_TRUE(std::any_of(answers.boxes.begin(), answers.boxes.end(), [&](const std::string& box) {
            return box.find(unreadable) != std::string::npos && box.find("not a regular file") != std::string::npos;
        })) << answers.ShownBoxes();

        // The whole file opens.
        const std::string path = folder + "/WHOLE.REP";
        // The counterpart to the cases above: the very bytes they were cut from do open, so their
        // refusals come from the damage and not from the sample data. It has to come last, because
        // it leaves a report frame open and the earlier checks require that there is none.
        test::WriteFileBytes(path, whole);
        answers.boxes.clear();
        answers.paths.push_back(path);
        frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
        progtest::Settle(loop);
        EXPECT_EQ(GetOpenReportFrames().size(), 1u) << answers.ShownBoxes();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Sends the command twice with another frame opened in between. The number of frames shows that no
// second one was made, and the active container shows that the first one came to the front.
TEST(ProgramFileCommands, TheDefaultDocumentCommandOpensItsFrameOnceThenBringsItToTheFront)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        // The program must start without frames, otherwise the count of 1 and the use of front()
        // below would not single out the frame this command opened.
        ASSERT_TRUE(frame->GetContainers().empty());
        frame->OnCommand(CMainFrameBase::kCmdDefaultDocument, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), 1u) << "Options > Default document opened no frame";
        // Kept as a pointer, so that the later checks compare the identity of the frame and not
        // its title or content.
        CContainer* defaults = frame->GetContainers().front();
        ASSERT_NE(frame->GetDocumentOf(defaults), nullptr);
        EXPECT_TRUE(frame->GetDocumentOf(defaults)->IsDefaultDocument());

        // Another frame in front; the command brings the default one back.
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), 2u);
        // Without this the last check would prove nothing: if the default frame were still in
        // front, a command that did nothing would pass too.
        ASSERT_NE(frame->GetActiveContainer(), defaults);
        frame->OnCommand(CMainFrameBase::kCmdDefaultDocument, 0);
        progtest::Settle(loop);
        EXPECT_EQ(frame->GetContainers().size(), 2u) << "a second frame of the default sample";
        EXPECT_EQ(frame->GetActiveContainer(), defaults);
        // The program ends with frames still open. From here on questions are answered No, so that
        // a question whether to save neither holds up the end nor writes anything.
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Compares document pointers: the document in the frame opened through File > Open must be the
// same object the file subsystem hands out as the default document. Equal content in a second
// object would not be enough.
TEST(ProgramFileCommands, OpeningTheDefaultSamplesFileShowsTheDefaultDocumentItself)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        CFileManager* manager = files->GetFileManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_FALSE(manager->GetDefaultFilePaths().empty());
        // One entry is enough for the test, so the first is taken. Only the path is used; the
        // document type is looked up again from it below.
        const auto& [kind, path] = *manager->GetDefaultFilePaths().begin();
        // File > Open is to read a real file, so a missing default file is reported here with its
        // path and not later as a frame that did not appear.
        ASSERT_TRUE(path.FileExists()) << path.GetFullPath().ToUtf8();
        // Fetched before the file is opened, so the pointer is that of the document the program
        // already held and not of one made by opening the file.
        CCoordSubset* defaults = files->GetDefaultDocument(files->FindDefaultDocumentType(path));
        ASSERT_NE(defaults, nullptr);

        // File > Open of its file: the frame edits the program's own default
        // document (no second copy whose changes the program would not see).
        answers.paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), 1u) << answers.ShownBoxes();
        EXPECT_EQ(frame->GetDocumentOf(frame->GetContainers().front()), defaults);
        // Options > Default document then only brings that frame forward.
        frame->OnCommand(CMainFrameBase::kCmdDefaultDocument, 0);
        // The count stays at 1 only if the command recognises the frame that File > Open made as
        // that of the default document.
        progtest::Settle(loop);
        EXPECT_EQ(frame->GetContainers().size(), 1u);
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// File > Save All while the cursor is still in a field the user typed into:
// the typed value is saved with the rest, not lost when the frame closes.
TEST(ProgramFileCommands, SaveAllStoresTheValueStillBeingTyped)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        // Brings up the report options page and returns its tube diameter field, both for the
        // first frame and for the reopened one. It hands back null where something is missing, as
        // an ASSERT cannot be used in a function that returns a value; the callers test the
        // result.
        const auto diameterOf = [&](CDocFrame& shown) -> ui::IControl* {
            CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(shown, loop);
            if (page == nullptr)
                return nullptr;
            auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
            // The check box is found by its Qt object name, which is the control's number written
            // as decimal text.
            auto* box = pageWidget->findChild<QCheckBox*>(QString::number(CGasAdsReportOptEditor::kThermTrans));
            // A click toggles the box, so it is clicked only when it is not checked yet; on the
            // reopened sample a second click could switch it off again.
            if (box != nullptr && !box->isChecked())
                box->click();
            // Lets the page react to the click before the field is looked up.
            progtest::Settle(loop);
            return page->GetWnd()->FindControl(CGasAdsReportOptEditor::kTubeDiameter);
        };
        ui::IControl* diameter = diameterOf(*docFrame);
        ASSERT_NE(diameter, nullptr);
        // rfind with position 0 matches only at the start of the text, so this is a test for the
        // prefix: "4.00" and "4.0000" both match, "14.0" does not. If the fixture began with "4."
        // already, the last check would pass without anything having been saved.
        ASSERT_NE(diameter->GetText().ToUtf8().rfind("4.", 0), 0u) << "the fixture has that diameter already";
        // The field gets the focus and the test never takes it away before Save All. That is the
        // situation under test: no change of focus has handed the typed text over to the document.
        diameter->SendFocus(true);
        diameter->ReplaceTextAsUser(u"4.00"_s);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        EXPECT_FALSE(docFrame->IsModified()) << answers.ShownBoxes();

        // The reopened file shows the typed value.
        answers.AnswerNoFromNowOn();
        frame->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(frame->GetContainers().empty());
        // The file is read again from disk into a new frame. The earlier frame and field pointers
        // belong to what Close All closed and are not used from here on.
        CDocFrame* again = progtest::OpenByFileOpen(answers, loop, path);
        ASSERT_NE(again, nullptr) << answers.ShownBoxes();
        ui::IControl* reopened = diameterOf(*again);
        ASSERT_NE(reopened, nullptr);
        // Only the prefix is compared, so the number of decimals the field shows after reading
        // does not matter.
        EXPECT_EQ(reopened->GetText().ToUtf8().rfind("4.", 0), 0u) << reopened->GetText().ToUtf8();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A sample whose file was deleted, moved away or replaced by another file
// while its frame was open is not saved into the file that is gone: the user
// is told why, the changes stay unsaved until they are written under a name
// the user chooses, and nothing is written where the file stood.
TEST(ProgramFileCommands, ASampleWhoseFileWentAwayIsNotSavedIntoIt)
{
    enum class EGone { kDeleted, kMoved, kReplaced };
    struct SCase {
        const char* name;
        EGone gone;
        bool byClosing;      // File > Close answered Yes, else File > Save
        const char* answer;  // to the question whether to save elsewhere
        const char* newName; // the name then chosen ("" for the file's own)
        bool savedElsewhere;
    };
    // In the third row the user picks the path that now holds another file, and this must not
    // overwrite it. In the fourth, Yes answers the closing question as well as the one about
    // saving elsewhere, but no name is queued, so the frame has to survive the close.
    const SCase cases[] = {
        {"deleted, saved under a new name", EGone::kDeleted, false, "Yes", "KEPT.SMP", true},
        {"moved away, not saved elsewhere", EGone::kMoved, false, "No", nullptr, false},
        {"replaced, its own name chosen again", EGone::kReplaced, false, "Yes", "", false},
        {"deleted, closed with Yes", EGone::kDeleted, true, "Yes", nullptr, false},
    };
    const std::string goneText = "deleted, moved or replaced since it was opened";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A handler from the previous case would look for that case's button, so it is dropped
            // before the next sample is opened.
            answers.handler = {};
            std::string opened;
            CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, opened);
            ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
            // Nothing is really edited. The flag alone gives the save something to do and is what
            // the checks at the end of the case read.
            docFrame->SetModified(true);
            // Removes parts such as "." and doubled slashes, so "/a/./b.SMP" becomes "/a/b.SMP".
            // The path is compared with message text further down, where such a difference in
            // spelling would count as a miss.
            const std::string path = std::filesystem::path(opened).lexically_normal().string();
            const std::string folder = path.substr(0, path.rfind('/'));
            const std::string moved = folder + "/MOVED.SMP";
            const std::string other = "another program's file";
            // For the replaced case the foreign content is written under another name and renamed
            // over the sample. The path then leads to a different file; writing into the existing
            // one would only have changed its content.
            switch (c.gone) {
            case EGone::kDeleted: ASSERT_TRUE(os::RemoveFile(path)); break;
            case EGone::kMoved: std::filesystem::rename(path, moved); break;
            case EGone::kReplaced:
                ASSERT_TRUE(test::WriteFileBytes(folder + "/OTHER.tmp", other));
                std::filesystem::rename(folder + "/OTHER.tmp", path);
                break;
            }
            // Taken before the command runs, to be compared with the moved file afterwards. In the
            // other cases it stays empty and is not looked at.
            const std::string movedBytes = os::FileExists(moved) ? test::ReadFileBytes(moved) : std::string();
            // Three outcomes: no name gives an empty target, an empty name gives the sample's own
            // path, and "KEPT.SMP" gives that name in the sample's folder.
            const std::string target = c.newName == nullptr ? std::string()
                                       : *c.newName == 0    ? path
                                                            : folder + "/" + c.newName;
            // A path is queued only if the case chooses a name. The check after the command then
            // finds the list empty only if a dialog has taken it.
            if (!target.empty())
                answers.paths.push_back(target);
            answers.boxes.clear();
            // Looks for a button whose text, without the "&" of its shortcut, equals the answer of
            // the case, so "&Yes" matches "Yes". It returns true once it has clicked one and false
            // for a dialog without such a button.
            answers.handler = [&](QDialog& dialog) {
                for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                    if (b->text().remove('&') == QString::fromUtf8(c.answer)) {
                        std::string text;
                        // The labels are read before the click, since the click may close the
                        // dialog. The handler adds the text to boxes itself, which is where the
                        // checks below look for it.
                        for (const QLabel* label : dialog.findChildren<QLabel*>())
                            text += label->text().toStdString() + "\n";
                        answers.boxes.push_back(text);
                        b->click();
                        return true;
                    }
                return false;
            };
            // Save and Close act on the frame in front, so the sample is brought there first.
            frame->ActivateContainer(*docFrame);
            frame->OnCommand(c.byClosing ? CMainFrameBase::kCmdClose : CMainFrameBase::kCmdSave, 0);
            progtest::Settle(loop);
            EXPECT_TRUE(answers.paths.empty()) << "the Save As dialog did not run";
            answers.paths.clear();

            // Told why, with the path.
            const bool told = std::any_of(answers.boxes.begin(), answers.boxes.end(), [&](const std::string& b) {
                return b.find(goneText) != std::string::npos && b.find(path) != std::string::npos;
            });
            EXPECT_TRUE(told) << path << ": " << answers.ShownBoxes();
            // Nothing written where the file stood (or into what stands there now).
            if (c.gone == EGone::kReplaced)
                EXPECT_EQ(test::ReadFileBytes(path), other);
            else
                EXPECT_FALSE(os::FileExists(path)) << "a file was written under the gone file's name";
            if (c.gone == EGone::kMoved)
                EXPECT_TRUE(test::ReadFileBytes(moved) == movedBytes) << "the moved file was written";

            // Looked up by the old path: null means that no frame is tied to the lost file any
            // more, which is right only after saving under a new name.
            CContainer* shown = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(path)));
            if (c.savedElsewhere) {
                // The frame goes on with the saved file, under its name.
                EXPECT_TRUE(os::FileExists(target)) << answers.ShownBoxes();
                EXPECT_EQ(shown, nullptr) << "a frame still shows the file that is gone";
                // Found through the new path and not through docFrame, so the link between the
                // frame and its new file is tested as well.
                auto* saved = dynamic_cast<CDocFrame*>(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target))));
                ASSERT_NE(saved, nullptr);
                EXPECT_NE(saved->GetCaption().ToUtf8().find(c.newName), std::string::npos)
                    << saved->GetCaption().ToUtf8();
                EXPECT_FALSE(saved->IsModified());
            } else {
                // Must hold before docFrame is used in the next check, because a frame that had
                // closed could no longer be asked whether it is modified.
                ASSERT_EQ(shown, docFrame) << "the frame closed with its changes";
                EXPECT_TRUE(docFrame->IsModified()) << "the changes count as saved";
            }
            // Most cases leave a modified frame behind on purpose. Answering No lets Close All
            // discard it, so the next case starts without frames.
            answers.AnswerNoFromNowOn();
            frame->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
            progtest::Settle(loop);
            EXPECT_TRUE(frame->GetContainers().empty());
            // The next case must not find this file when it checks for a moved one. The result is
            // ignored, as the file exists only in the moved case.
            os::RemoveFile(moved);
        }
        // answers outlives this function, while the handler set in the loop refers to its local
        // variables, so it is not left in place.
        answers.handler = {};
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace program_file_commands

namespace program_file_commands {

// Under secure accounts a role other than the developer saves a sample only
// in its own file: the File menu greys Save As, and Save too while a
// document other than a sample is in front. Without secure accounts both
// stay open.
TEST(ProgramFileCommands, UnderSecureAccountsTheFileMenuLeavesOnlyASamplesSave)
{
    struct SCase {
        const char* name;
        bool method; // the method's frame in front, else the sample's
        bool secure;
        bool save;
        bool saveAs;
    };
    const SCase cases[] = {
        {"sample, secure", false, true, true, false},
        {"method, secure", true, true, false, false},
        {"sample, open", false, false, true, true},
        {"method, open", true, false, true, true},
    };
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        // A method, made from the sample with File > Save As; then the sample.
        std::string path;
        ASSERT_NE(progtest::OpenSyntheticSample(answers, loop, path), nullptr) << answers.ShownBoxes();
        // The folder of the sample with a new file name: "/x/S.SMP" gives "/x/FROMSAMPLE.MTH". The
        // extension is what asks Save As for a method.
        const std::string methodPath = path.substr(0, path.rfind('/')) + "/FROMSAMPLE.MTH";
        answers.paths.push_back(methodPath);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        CContainer* method = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(methodPath)));
        ASSERT_NE(method, nullptr) << answers.ShownBoxes();
        // The sample is opened again after Save As, so that a method's frame and a sample's frame
        // stand side by side for the cases to switch between.
        CDocFrame* sample = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            frame->ActivateContainer(c.method ? *method : *static_cast<CContainer*>(sample));
            progtest::Settle(loop);
            // The menu state depends on the frame in front, so a failed switch has to stop the
            // test here; the expectations of the row would otherwise be checked against the wrong
            // document.
            ASSERT_EQ(frame->GetActiveContainer(), c.method ? method : sample);
            if (c.secure)
                SetOptionKey(kSecureAccountSwitch);
            // Opening the menu is what works out the enabled state. The switch is therefore set
            // just before and cleared right after, in open cases too, so it cannot reach the next
            // row; the items keep their state and can still be read afterwards.
            frame->OnMenuOpening(0);
            ClearOptionKey(kSecureAccountSwitch);
            EXPECT_EQ(GetProgramMenu().IsItemEnabled(CMainFrameBase::kCmdSave), c.save);
            EXPECT_EQ(GetProgramMenu().IsItemEnabled(CMainFrameBase::kCmdSaveAs), c.saveAs);
        }
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace program_file_commands

namespace program_file_commands {

// The default sample's file, once saved, is told to the program's default
// document of its template, which takes its identifier state from it again
// and keeps the method name of a default sample (what the user typed there
// is no method name a new sample should inherit).
TEST(ProgramFileCommands, TheSavedDefaultSampleKeepsTheDefaultSamplesMethodName)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CMainFrameBase::kCmdDefaultDocument, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), 1u) << answers.ShownBoxes();
        auto* docFrame = dynamic_cast<CDocFrame*>(frame->GetContainers().front());
        ASSERT_NE(docFrame, nullptr);
        auto* defaults = dynamic_cast<CSampleBase*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(defaults, nullptr);
        ASSERT_TRUE(defaults->IsDefaultDocument());
        ASSERT_NE(defaults->GetSampleInfo(), nullptr);
        // Set directly in the document and not through a field of the frame, which is why the
        // frame has to be marked modified by hand on the next line.
        defaults->GetSampleInfo()->SetSampleText(u"Typed over"_s);
        docFrame->SetModified(true);
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        // Shows that the save took place; without it, a text that was reset for another reason
        // could pass for the effect of saving.
        EXPECT_FALSE(docFrame->IsModified()) << answers.ShownBoxes();
        EXPECT_EQ(defaults->GetSampleInfo()->GetSampleText(), CStr(1833));
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Options > Default Sample > Report Options: what the user sets for each
// report type (the Langmuir fit range, the BET line fit) and saves reaches
// the samples File > New Sample makes from it, not only the selection.
TEST(ProgramFileCommands, ANewSampleTakesTheDefaultSamplesOptionsOfEveryReportType)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    // Goes from a document to its report options and their report list, and returns the BET and
    // Langmuir entries as a pair. Each step tolerates null from the one before, so a document of
    // another kind gives two null pointers, which the callers catch with ASSERT.
    const auto typesOf = [](CCoordSubset* document) {
        auto* sample = dynamic_cast<CGasAdsSample*>(document);
        auto* options = sample ? GetSamplePart<CSampleReportOptions>(*sample) : nullptr;
        CReportListBase* list = options ? &options->GetOptions().GetReportList() : nullptr;
        return std::make_pair(list ? list->FindReportAs<CBETReportType>(ReportID::kBET) : nullptr,
                              list ? list->FindReportAs<CLangmuirReportType>(ReportID::kLangmuir) : nullptr);
    };
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CMainFrameBase::kCmdDefaultDocument, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), 1u) << answers.ShownBoxes();
        auto* docFrame = dynamic_cast<CDocFrame*>(frame->GetContainers().front());
        ASSERT_NE(docFrame, nullptr);
        const auto [bet, langmuir] = typesOf(frame->GetDocumentOf(docFrame));
        ASSERT_NE(bet, nullptr);
        ASSERT_NE(langmuir, nullptr);
        // The stock values must differ from those set below, or a new sample with untouched
        // options would pass. One bound per type is enough for that.
        ASSERT_NE(bet->GetFitLower(), 0.10);
        ASSERT_NE(langmuir->GetFitUpper(), 228.0);
        bet->SetFitRange(0.10, 0.25);
        langmuir->SetFitRange(38.0, 228.0);
        // The ranges were set in the options directly, past the frame, so the frame is told by
        // hand that there is something to save.
        docFrame->SetModified(true);
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        // The new sample is to take saved options, so a save that did not go through ends the test
        // here and not as a wrong range later.
        ASSERT_FALSE(docFrame->IsModified()) << answers.ShownBoxes();

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), 2u) << answers.ShownBoxes();
        // A new sample's frame comes to the front, so the active container leads to its document
        // and not to the default one, which is still open.
        const auto [newBet, newLangmuir] = typesOf(frame->GetDocumentOf(frame->GetActiveContainer()));
        ASSERT_NE(newBet, nullptr);
        ASSERT_NE(newLangmuir, nullptr);
        // Compared for exact equality: the ranges 0.10 to 0.25 and 38.0 to 228.0 have to arrive
        // without any rounding on the way.
        EXPECT_EQ(newBet->GetFitLower(), 0.10);
        EXPECT_EQ(newBet->GetFitUpper(), 0.25);
        EXPECT_EQ(newLangmuir->GetFitLower(), 38.0);
        EXPECT_EQ(newLangmuir->GetFitUpper(), 228.0);
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace program_file_commands
