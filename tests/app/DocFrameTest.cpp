// The document frame: presentations and tabs, sizes and captions, the save
// and close protocol with its questions, child frames handing their changes
// to their parent, the file hub's requests, and a picture of a frame.
#include "DocFrameTestParts.h"
#include "support/FakeMessagePresenter.h"
#include "app/CDocFrame.h"
#include "app/CDocFrameHost.h"
#include "app/CParameterAudit.h"
#include "app/CSaveAsMessageBox.h"
#include "app/CTabPanel.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormView.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using test::CTestSampleDoc;
using test::CTextDoc;
using test::CTextEditor;

// A main frame that lists the frames and has a 1000 x 700 area.
class CTestHost : public CDocFrameHost {
public:
    // A fixed area makes the sizing results predictable: the sizing test expects 800 x 560 for a
    // frame with two editors, which is four fifths of 1000 and of 700. Changing these numbers
    // changes that expectation too.
    ui::SSize GetFrameAreaSize() const override { return ui::SSize{1000, 700}; }
    // Stands in for asking the user for a new name. It writes nothing: it counts the call and
    // returns the answer the test preset. The comma operator runs the increment first, so the
    // count goes up whether the answer is true or false.
    bool SaveUnnamedContainer(CContainer*, bool) override { return ++unnamedSaves, saveUnnamedResult; }
    int unnamedSaves = 0;
    bool saveUnnamedResult = false;
};

// Follows one frame: its saves and its end.
class CWatch : public CContainer::CObserver {
public:
    void OnContainerSaved(CContainer*) override { ++saves; }
    // Once this is set the frame pointer kept beside the watch in m_frames is dead. TearDown reads
    // the flag to avoid deleting that frame a second time.
    void OnContainerClosing(CContainer*) override { gone = true; }
    int saves = 0;
    bool gone = false;
};

// Gives the tests a temporary folder, a file manager and the two global hosts the frames look up.
// Tests open frames through Open, which records them in m_frames with a watch, so that TearDown
// can tell a frame that closed itself from one it still has to delete.
class DocFrame : public ::testing::Test {
protected:
    // The Qt application has to exist before any widget is made, and the templates and both hosts
    // have to be in place before the first frame opens.
    void SetUp() override
    {
        test::EnsureQtApp();
        test::RegisterDocFrameTestTemplates();
        SetDocumentHost(&m_docHost);
        SetDocFrameHost(&m_host);
    }
    // The order matters. Frames go first, while their watches still exist to be notified; then the
    // watches go; then pending events run with both hosts still registered. The global pointers
    // are cleared last, because they point at members of this fixture.
    void TearDown() override
    {
        for (auto& [frame, watch] : m_frames)
            if (!watch->gone)
                delete frame;
        m_frames.clear();
        ui::ProcessEvents();
        SetDocFrameHost(nullptr);
        SetDocumentHost(nullptr);
    }
    // The name may hold a subfolder, as in "a/kept.SMP"; the folder itself is not created here, so
    // a test that uses one creates it first.
    CFileSpec Path(const char* name) const { return CFileSpec(CStr::FromUtf8(m_dir.File(name))); }

    // Opens a top-level frame that owns the document; the test deletes it
    // at the end unless it closed.
    CDocFrame* Open(CCoordSubset* doc, CWatch** watch = nullptr)
    {
        // The watch is attached after the frame has opened, so its save count starts at zero for
        // whatever the test does next. A null frame is passed on and not recorded; callers assert
        // on it.
        CDocFrame* frame = CDocFrame::OpenDocument(doc, true);
        if (!frame)
            return nullptr;
        auto w = std::make_unique<CWatch>();
        frame->AddObserver(w.get());
        // The caller gets a borrowed pointer. The watch belongs to m_frames and outlives the
        // frame, so it can still be asked whether the frame is gone.
        if (watch)
            *watch = w.get();
        m_frames.emplace_back(frame, std::move(w));
        return frame;
    }
    // A saved text document with the text.
    CTextDoc* SavedTextDoc(const char* name, const CStr& text)
    {
        // The text is set before SaveAs, so the file on disk holds it. The empty file spec keeps
        // the path the document was made with. The document is returned as a raw pointer for Open,
        // whose frame then owns it.
        auto* doc = new CTextDoc(&m_manager, Path(name));
        doc->body.text = text;
        EXPECT_TRUE(doc->SaveAs(CFileSpec()));
        return doc;
    }
    // The cast is unchecked, so this fits only frames whose current view is a text editor; the
    // combo test reads GetCurrentView directly. Tests call it afresh for each step because a
    // change of presentation or tab makes another editor current.
    CTextEditor* CurrentEditor(CDocFrame* frame) { return static_cast<CTextEditor*>(frame->GetCurrentView()); }

    // Members are destroyed in reverse order: the list of frames and watches first, then the
    // hosts, then the manager that m_docHost points to, and the folder with the files last.
    test::TempDir m_dir;
    // "5135" is the program group of this fixture. The test on a file of another group relies on
    // it by stamping its file with "7020".
    CFileManager m_manager{u"5135"_s, true};
    CPlainDocumentHost m_docHost{&m_manager};
    CTestHost m_host;
    std::vector<std::pair<CDocFrame*, std::unique_ptr<CWatch>>> m_frames;
};

// Anything but a sample gets presentation set 1, which offers one view: no tab panel, no
// presentation list and no Report button. The document was saved before opening, so the frame
// starts unmodified.
TEST_F(DocFrame, ADocumentOtherThanASampleShowsTheSimplePresentationOnly)
{
    CDocFrame* frame = Open(SavedTextDoc("notes.SMP", u"first"_s));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPresentationSet(), 1);
    EXPECT_EQ(frame->GetPresentation(), 0);
    EXPECT_EQ(frame->GetViewList().size(), 1u);
    EXPECT_EQ(frame->GetTabPanel(), nullptr);
    EXPECT_FALSE(frame->HasPresentationList());
    EXPECT_EQ(frame->GetReportButton(), nullptr);
    ASSERT_NE(frame->GetSaveButton(), nullptr);
    EXPECT_FALSE(frame->GetSaveButton()->IsEnabled());  // nothing to save yet
    EXPECT_EQ(frame->GetViews().size(), 3u);            // tab strip, editor, button bar
    // The editor sits in slot 1 even though there is no tab panel here: slot 0 stays reserved for
    // the tab strip.
    EXPECT_EQ(frame->GetViewInSlot(1), frame->GetCurrentView());
    EXPECT_EQ(m_host.GetContainers().size(), 1u);
    // The caption is the path, as far as the frame's width allows.
    EXPECT_NE(frame->GetCaption().Find(u"notes.SMP"_s), -1);
    // At this width the whole path fits. The empty caption makes the frame work out its own text
    // again, fitted to the width it has at that moment, so the resize has to come first.
    frame->GetWindow()->Resize(2000, 300);
    frame->SetCaption(CStr());
    EXPECT_EQ(frame->GetCaption(), Path("notes.SMP").GetFullPath());
}

// A sample document gets presentation set 0, and the 0 passed to it here makes the frame open in
// presentation 0. Presentation 1 is then chosen by hand and must build four tabs, with the tab
// panel taking slot 0.
TEST_F(DocFrame, FullPresentationStacksThePartEditorsUnderTabs)
{
    CDocFrame* frame = Open(new CTestSampleDoc(&m_manager, Path("sample.SMP"), 0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPresentationSet(), 0);
    EXPECT_EQ(frame->GetPresentation(), 0);
    EXPECT_EQ(frame->GetTabPanel(), nullptr);

    frame->SetPresentation(1);
    ASSERT_NE(frame->GetTabPanel(), nullptr);
    EXPECT_EQ(frame->GetTabPanel()->GetTabCount(), 4);
    EXPECT_EQ(frame->GetTabPanel()->GetTabTitle(0), u"Sample\ninformation"_s);
    EXPECT_EQ(frame->GetViewInSlot(0), frame->GetTabPanel());
    EXPECT_GT(frame->GetTabStripHeight(), frame->GetTabPanel()->GetTabHeight());
    EXPECT_EQ(frame->GetCurrentIndex(), 0);

    // A tab selects its view; a field error turns its tab red.
    frame->GetTabPanel()->OnTabSelected(2);
    EXPECT_EQ(frame->GetCurrentIndex(), 2);
    // An empty text is how these tests put the editor's field in error; any other text they type
    // clears it. The error marks the tab with the same index as the editor and disables Save.
    CurrentEditor(frame)->TypeText(CStr());
    EXPECT_TRUE(frame->GetTabPanel()->GetTabError(2));
    EXPECT_FALSE(frame->GetSaveButton()->IsEnabled());
    CurrentEditor(frame)->TypeText(u"fixed"_s);
    EXPECT_FALSE(frame->GetTabPanel()->GetTabError(2));
    EXPECT_TRUE(frame->GetSaveButton()->IsEnabled());

    frame->GetWindow()->Resize(640, 360);
    // Lets the layout after the resize finish, so that the picture shows the tabs at 640 x 360.
    // The test checks that the picture could be written, not what it shows.
    ui::ProcessEvents();
    EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/DocumentFrameTabs.png"));

    // Going back takes the tab panel away and leaves one view. The edit typed in the third tab
    // lives in the document, not in the views, so the frame still counts as modified.
    frame->SetPresentation(0);
    EXPECT_EQ(frame->GetTabPanel(), nullptr);
    EXPECT_EQ(frame->GetViewList().size(), 1u);
    EXPECT_TRUE(frame->IsModified());  // switching keeps the unsaved change
}

// Two views in the interactive presentation get a size derived from the main frame's area; a
// single view keeps the width of its own template unless the button row needs more.
TEST_F(DocFrame, InteractivePresentationOpensFirstAndIsSizedToTheArea)
{
    struct SCase {
        int viewsPerEditor;
        ui::SSize expected; // 0: the template's own size
    };
    // The empty size has a width of 0, which sends the second case to the branch that compares
    // with the template instead of a fixed size.
    const SCase cases[] = {{2, ui::SSize{800, 560}}, {1, ui::SSize{}}};
    int n = 0;
    for (const SCase& c : cases) {
        // The frames of both cases stay open until TearDown, so each case needs a file of its own:
        // report0.SMP, then report1.SMP.
        const std::string name = "report" + std::to_string(n++) + ".SMP";
        CDocFrame* frame = Open(new CTestSampleDoc(&m_manager, Path(name.c_str()), 2, c.viewsPerEditor));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetPresentation(), 2);
        EXPECT_EQ(static_cast<int>(frame->GetViewList().size()), c.viewsPerEditor);
        ASSERT_NE(frame->GetReportButton(), nullptr);
        const auto entries = frame->GetPresentationEntries();
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].first, u"Simple view"_s);
        // An entry pairs the title with the number of its presentation; the entry in place 2
        // carries number 2, the presentation the frame opened in.
        EXPECT_EQ(entries[2], std::make_pair(u"Isotherm"_s, 2));
        const ui::SSize size = frame->ComputeFrameSize();
        if (c.expected.cx > 0) {
            EXPECT_EQ(size, c.expected);
        } else {
            // The editor's own width, or its button row's where that is wider.
            const ui::SSize tmpl = frame->GetViewList().front()->GetTemplateSize();
            EXPECT_EQ(size.cx, std::max(tmpl.cx, frame->GetButtonBar()->GetLeastRowWidth()));
        }
        const ui::SRect client = frame->GetWindow()->GetClientRect();
        // The window's client area is 4 larger than the computed size in both directions, so the
        // first case gives 804 x 564.
        EXPECT_EQ(client.Width(), size.cx + 4);
        EXPECT_EQ(client.Height(), size.cy + 4);
    }
}

// A size the user left narrower than the button row (a frame Tile made
// narrow, taken again at the next start) still gives the row its width:
// the view box and Report stood past the frame's right edge.
TEST_F(DocFrame, ARememberedSizeNarrowerThanTheButtonRowKeepsTheRowWhole)
{
    CDocFrame* frame = Open(new CTestSampleDoc(&m_manager, Path("narrow.SMP"), 2, 1));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetButtonBar(), nullptr);
    // The first hook supplies the remembered size, 342 x 500; the second is left empty. The hooks
    // are set after the frame opened, so the size is computed again by calling ComputeFrameSize
    // directly.
    frame->SetSizeHooks([] { return ui::SSize{342, 500}; }, {});
    const int row = frame->GetButtonBar()->GetLeastRowWidth();
    // Checks the premise: were the row no wider than 342, the remembered width would stand and the
    // next checks would prove nothing.
    EXPECT_GT(row, 342);
    const ui::SSize size = frame->ComputeFrameSize();
    // Only the width is raised to the row's need; the remembered height of 500 is kept as it is.
    EXPECT_EQ(size.cx, row);
    EXPECT_EQ(size.cy, 500);
}

// A form whose combo is filled from the document after the form was
// measured empty: a long choice and a label beside it.
constexpr int kComboTemplate = 38909;
// Besides finding the control in the form, this number finds the Qt widget behind it: the test
// looks for a combo box whose object name is "102".
constexpr unsigned kComboId = 102;

// The base constructor builds the form from the template while the combo is still empty. The long
// item is added afterwards, so the template size knows nothing of the width it needs.
class CComboEditor : public Editor {
public:
    CComboEditor(CContainer* host, CDataContainer* data) : Editor(kComboTemplate, host, data)
    {
        InitializeFields();
        if (ui::IControl* combo = GetWnd()->FindControl(kComboId))
            combo->AddItem(u"Dollimore-Heal Adsorption Pore Distribution Report"_s);
    }
};

class CComboDoc : public CTextDoc {
public:
    using CTextDoc::CTextDoc;
    // Replaces the text editor of the base document with the combo form. The new editor attaches
    // itself to the parent it is given, which is why the pointer is not kept here.
    int OpenSimpleEditor(CContainer* parent) override
    {
        new CComboEditor(parent, this);
        return 1;
    }
};

TEST_F(DocFrame, AFormFilledAfterItWasMeasuredGetsTheRoomItsControlsNeed)
{
    // The template stays registered beyond this test, so it is registered only if not yet known;
    // running the test twice in one process then causes no second registration.
    if (!ui::FindDialogTemplate(kComboTemplate))
        ui::CTemplateBuilder(kComboTemplate, 0, u"Report"_s)
            .Static(100, 0, u"Report options:"_s)
            .Add(ui::EControlKind::ComboBox, kComboId, 0, CStr(), true)
            .Register();
    auto* doc = new CComboDoc(&m_manager, Path("combo.SMP"));
    ASSERT_TRUE(doc->SaveAs(CFileSpec()));
    CDocFrame* frame = Open(doc);
    ASSERT_NE(frame, nullptr);
    // Lets the layout settle before widths are read.
    ui::ProcessEvents();
    Editor* view = frame->GetCurrentView();
    ASSERT_NE(view, nullptr);
    // The two sizes differ on purpose: the first was taken from the template with the combo empty,
    // the second is what the filled controls need now. The assertion below makes sure the item
    // really is too wide for the first, or the test would show nothing.
    const ui::SSize measured = view->GetTemplateSize();
    const ui::SSize least = view->GetWnd()->GetMinimumSize();
    ASSERT_GT(least.cx, measured.cx) << "the item makes the form wider than it was measured";
    const ui::SRect shown = view->GetWnd()->GetClientRect();
    EXPECT_GE(shown.Width(), least.cx);
    EXPECT_GE(shown.Height(), least.cy);
    // The checks on the label and the combo need real widget widths, so the test goes below the ui
    // layer to Qt, where the control's number serves as the object name.
    auto* top = static_cast<QWidget*>(view->GetWnd()->GetNativeHandle());
    auto* label = top->findChild<QLabel*>(QStringLiteral("100"));
    auto* combo = top->findChild<QComboBox*>(QString::number(kComboId));
    ASSERT_TRUE(label && combo);
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the label shows whole";
    EXPECT_GE(combo->width(), combo->minimumWidth()) << "the combo shows its choice whole";
    EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/DocumentFrameFilledCombo.png"));
}

// One frame is led through three things in turn: a choice in the list rebuilds the views, a field
// error reaches the status strip, and a request from the hub switches the Report button.
TEST_F(DocFrame, ThePresentationListSwitchesTheViewsAndTheHubTurnsTheReportOnAndOff)
{
    CDocFrame* frame = Open(new CTestSampleDoc(&m_manager, Path("list.SMP"), 2));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPresentation(), 2);
    ui::IControl* list = frame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetCurSel(), 2);
    // Acts as the user's choice would, so the frame is told of it. After this the old editor is no
    // longer the current one; the steps below fetch the current editor again.
    list->ChooseItem(1);  // the full view
    ui::ProcessEvents();
    EXPECT_EQ(frame->GetPresentation(), 1);
    ASSERT_NE(frame->GetTabPanel(), nullptr);
    EXPECT_EQ(frame->GetTabPanel()->GetTabCount(), 4);

    // A field error shows the editor's status text in the frame's status strip.
    CurrentEditor(frame)->TypeText(CStr());
    EXPECT_EQ(frame->GetWindow()->FindControl(CDocFrame::kStatusStripId)->GetText(),
              CurrentEditor(frame)->GetStatusText());
    EXPECT_FALSE(frame->GetStatusText().IsEmpty());
    CurrentEditor(frame)->TypeText(u"ok"_s);

    // The report list of the file changed: the Report button follows its flags.
    ASSERT_NE(frame->GetReportButton(), nullptr);
    // The 5 marks this as news about the report list, and the last argument carries the flags: 0
    // disables the Report button, 1 enables it. The frame answers 2 both times, since such news
    // asks for no decision.
    CBaseRequest noReports(5, 0, 0);
    EXPECT_EQ(frame->OnFileRequest(frame->GetHubKey(), noReports), 2);
    EXPECT_FALSE(frame->GetReportButton()->IsEnabled());
    CBaseRequest reports(5, 0, 1);
    EXPECT_EQ(frame->OnFileRequest(frame->GetHubKey(), reports), 2);
    EXPECT_TRUE(frame->GetReportButton()->IsEnabled());
    // Without a main frame nothing runs reports: the button says so.
    test::CFakeMessagePresenter presenter;
    // The presenter has to exist before the click, because it collects the box the click brings
    // up.
    frame->GetReportButton()->OnClicked();
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, CStr(CDocFrameHost::kTextReportsNotAvailable));
}

// Another presentation would rebuild the views over a value in error: while
// a field holds an error the presentation list is greyed with Save, and
// both come back once the field is put right.
TEST_F(DocFrame, AFieldInErrorGreysThePresentationListAndSaveUntilItIsPutRight)
{
    CDocFrame* frame = Open(new CTestSampleDoc(&m_manager, Path("grey.SMP"), 2));
    ASSERT_NE(frame, nullptr);
    ui::IControl* list = frame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
    ASSERT_NE(list, nullptr);
    struct SStep {
        const char16_t* typed;
        bool enabled;
    };
    // The error is set and cleared twice, to show that the state follows the field each time and
    // that nothing stays greyed from the first round.
    for (const SStep& s : {SStep{u"", false}, SStep{u"put right", true}, SStep{u"", false}, SStep{u"again", true}}) {
        SCOPED_TRACE(CStr(s.typed).ToUtf8());
        CurrentEditor(frame)->TypeText(CStr(s.typed));
        EXPECT_EQ(list->IsEnabled(), s.enabled);
        EXPECT_EQ(frame->GetSaveButton()->IsEnabled(), s.enabled);
    }
}

// FitCaption gives up parts in a fixed order as the width shrinks: first the suffix, then the
// middle of the path, and at last the folders.
TEST_F(DocFrame, ACaptionThatIsTooWideLosesItsSuffixThenItsMiddleThenItsFolders)
{
    const CFileSpec path(u"/data/lab/adsorption/2026/batch-17/sample-0042.SMP"_s);
    const CStr full = path.GetFullPath();
    // Counting characters instead of pixels makes the widths below exact and free of any font.
    auto chars = [](const CStr& text) { return text.GetLength(); };
    struct SCase {
        int width;
        const char* expect; // "suffix", "path", "compact", "name"
    };
    // With the path kept as written, it has 50 characters, and the suffix with its space adds 12.
    // Width 200 holds all 62; 50 holds just the path; 45 forces dots into it. At 10 even the 15
    // characters of the file name are too many, yet the name comes back whole: it is never cut.
    const SCase cases[] = {{200, "suffix"}, {full.GetLength(), "path"}, {full.GetLength() - 5, "compact"}, {10, "name"}};
    for (const SCase& c : cases) {
        const CStr caption = CDocFrame::FitCaption(path, u"Group: 5135"_s, c.width, chars);
        const std::string e = c.expect;
        if (e == "suffix")
            EXPECT_EQ(caption, full + u" Group: 5135");
        else if (e == "path")
            EXPECT_EQ(caption, full);
        else if (e == "name")
            EXPECT_EQ(caption, u"sample-0042.SMP"_s);
        else {
            // The exact place of the cut is left open; what counts is that the result fits and
            // that dots show something was left out.
            EXPECT_LE(caption.GetLength(), c.width);
            EXPECT_NE(caption.Find(u"..."_s), -1) << caption.ToUtf8();
        }
    }
}

TEST_F(DocFrame, SaveWritesChangesAndAnUnmodifiedDocumentSavesAsOne)
{
    test::CFakeMessagePresenter presenter;
    CWatch* watch = nullptr;
    CDocFrame* frame = Open(SavedTextDoc("notes.SMP", u"first"_s), &watch);
    ASSERT_NE(frame, nullptr);
    // With nothing to save, Save answers 1, the same as after a real save, but the watch sees no
    // save. Callers can therefore read 1 as "the file is up to date".
    EXPECT_EQ(frame->Save(true), 1);
    EXPECT_EQ(watch->saves, 0);
    CurrentEditor(frame)->TypeText(u"second"_s);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(frame->GetSaveButton()->IsEnabled());
    frame->GetSaveButton()->GetWnd()->Click();
    EXPECT_FALSE(frame->IsModified());
    EXPECT_FALSE(frame->GetSaveButton()->IsEnabled());
    EXPECT_EQ(watch->saves, 1);
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_EQ(static_cast<CTextDoc*>(frame->GetSubset())->body.text, u"second"_s);
    // A second document read from the disk proves that the text reached the file and not just the
    // document in memory.
    CTextDoc reread(&m_manager, Path("notes.SMP"), accessvalue::kRead);
    EXPECT_EQ(reread.body.text, u"second"_s);
}

// A sample file saved in place makes its folder the one the sample file
// dialogs open in next; a file of another kind ("*.SVT" files have a
// folder setting of their own) leaves the samples' folder alone.
TEST_F(DocFrame, SavingASampleInPlaceMakesItsFolderTheSampleDialogsFolder)
{
    test::CFakeMessagePresenter presenter;
    CFileSubsystem files(u"5135"_s);
    files.InitDirectoryKinds();
    // The subsystem is a local registered through a global pointer, so it has to be taken out
    // again before the test returns; the last line does that.
    SetFileSubsystem(&files);
    CFileSelectorInfo& samples = files.GetSelectorInfoForFileKind(1);
    const CStr before = samples.GetFolder();
    ASSERT_FALSE(before.IsEmpty());
    struct SCase {
        const char* file;
        bool followed; // the samples' folder becomes the file's
    };
    const SCase cases[] = {
        {"a/kept.SMP", true},
        {"b/kept.SVT", false},
        {"c/kept.SVT-067", false},
        {"d/kept.TXT", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The folder expected when a file is not followed is the one left by the case before:
        // after "a/kept.SMP" it stays at a through the three cases that follow.
        const CStr was = samples.GetFolder();
        // The folder must exist before SavedTextDoc writes the file into it.
        std::filesystem::create_directories(std::filesystem::path(m_dir.File(c.file)).parent_path());
        CDocFrame* frame = Open(SavedTextDoc(c.file, u"first"_s));
        ASSERT_NE(frame, nullptr);
        CurrentEditor(frame)->TypeText(u"second"_s);
        ASSERT_EQ(frame->Save(true), 1);
        EXPECT_EQ(samples.GetFolder(), c.followed ? Path(c.file).GetFolder() : was);
    }
    EXPECT_TRUE(presenter.boxes.empty());
    samples.SetFolder(before);
    SetFileSubsystem(nullptr);
}

// A file whose folder went away (a removed stick, a share gone) is not
// saved: the user is told the path, and the changes stay marked.
TEST_F(DocFrame, AFileWhoseFolderIsGoneIsNotSavedAndKeepsItsChanges)
{
    test::CFakeMessagePresenter presenter;
    std::filesystem::create_directories(m_dir.File("stick"));
    CDocFrame* frame = Open(SavedTextDoc("stick/kept.SMP", u"first"_s));
    ASSERT_NE(frame, nullptr);
    CurrentEditor(frame)->TypeText(u"second"_s);
    // The folder goes away with the file in it while the frame is open and holds a change, so the
    // failure is met at the save and not when opening.
    std::filesystem::remove_all(m_dir.File("stick"));
    // The box comes up for a silent save as well as for an interactive one. Both rounds use the
    // same frame, which also shows that a failed save can be tried again.
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        presenter.boxes.clear();
        EXPECT_EQ(frame->Save(interactive), 0);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text,
                  CStr(CFormat(CStr(CDocFrame::kTextNoFolder)) % Path("stick/kept.SMP").GetFullPath()));
        EXPECT_TRUE(frame->IsModified());
        // The save must not bring the folder back: a path on a removed stick would otherwise turn
        // into a stray folder on the local disk.
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("stick")));
    }
}

// Unlike the documents from SavedTextDoc, this one has no file yet, so the frame is modified
// before anything is typed. The refused save must leave no file behind, and the same call works
// once the field is put right.
TEST_F(DocFrame, FieldErrorsBlockSavingAndANewFileStartsModified)
{
    test::CFakeMessagePresenter presenter;
    CDocFrame* frame = Open(new CTextDoc(&m_manager, Path("new.SMP")));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsModified());  // not on the disk yet
    CurrentEditor(frame)->TypeText(CStr());
    EXPECT_TRUE(frame->HasErrors());
    EXPECT_EQ(frame->Save(true), 0);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, CStr(CDocFrame::kTextSaveWithErrors));
    EXPECT_FALSE(Path("new.SMP").FileExists());
    CurrentEditor(frame)->TypeText(u"typed"_s);
    EXPECT_EQ(frame->Save(true), 1);
    EXPECT_TRUE(Path("new.SMP").FileExists());
}

TEST_F(DocFrame, ClosingAsksAboutChangesCancelKeepsTheFrameNoReloadsTheFile)
{
    test::CFakeMessagePresenter presenter;
    CWatch* watch = nullptr;
    CDocFrame* frame = Open(SavedTextDoc("notes.SMP", u"kept"_s), &watch);
    ASSERT_NE(frame, nullptr);
    auto* doc = static_cast<CTextDoc*>(frame->GetSubset());
    CurrentEditor(frame)->TypeText(u"changed"_s);

    // The answers are laid out before the call that asks, because Close does not return until the
    // question is answered.
    presenter.answers = {kAnswerCancel};
    EXPECT_FALSE(frame->Close());
    EXPECT_EQ(presenter.boxes.back().kind, EMessageKind::YesNoCancel);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(doc->body.text, u"changed"_s);

    presenter.answers = {kAnswerNo};
    // Close reports success at once, but the frame is destroyed later, from the event loop. The
    // document belongs to the frame, so its text has to be checked here, before ProcessEvents;
    // afterwards the pointer is dead.
    EXPECT_TRUE(frame->Close());
    EXPECT_EQ(doc->body.text, u"kept"_s);  // reloaded from the file
    EXPECT_FALSE(watch->gone);
    ui::ProcessEvents();  // the closed frame goes from the event loop
    EXPECT_TRUE(watch->gone);
    EXPECT_TRUE(m_host.GetContainers().empty());
    CTextDoc reread(&m_manager, Path("notes.SMP"), accessvalue::kRead);
    EXPECT_EQ(reread.body.text, u"kept"_s);
}

TEST_F(DocFrame, ClosingWithErrorsNeedsAYesAndYesSavesAModifiedDocument)
{
    test::CFakeMessagePresenter presenter;
    CDocFrame* frame = Open(SavedTextDoc("notes.SMP", u"kept"_s));
    ASSERT_NE(frame, nullptr);
    CurrentEditor(frame)->TypeText(CStr());
    presenter.answers = {kAnswerNo};
    // QueryClose asks the questions of a close without closing, so the same frame can be asked
    // again below. A No to closing with errors gives 0, which means stay open.
    EXPECT_EQ(frame->QueryClose(), 0);
    EXPECT_EQ(presenter.boxes.back().text, CStr(CDocFrame::kTextCloseWithErrors));

    CurrentEditor(frame)->TypeText(u"saved on close"_s);
    presenter.answers = {kAnswerYes};
    // With the error gone the question is a different one, about saving: Yes writes the file,
    // clears the modified state and lets the close go ahead.
    EXPECT_EQ(frame->QueryClose(), 1);
    EXPECT_FALSE(frame->IsModified());
    CTextDoc reread(&m_manager, Path("notes.SMP"), accessvalue::kRead);
    EXPECT_EQ(reread.body.text, u"saved on close"_s);
}

TEST_F(DocFrame, AFileOfAnotherProgramGroupAsksBeforeSavingUnderANewName)
{
    test::CFakeMessagePresenter presenter;
    CTextDoc* doc = SavedTextDoc("foreign.SMP", u"theirs"_s);
    // Marks the file as belonging to group "7020" while the fixture's manager runs as "5135". The
    // commit puts the mark on the disk before the frame opens.
    doc->GetSubsetFile()->SetAttribute(0, u"7020"_s);
    ASSERT_TRUE(doc->GetSubsetFile()->Commit());
    CDocFrame* frame = Open(doc);
    ASSERT_NE(frame, nullptr);
    CurrentEditor(frame)->TypeText(u"ours"_s);
    // The box cancelled; agreed to and the new name then given up; agreed
    // to and saved under the new name.
    const struct {
        bool ok;
        bool named;
    } steps[] = {{false, false}, {true, false}, {true, true}};
    // The same frame goes through the three steps, since the first two leave its change unsaved.
    // The preset answer of the main frame matters only when the box is agreed to.
    for (const auto& step : steps) {
        const bool ok = step.ok;
        const bool named = step.named;
        m_host.saveUnnamedResult = named;
        CStr shown;
        // Save brings up a modal box and does not return until it is closed. The timer is set
        // beforehand and fires inside the box's own event loop, where it presses the button. The
        // captured locals stay alive because Save returns only afterwards.
        QTimer::singleShot(0, [&]() {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // The box carries the frame's caption as its title, which tells it from other
                // visible windows. A window with the same title that is not a dialog is passed
                // over by the cast below.
                if (!w->isVisible() || w->windowTitle() != frame->GetCaption().ToUtf8().c_str())
                    continue;
                if (auto* box = qobject_cast<QDialog*>(w)) {
                    shown = u"box"_s;
                    ok ? box->accept() : box->reject();
                }
            }
        });
        EXPECT_EQ(frame->Save(true), named ? 1 : 0);
        // Without this check a save that never asked could pass the cancelled steps for another
        // reason.
        EXPECT_EQ(shown, u"box"_s);
        if (!named)
            EXPECT_TRUE(frame->IsModified());
        if (!ok)
            EXPECT_EQ(m_host.unnamedSaves, 0);
    }
    EXPECT_EQ(m_host.unnamedSaves, 2); // each OK: the main frame asks for a name
}

TEST_F(DocFrame, AChildHandsItsChangesToItsParent)
{
    test::CFakeMessagePresenter presenter;
    CDocFrame* frame = Open(SavedTextDoc("notes.SMP", u"first"_s));
    ASSERT_NE(frame, nullptr);
    auto* doc = static_cast<CTextDoc*>(frame->GetSubset());
    Editor* opener = frame->GetCurrentView();
    const int index = frame->AddChild(opener, nullptr);
    ASSERT_EQ(index, 0);
    CDocFrame* child = frame->GetChild(index);
    EXPECT_EQ(child->GetMode(), CDocFrame::kChildOnParent);
    // The editor is placed in the child but works on the text of the parent's document, so there
    // is one copy of the data. It has to exist before LayoutChild, which fits the child around it.
    auto* sub = new CTextEditor(test::kSubEditorTemplate, child, doc, &doc->body.text);
    frame->LayoutChild(index);
    EXPECT_EQ(frame->FindChildIndex(test::kSubEditorTemplate), 0);
    EXPECT_EQ(child->GetCaption(), u"Free space"_s);
    EXPECT_TRUE(child->GetSaveButton()->IsEnabled());  // a child's Save is always offered

    sub->TypeText(u"from the child"_s);
    EXPECT_TRUE(frame->IsModified());
    // Save in a child writes no file. It passes the change on to the parent, which then counts it
    // as its own and offers its own Save; the disk is written by the parent's Save further down.
    child->GetSaveButton()->GetWnd()->Click();
    EXPECT_TRUE(frame->GetOwnModified());
    EXPECT_TRUE(frame->GetSaveButton()->IsEnabled());
    // The child goes here, and with it the pointers child and sub; neither may be used below.
    ui::ProcessEvents();
    EXPECT_EQ(frame->GetChildCount(), 0);  // the child closed itself
    EXPECT_EQ(frame->Save(true), 1);
    CTextDoc reread(&m_manager, Path("notes.SMP"), accessvalue::kRead);
    EXPECT_EQ(reread.body.text, u"from the child"_s);
    EXPECT_TRUE(presenter.boxes.empty());
}

// Three answers are told apart here: 2 when the request does not concern the frame or does not
// disturb it, 0 when the frame refuses, and 1 when it gives the file up and closes.
TEST_F(DocFrame, HubRequestsForTheFile)
{
    test::CFakeMessagePresenter presenter;
    CDocFrame* frame = Open(SavedTextDoc("notes.SMP", u"first"_s));
    ASSERT_NE(frame, nullptr);
    const SHubKey key = frame->GetHubKey();
    ASSERT_FALSE(key.IsNull());

    // The second argument is the access wanted. Access 3 leaves the frame undisturbed and brings
    // up no question, while 5 makes it defend its file, but only if the key is that of its own
    // file.
    CBaseRequest reading(0, 3, 0);
    EXPECT_EQ(frame->OnFileRequest(key, reading), 2);
    EXPECT_TRUE(presenter.boxes.empty());
    CBaseRequest otherFile(0, 5, 0);
    EXPECT_EQ(frame->OnFileRequest(SHubKey(0, u"/elsewhere.SMP"_s), otherFile), 2);

    CurrentEditor(frame)->TypeText(u"changed"_s);
    CBaseRequest analysis(0, 5, 0);
    presenter.answers = {kAnswerNo};
    EXPECT_EQ(frame->OnFileRequest(key, analysis), 0);
    EXPECT_EQ(presenter.boxes.back().kind, EMessageKind::YesNo);
    EXPECT_TRUE(frame->IsModified());

    CurrentEditor(frame)->TypeText(CStr());
    EXPECT_EQ(frame->OnFileRequest(key, analysis), 0);  // refused while fields hold errors

    // Taken while the frame is alive; after the events below, the frame pointer is dead and the
    // watch is what is left to ask.
    CWatch* watch = m_frames.back().second.get();
    CurrentEditor(frame)->TypeText(u"handed over"_s);
    presenter.answers = {kAnswerYes};
    // The frame saves first and then answers 1, but its close is only posted. Hence two rounds of
    // events: one to carry out the close, one to destroy the frame.
    EXPECT_EQ(frame->OnFileRequest(key, analysis), 1);
    ui::ProcessEvents();  // the posted close
    ui::ProcessEvents();  // the closed frame goes
    EXPECT_TRUE(watch->gone);  // saved and closed for the other holder
    CTextDoc reread(&m_manager, Path("notes.SMP"), accessvalue::kRead);
    EXPECT_EQ(reread.body.text, u"handed over"_s);
}

// Another holder that wants the file for writing (access 5 or 7) is told
// why it cannot have it, or the user decides; every answer names the frame.
TEST_F(DocFrame, AWriterWantingTheFileIsRefusedWithTheReasonOrGetsItSaved)
{
    struct SCase {
        const char* name;
        std::int32_t access;
        bool fieldError;
        int answer; // to the question, when one is asked
        int result;
        int text; // of the one box shown
    };
    // The cases with a field in error have a Yes ready, to show that it does not help: the refusal
    // is a plain message, and its result is 0 whatever the answer.
    const SCase cases[] = {
        {"5, a field in error", 5, true, kAnswerYes, 0, CDocFrame::kTextWantedWithErrors},
        {"7, a field in error", 7, true, kAnswerYes, 0, CDocFrame::kTextWantedWithErrors},
        {"7, changes kept", 7, false, kAnswerNo, 0, CDocFrame::kTextWantedSave},
        {"7, changes saved", 7, false, kAnswerYes, 1, CDocFrame::kTextWantedSave},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new presenter for each case starts the count of boxes at zero, so exactly one box can
        // be demanded.
        test::CFakeMessagePresenter presenter;
        // The distance from the start of the table gives the case its number, wanted0.SMP to
        // wanted3.SMP. This works because c is a reference into the array; a copy would break it.
        const std::string file = std::string("wanted") + std::to_string(&c - cases) + ".SMP";
        CDocFrame* frame = Open(SavedTextDoc(file.c_str(), u"first"_s));
        ASSERT_NE(frame, nullptr);
        CurrentEditor(frame)->TypeText(c.fieldError ? CStr() : u"changed"_s);
        presenter.answers = {c.answer};
        CBaseRequest wanted(0, c.access, 0);
        EXPECT_EQ(frame->OnFileRequest(frame->GetHubKey(), wanted), c.result);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        // The caption can still be read after a granted request, because the frame closes from the
        // event loop and not during the call.
        EXPECT_EQ(presenter.boxes[0].text, CStr(CFormat(CStr(c.text)) % frame->GetCaption()));
        if (c.result == 0) {
            EXPECT_TRUE(frame->IsModified()) << "the changes stay in the frame";
            continue;
        }
        ui::ProcessEvents(); // the frame that gave the file up closes
        ui::ProcessEvents();
        EXPECT_TRUE(m_frames.back().second->gone);
        CTextDoc reread(&m_manager, Path(file.c_str()), accessvalue::kRead);
        EXPECT_EQ(reread.body.text, u"changed"_s);
    }
}

TEST_F(DocFrame, SecureAccountModeRefusesAKindTheAccountMayNotWrite)
{
    test::CFakeMessagePresenter presenter;
    SetOptionKey(CDocFrame::kSecureAccountSwitch);
    // The hook refuses type 1620 and lets other types pass; the last hook supplies the account
    // name that the refusal must quote. The switch and the hooks are both global, so the test puts
    // them back itself.
    CDocFrame::SetAccountHooks({nullptr, [](std::uint16_t type) { return type != 1620; },
                                []() { return u"Analyst"_s; }});
    CDocFrame* frame = Open(SavedTextDoc("method.SMP", u"first"_s));
    ASSERT_NE(frame, nullptr);
    CurrentEditor(frame)->TypeText(u"changed"_s);
    EXPECT_EQ(frame->Save(true), 0);
    ASSERT_FALSE(presenter.boxes.empty());
    EXPECT_NE(presenter.boxes.back().text.Find(u"\"Analyst\""_s), -1);
    EXPECT_TRUE(frame->IsModified());
    ClearOptionKey(CDocFrame::kSecureAccountSwitch);
    CDocFrame::SetAccountHooks({});
    // With the switch and the hooks gone the same change saves, which shows that the refusal came
    // from the account mode and left the document fit to be saved.
    EXPECT_EQ(frame->Save(true), 1);
}

TEST_F(DocFrame, ReleasingTheDataSettlesChangesAndCloses)
{
    test::CFakeMessagePresenter presenter;
    struct SCase {
        int answer;
        const char16_t* stored;
    };
    const SCase cases[] = {{kAnswerYes, u"saved"}, {kAnswerNo, u"first"}};
    for (const SCase& c : cases) {
        CWatch* watch = nullptr;
        // Both rounds use the same file name; the helper writes "first" over what the round before
        // left, so the second round does not find "saved" from the first.
        CDocFrame* frame = Open(SavedTextDoc("held.SMP", u"first"_s), &watch);
        ASSERT_NE(frame, nullptr);
        CurrentEditor(frame)->TypeText(u"saved"_s);
        presenter.answers = {c.answer};
        // This question offers Yes and No but no Cancel, so either answer ends with the frame
        // closed. Yes stores the typed text; No leaves the file with the text it had.
        frame->CloseAfterSaveQuery();
        EXPECT_EQ(presenter.boxes.back().kind, EMessageKind::YesNo);
        ui::ProcessEvents();
        EXPECT_TRUE(watch->gone);
        CTextDoc reread(&m_manager, Path("held.SMP"), accessvalue::kRead);
        EXPECT_EQ(reread.body.text, CStr(c.stored));
    }
}

TEST_F(DocFrame, ReleasingTheDataKeepsTheFrameAndItsChangesWhenTheSaveFails)
{
    test::CFakeMessagePresenter presenter;
    CWatch* watch = nullptr;
    CDocFrame* frame = Open(SavedTextDoc("held.SMP", u"first"_s), &watch);
    ASSERT_NE(frame, nullptr);
    CurrentEditor(frame)->TypeText(u"typed"_s);
    // Here the file goes but its folder stays, unlike the test with the removed stick. The
    // document still believes in its file until the save is tried.
    ASSERT_TRUE(std::filesystem::remove(Path("held.SMP").NativePath())); // gone behind its back
    presenter.answers = {kAnswerYes};
    frame->CloseAfterSaveQuery();
    ui::ProcessEvents();
    // A Yes whose save fails must not close the frame, because the document in it is then the last
    // copy of the typed text.
    EXPECT_FALSE(watch->gone);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(static_cast<CTextDoc*>(frame->GetSubset())->body.text, u"typed"_s);
    ASSERT_EQ(presenter.boxes.size(), 2u); // the question, then why the save failed
    EXPECT_EQ(presenter.boxes.back().kind, EMessageKind::Error);
    EXPECT_NE(presenter.boxes.back().text.Find(u"held.SMP"_s), -1);
}

TEST(ParameterAudit, OneChangedValuePrintsItsGroupPathOnceWithTheLineIndented)
{
    using NMeta::STypeValue;
    // The value is given twice, to fill both text members of the node; a test on the report needs
    // no difference between them.
    auto leaf = [](const char16_t* label, const char16_t* value) {
        STypeValue v{CStr(value), CStr(value)};
        v.label = CStr(label);
        return v;
    };
    STypeValue root;
    root.label = u"Sample"_s;
    STypeValue tube;
    tube.label = u"Sample tube"_s;
    tube.values = {leaf(u"Free space", u"12.5"), leaf(u"Stem", u"9 mm")};
    root.groups = {tube};
    // A full copy: changing a leaf in it leaves root as it was, so the two trees differ in exactly
    // the places the test sets.
    STypeValue changed = root;
    changed.groups[0].values[0] = leaf(u"Free space", u"13.0");

    EXPECT_TRUE(CompareParameterTrees(root, root).IsEmpty());  // a second save writes nothing
    const CStr one = CompareParameterTrees(root, changed);
    EXPECT_EQ(one, u"Sample\n  Sample tube\n    Free space: \"12.5\" changed to \"13.0\"\n"_s);

    // Two changes under one group: the path is printed once.
    changed.groups[0].values[1] = leaf(u"Stem", u"12 mm");
    const CStr two = CompareParameterTrees(root, changed);
    // Searching from the front and from the back meets the same place, so the group's line is
    // printed once although two leaves under it changed.
    EXPECT_EQ(two.Find(u"Sample tube"_s), two.FindLast(u"Sample tube"_s));

    // A member only one tree has is listed with its leaves.
    STypeValue added = root;
    STypeValue rod;
    rod.label = u"Filler rod"_s;
    rod.values = {leaf(u"Volume", u"1.1")};
    // The rod is put among the values of the tube, beside plain leaves, yet has a value of its
    // own. It is reported as one added member followed by its leaf, on the same indent.
    added.groups[0].values.push_back(rod);
    EXPECT_EQ(CompareParameterTrees(root, added),
              u"Sample\n  Sample tube\n    Added: Filler rod\n    Volume: \"1.1\"\n"_s);
    // The first tree is the old state and the second the new one, so swapping the arguments turns
    // "Added" into "Removed" and changes nothing else.
    EXPECT_EQ(CompareParameterTrees(added, root),
              u"Sample\n  Sample tube\n    Removed: Filler rod\n    Volume: \"1.1\"\n"_s);

    // A list that was empty gets its first entry, and loses it again.
    STypeValue empty = root;
    // The entry has neither label nor values, like a list with nothing in it. Since it has no name
    // to print, the report takes the name from its leaf, which is why "Script" appears in both
    // lines.
    empty.groups[0].values.push_back(STypeValue{});
    STypeValue filled = empty;
    filled.groups[0].values.back().values = {leaf(u"Script", u"[1] a (1A2B)")};
    EXPECT_EQ(CompareParameterTrees(empty, filled),
              u"Sample\n  Sample tube\n    Added: Script\n    Script: \"[1] a (1A2B)\"\n"_s);
    EXPECT_EQ(CompareParameterTrees(filled, empty),
              u"Sample\n  Sample tube\n    Removed: Script\n    Script: \"[1] a (1A2B)\"\n"_s);
}

} // namespace
