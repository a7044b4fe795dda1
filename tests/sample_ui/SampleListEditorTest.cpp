// The sample-selection rows of an analysis: generated and browsed files,
// new samples in frames, and the method shared by every port.

#include "EditorFixture.h"
#include "forms/FormTestView.h"

#include "datafiles/CBaseEvtNotify.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CodeRequest.h"
#include "forms/CKVButtonField.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample_ui/CAnalysisSamplesSubEditor.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleMass.h"
#include "sample/CGasAdsSample.h"
#include "sample/CScrSample.h"
#include "sample/CScrSampleInfo.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using test::EditorFixture;

// The list in CRowsList and the form built by Open both take their port count from here, so they
// stay in step. Ports are numbered from 0, which makes 2 the last one a test may use.
constexpr std::uint32_t kListPorts = 3;

// A list whose file dialog is answered by the test. Fill answer before calling OnBrowsePort;
// ChooseFiles hands it over and returns false when it is empty, just as a cancelled dialog would.
class CRowsList : public CAnalysisSamplesData {
public:
    CRowsList() : CAnalysisSamplesData(CGasAdsSample::kTypeCode, kListPorts, 5, 72) {}
    std::vector<CFileSpec> answer;
    // Holds what the latest ChooseFiles call was asked for. It is not reset in between, so read it
    // right after the browse it belongs to.
    bool allowedSeveral = false;

protected:
    bool ChooseFiles(const SSampleFileChoice& choice, std::vector<CFileSpec>& files) override
    {
        allowedSeveral = choice.allowSeveral;
        files = answer;
        return !files.empty();
    }
};

// Binds the rows to the gas-adsorption method kind, which matches the sample type code that
// CRowsList gives its base class.
class CRowsEditor : public CAnalysisSamplesSubEditor {
public:
    using CAnalysisSamplesSubEditor::CAnalysisSamplesSubEditor;

protected:
    std::uint16_t GetMethodKind() const override { return CGasAdsMethod::kTypeCode; }
};

// A frame whose closing the test fires.
class CRowsFrame : public CContainer {
public:
    using CContainer::CContainer;
    // Walks a copy of the observers, because one of them may add or remove observers while it is
    // being told, and that would invalidate a loop over m_observers itself.
    void FireClosing()
    {
        const auto observers = m_observers;
        for (CObserver* o : observers)
            o->OnContainerClosing(this);
    }
    // Saving a document through SaveAs does not reach this frame's observers in these tests; the
    // test calls this afterwards to play the frame's part. The copy is taken for the same reason
    // as in FireClosing.
    void FireSaved()
    {
        const auto observers = m_observers;
        for (CObserver* o : observers)
            o->OnContainerSaved(this);
    }
};

// Frames as the rows see them; new documents are samples of the fixture.
class CRowsFrames : public CAnalysisFrameHost {
public:
    // One frame and its document. The document pointer is only borrowed unless owned holds the
    // same object. A closed frame keeps its entry with closed set, so frame pointers held by a
    // test or the editor stay valid until the host is destroyed.
    struct SFrame {
        std::unique_ptr<CRowsFrame> frame;
        CCoordSubset* document = nullptr;
        std::unique_ptr<CCoordSubset> owned;
        bool closed = false;
    };
    // A deque keeps references to its elements valid when push_back adds another. Close relies on
    // this: it holds an SFrame pointer while observers run, and these may open new frames.
    std::deque<SFrame> frames;
    // Makes the document for NewDocumentOfKind. SetUp fills it in; calling it while empty would
    // throw std::bad_function_call.
    std::function<std::unique_ptr<CCoordSubset>()> makeNew;

    // The document stays the caller's: whoever destroys it must also clear the entry's document
    // pointer. The returned frame lives on the heap, so its address survives moving the entry into
    // the deque.
    CRowsFrame* Add(CCoordSubset* document)
    {
        SFrame f;
        f.frame = std::make_unique<CRowsFrame>(u"Frame"_s);
        f.document = document;
        frames.push_back(std::move(f));
        return frames.back().frame.get();
    }
    // Finds closed frames too, so tests can still reach an entry after its frame has gone. Null
    // means the container is not one of this host's.
    SFrame* Find(CContainer* c)
    {
        for (SFrame& f : frames)
            if (f.frame.get() == c)
                return &f;
        return nullptr;
    }
    // As a frame closes: its document stops editing at once and goes with
    // the frame when the frame owns it.
    void Close(CContainer* c)
    {
        // The container must belong to this host, since the result of Find is used without a
        // check.
        SFrame* f = Find(c);
        // Set before the observers run, so that one of them asking FindContainerByFile for this
        // path no longer gets the frame that is closing.
        f->closed = true;
        if (f->document)
            f->document->SetClosing(true);
        // Observers are told while the document still exists, so they can look at it through
        // GetDocumentOf. An owned document is destroyed only after this returns.
        f->frame->FireClosing();
        // The document pointer goes together with the owned object, otherwise it would dangle in
        // an entry that remains in the deque. A borrowed document is left to its owner and its
        // pointer stays.
        if (f->owned) {
            f->owned.reset();
            f->document = nullptr;
        }
    }
    // Skips closed frames and entries without a document, then compares paths; the first match in
    // opening order wins. It reads each remaining document, so a borrowed one must still be alive
    // or have its pointer cleared.
    CContainer* FindContainerByFile(const CFileSpec& path) override
    {
        for (SFrame& f : frames)
            if (!f.closed && f.document && f.document->GetFileSpec().IsSamePathAs(path))
                return f.frame.get();
        return nullptr;
    }
    CCoordSubset* GetDocumentOf(CContainer* c) override { return Find(c) ? Find(c)->document : nullptr; }
    void SetOwnsDocument(CContainer* c, bool owns) override
    {
        // Owning twice has to do nothing: resetting a unique_ptr to the pointer it already holds
        // would delete the document. Giving ownership up releases without deleting, and the frame
        // goes on showing the document through its plain pointer.
        SFrame* f = Find(c);
        if (owns && !f->owned)
            f->owned.reset(f->document);
        else if (!owns)
            (void)f->owned.release();
    }
    // Nothing is asked here, so the refusing path of a real frame is not exercised; this and
    // CloseAfterSaveQuery both go straight to Close.
    bool CloseIfAllowed(CContainer* c) override
    {
        Close(c);
        return true;
    }
    void CloseAfterSaveQuery(CContainer* c) override { Close(c); }
    void Activate(CContainer*) override {}
    CContainer* OpenFrame(CCoordSubset& document) override { return Add(&document); }
    // The kind is ignored and makeNew decides what is made. The raw pointer is taken before the
    // unique_ptr is moved, and frames.back() is the entry Add has just pushed, so the new frame
    // owns its document from the start.
    CContainer* NewDocumentOfKind(std::uint16_t) override
    {
        std::unique_ptr<CCoordSubset> doc = makeNew();
        CCoordSubset* raw = doc.get();
        CRowsFrame* frame = Add(raw);
        frames.back().owned = std::move(doc);
        return frame;
    }
};

// Sets up the rows with a list, a form and a frame host. A test calls Open before using m_editor,
// since Open creates both the view and the editor.
class SampleListEditorTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterGasAdsSubsetFactories(false);
        SetAnalysisFrameHost(&m_frames);
        m_frames.makeNew = [this] { return std::unique_ptr<CCoordSubset>(NewSample("untitled.SMP").release()); };
        // The method file that tests pass to OnMethodChosen. It is written to disk here, and the
        // local object is gone before a test begins.
        auto method = NewGasAdsMethod(Path("bet.MTH"), accessvalue::kEdit);
        method->GetInfo()->SetSampleText(u"BET"_s);
        ASSERT_TRUE(method->SaveAs(CFileSpec()));
    }
    void TearDown() override
    {
        // The editor was given a plain pointer to the view, so it goes first. The frame host is
        // unset afterwards because m_frames is a member and dies with the fixture, while the
        // registered pointer would remain.
        m_editor.reset();
        m_view.reset();
        SetAnalysisFrameHost(nullptr);
        ClearSubsetFactories();
        EditorFixture::TearDown();
    }
    // Builds the form the editor binds to, with a port's controls at base + port: port 1 gets
    // edits 751 and 801, buttons 551, 601, 651 and 701, and with massFields edits 261, 291, 271
    // and 281. The editor is in method mode when the form has button 806, which is why methodMode
    // only adds that button.
    void Open(bool methodMode, bool massFields = false, bool infoControls = false)
    {
        ui::CTemplateBuilder b(9541, 0, u"Samples"_s);
        if (infoControls)
            for (unsigned id : {1117u, 1043u, 1670u, 1669u})
                b.Add(ui::EControlKind::Static, id, 0, u"?"_s);
        for (unsigned p = 0; p < kListPorts; ++p) {
            b.Add(ui::EControlKind::Edit, 750 + p).Edit(800 + p);
            for (unsigned base : {550u, 600u, 650u, 700u})
                b.Add(ui::EControlKind::PushButton, base + p, 0, u"..."_s, true);
            if (massFields)
                b.Edit(260 + p).Edit(290 + p).Edit(270 + p).Edit(280 + p);
        }
        b.Add(ui::EControlKind::ComboBox, 1169);
        if (methodMode)
            b.Button(806, 0, u"Edit method"_s);
        b.Button(807, 0, u"Clear all"_s);
        m_view = std::make_unique<test::CFormTestView>();
        ASSERT_TRUE(m_view->Open(b.Get()));
        m_editor = std::make_unique<CRowsEditor>(m_view.get(), m_list, massFields, true);
        m_view->InitializeFields();
    }
    // The sample object ends with this function, so what remains is a file on disk that a port can
    // open.
    CFileSpec MakeSampleFile(const char* name)
    {
        auto s = NewSample(name);
        EXPECT_TRUE(s->SaveAs(CFileSpec()));
        return Path(name);
    }

    CRowsFrames m_frames;
    std::shared_ptr<CRowsList> m_list = std::make_shared<CRowsList>();
    std::unique_ptr<test::CFormTestView> m_view;
    std::unique_ptr<CRowsEditor> m_editor;
};

// Port 1 is taken through both kinds of file: generated and cleared, browsed and cleared, then
// browsed again and replaced by a new method choice. Only the generated file may vanish without a
// question.
TEST_F(SampleListEditorTest, WithoutMethodModeGeneratedFilesGoButBrowsedFilesStay)
{
    Open(false);
    EXPECT_FALSE(m_editor->IsMethodMode());
    m_editor->OnMethodChosen(Path("bet.MTH"));
    ASSERT_EQ(m_list->CountSamples(), kListPorts) << "one sample file per port";
    std::vector<CFileSpec> generated;
    for (std::uint32_t p = 0; p < kListPorts; ++p) {
        generated.push_back(m_list->GetPortFile(p));
        EXPECT_TRUE(generated.back().FileExists());
        EXPECT_TRUE(m_editor->GetGenerated(p).IsSamePathAs(generated.back()));
    }
    EXPECT_FALSE(generated[0].IsSamePathAs(generated[1]));
    m_editor->ClearPort(1);
    EXPECT_FALSE(generated[1].FileExists()) << "the generated file goes with its port";

    const CFileSpec own = MakeSampleFile("mine.SMP");
    m_list->answer = {own};
    m_editor->OnBrowsePort(1);
    ASSERT_TRUE(m_list->GetPortFile(1).IsSamePathAs(own));
    m_editor->ClearPort(1);
    EXPECT_TRUE(own.FileExists()) << "a browsed file is never deleted by clearing";

    // Another method asks before a browsed file is deleted; No keeps it.
    OpenLogWithPresenter();
    m_list->answer = {own};
    m_editor->OnBrowsePort(1);
    // Ports 0 and 2 still hold generated files, which are replaced silently. That leaves one
    // question for three ports, and after No port 1 moves on to a generated file while mine.SMP
    // stays on disk.
    m_presenter.answer = kAnswerNo;
    m_presenter.boxes.clear();
    m_editor->OnMethodChosen(Path("bet.MTH"));
    EXPECT_TRUE(own.FileExists());
    ASSERT_EQ(m_presenter.boxes.size(), 1u) << "only the browsed file is asked about";
    EXPECT_GE(m_presenter.boxes[0].text.Find(own.GetFullPath()), 0);
    EXPECT_EQ(m_list->CountSamples(), kListPorts);
    EXPECT_TRUE(m_editor->GetGenerated(1).FileExists()) << "port 1 now holds a generated file";
}

// Browsing for several files is allowed while nothing is pending. After OnNewPort port 0 is locked
// and waits for its sample, so the browse on port 1 asks for a single file.
TEST_F(SampleListEditorTest, ANewSampleInAFrameLimitsBrowsingAndJoinsItsPortWhenSaved)
{
    Open(false);
    m_list->answer = {MakeSampleFile("a.SMP")};
    m_editor->OnBrowsePort(0);
    EXPECT_TRUE(m_list->allowedSeveral);
    m_editor->ClearPort(0);

    m_editor->OnNewPort(0);
    ASSERT_FALSE(m_editor->GetPendingNew(0).IsEmpty());
    EXPECT_TRUE(m_editor->IsPortLocked(0));
    m_list->answer = {Path("a.SMP")};
    m_editor->OnBrowsePort(1);
    EXPECT_FALSE(m_list->allowedSeveral) << "single selection while a new sample is pending";

    // The user saves the new sample under a name (a new frame) and closes it.
    CRowsFrames::SFrame& first = m_frames.frames.back();
    CRowsFrame* oldFrame = first.frame.get();
    ASSERT_NE(dynamic_cast<CSampleBase*>(first.document), nullptr);
    MakeSampleFile("named.SMP");
    auto saved = NewSample("named.SMP", accessvalue::kRead);
    CRowsFrame* newFrame = m_frames.Add(saved.get());
    // The editor learns the new name from this notification alone: it records the file shown by
    // newFrame as the port's saved name. The old frame is then only marked closed, so no closing
    // notification is sent for it here.
    oldFrame->NotifyReplaced(newFrame);
    m_frames.Find(oldFrame)->closed = true;
    EXPECT_TRUE(m_editor->GetSavedAs(0).IsSamePathAs(Path("named.SMP")));
    // The sample must be gone before the port opens the file, and the borrowed pointer is cleared
    // as well because Close would otherwise call SetClosing on a destroyed object.
    saved.reset();
    m_frames.Find(newFrame)->document = nullptr;
    m_frames.Close(newFrame);
    EXPECT_TRUE(m_list->GetPortFile(0).IsSamePathAs(Path("named.SMP")));
    EXPECT_NE(m_list->LockSample(0), nullptr);
    EXPECT_TRUE(m_editor->GetSavedAs(0).IsEmpty());
}

// Saved under a name, the new sample's frame gives way to the saved file's
// frame, which stays open: the old frame's closing waits for it (the port
// cannot read a file another frame edits), and the port takes the file
// once that frame closes, with nothing said in between.
TEST_F(SampleListEditorTest, ANewSampleSavedUnderANameJoinsItsPortWhenTheSavedFilesFrameCloses)
{
    Open(false);
    m_editor->OnNewPort(0);
    ASSERT_FALSE(m_editor->GetPendingNew(0).IsEmpty());
    CRowsFrame* oldFrame = m_frames.frames.back().frame.get();
    MakeSampleFile("named.SMP");
    auto saved = NewSample("named.SMP", accessvalue::kEdit);
    CRowsFrame* newFrame = m_frames.Add(saved.get());
    oldFrame->NotifyReplaced(newFrame);
    ASSERT_TRUE(m_editor->GetSavedAs(0).IsSamePathAs(Path("named.SMP")));

    // The log queue may already hold entries from earlier steps, so the test compares its size
    // with this starting point instead of expecting it to be empty.
    const std::size_t said = CLogger::Instance().GetQueue().size();
    m_frames.Close(oldFrame);
    EXPECT_EQ(CLogger::Instance().GetQueue().size(), said) << "a message came while the saved file's frame was open";
    EXPECT_EQ(m_list->LockSample(0), nullptr);

    // The order differs from the previous test: the saved sample is still alive when its frame
    // closes, and SetClosing has marked it before the editor is told. The port has to get its file
    // under these conditions too.
    m_frames.Close(newFrame);
    saved.reset();
    m_frames.Find(newFrame)->document = nullptr;
    EXPECT_TRUE(m_list->GetPortFile(0).IsSamePathAs(Path("named.SMP")));
    EXPECT_NE(m_list->LockSample(0), nullptr);
    EXPECT_TRUE(m_editor->GetSavedAs(0).IsEmpty());
    EXPECT_EQ(CLogger::Instance().GetQueue().size(), said);
}

// A port's sample opened by Edit, its mass typed in its frame and saved:
// the row's greyed mass fields read the saved masses while the frame stays
// open (they kept the defaults, 1 g and 2 g, though the run used the saved
// mass).
TEST_F(SampleListEditorTest, APortRowShowsTheMassItsOpenFrameSaved)
{
    Open(false, true);
    m_list->answer = {MakeSampleFile("a.SMP")};
    m_editor->OnBrowsePort(0);
    m_editor->OnEditPort(0);
    CRowsFrames::SFrame& opened = m_frames.frames.back();
    // Confirms that the newest frame really shows the port's file before its document is changed;
    // otherwise the test would edit some other sample.
    ASSERT_EQ(m_frames.FindContainerByFile(m_list->GetPortFile(0)), opened.frame.get()) << "Edit opened no frame";
    auto* sample = dynamic_cast<CGasAdsSample*>(opened.document);
    ASSERT_NE(sample, nullptr);
    CSampleMass& mass = sample->GetInfo()->GetSampleMass();
    ASSERT_TRUE(mass.EnterTareMass(1.25));
    ASSERT_TRUE(mass.EnterSampleMass(0.5));
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    opened.frame->FireSaved();
    // The expected values are read from the sample after both masses are entered, so the gross
    // mass is whatever the sample worked out, not a number repeated here. The comparison goes
    // through the displayed text, hence the tolerance of 1e-4 for rounding.
    const struct {
        unsigned control;
        double grams;
    } kShown[] = {{CAnalysisSamplesSubEditor::kSampleMassBase, mass.SampleMass},
                  {CAnalysisSamplesSubEditor::kTareBase, mass.TareMass},
                  {CAnalysisSamplesSubEditor::kGrossBase, mass.GrossMass}};
    EXPECT_DOUBLE_EQ(mass.SampleMass, 0.5);
    for (const auto& field : kShown) {
        ui::IControl* c = m_view->GetWnd()->FindControl(field.control);
        ASSERT_NE(c, nullptr) << field.control;
        EXPECT_NEAR(std::stod(c->GetText().ToUtf8()), field.grams, 1e-4) << "control " << field.control;
    }
}

// The ports share one method file, so an open frame on it locks all three rows and Clear all until
// it closes. Clearing the ports one by one then shows that the file lasts as long as a sample uses
// it.
TEST_F(SampleListEditorTest, MethodModeLocksRowsWhileTheMethodIsEditedAndEndsWithTheLastSample)
{
    Open(true);
    ASSERT_TRUE(m_editor->IsMethodMode());
    EXPECT_FALSE(m_editor->GetEditMethodButton()->IsEnabled()) << "no method file yet";
    m_editor->OnMethodChosen(Path("bet.MTH"));
    const CFileSpec method = m_list->GetMethodFile();
    ASSERT_TRUE(method.FileExists());
    EXPECT_TRUE(m_editor->GetEditMethodButton()->IsEnabled());
    EXPECT_TRUE(m_editor->GetClearAllButton()->IsEnabled());

    m_editor->OnEditMethod();
    CContainer* methodFrame = m_frames.FindContainerByFile(method);
    ASSERT_NE(methodFrame, nullptr);
    EXPECT_FALSE(m_editor->GetClearAllButton()->IsEnabled());
    for (std::uint32_t p = 0; p < kListPorts; ++p)
        EXPECT_TRUE(m_editor->IsPortLocked(p)) << p;
    m_frames.Close(methodFrame);
    EXPECT_TRUE(m_editor->GetClearAllButton()->IsEnabled());
    for (std::uint32_t p = 0; p < kListPorts; ++p)
        EXPECT_FALSE(m_editor->IsPortLocked(p)) << p;

    for (std::uint32_t p = 0; p < kListPorts; ++p)
        m_editor->ClearPort(p);
    EXPECT_FALSE(method.FileExists()) << "the last sample takes the method with it";
    EXPECT_EQ(m_editor->GetMethodText(), CStr(CAnalysisSamplesSubEditor::kNoMethodText));
    EXPECT_FALSE(m_editor->GetEditMethodButton()->IsEnabled());
    EXPECT_FALSE(m_editor->GetClearAllButton()->IsEnabled());
}

// Another holder of a sample file: it asks for the file's state and keeps
// what it is told.
class CStateWatcher : public CBaseKVI {
public:
    using CBaseKVI::CBaseKVI;
    // Takes the watcher off the hub before it is destroyed, so that the hub is not left with a
    // pointer to it.
    ~CStateWatcher() override { GetHub()->Unregister(this); }
    std::vector<std::uint16_t> told;
    // Keeps only the codes of status changes, in the order they arrive; other requests are
    // ignored.
    void OnHubNotify(const SHubKey&, const CBaseRequest& n) override
    {
        if (const auto* code = dynamic_cast<const CodeRequest*>(&n); code && n.GetClass() == CodeRequest::kStatusChanged)
            told.push_back(code->GetCode());
    }
    // The state answered to a status query, or -1 when nobody answered.
    int Ask(const SHubKey& key)
    {
        // The query starts with code 0 and the one who answers writes the state into the same
        // object, so it is read after the call, and only when the hub returns 1.
        CodeRequest query(0, CodeRequest::kStatusQuery);
        return GetHub()->NotifyIfRegistered(this, key, query) == 1 ? query.GetCode() : -1;
    }
};

TEST_F(SampleListEditorTest, InMethodModeThePortsFileIsHeldForTheListThroughTheHub)
{
    Open(true);
    m_editor->OnMethodChosen(Path("bet.MTH"));
    const CFileSpec port1 = m_list->GetPortFile(1);
    // The same number and path as in the registration below; with a different key the watcher
    // would ask about one file and be registered for another.
    const SHubKey key(0, port1.GetFullPath());
    CStateWatcher other(&m_manager);
    ASSERT_FALSE(m_manager.Register(&other, 0, port1.GetFullPath(), 1).IsNull());
    // The answer 8 comes from the sample itself and is not added to told, as the check after
    // OnEditPort shows: the list then holds a single 2.
    EXPECT_EQ(other.Ask(key), 8) << "before the port is edited the sample answers its own status";

    m_editor->OnEditPort(1);
    EXPECT_EQ(other.told, std::vector<std::uint16_t>{2}) << "the holders learn that the list holds the file";
    // From here the editor answers for the file. Its answer also arrives as a status change, so
    // told grows from one entry to two, and the last Ask, which nobody answers, leaves it at two.
    EXPECT_EQ(other.Ask(key), 2);
    EXPECT_EQ(other.told.size(), 2u) << "each answer is also told to the other holders";

    // Not a port file, or not a status query: not the editor's concern.
    CodeRequest query(0, CodeRequest::kStatusQuery);
    // The 2 returned here means the request was not handled; it is unrelated to the state code 2
    // above. The first request has the right class but a foreign path, the second the right path
    // but the wrong class.
    EXPECT_EQ(m_editor->OnHubRequest(SHubKey(0, Path("elsewhere.SMP").GetFullPath()), query), 2);
    CodeRequest change(0, CodeRequest::kStatusChange);
    EXPECT_EQ(m_editor->OnHubRequest(key, change), 2);

    m_frames.Close(m_frames.FindContainerByFile(port1));
    m_editor->ClearPort(1);
    EXPECT_EQ(other.Ask(key), -1) << "a cleared port lets the file go";
    EXPECT_EQ(other.told.size(), 2u);
}

// Open fills the four information controls with a question mark, so a control the editor never
// touched can be told from one it set to an empty text.
TEST_F(SampleListEditorTest, TheInformationControlsShowTheLastSampleTakenIn)
{
    {
        auto s = NewSample("lot.SMP");
        s->GetInfo()->SetDescription(2, u"Lot 7"_s);
        ASSERT_TRUE(s->SaveAs(CFileSpec()));
    }
    Open(false, false, true);
    ui::IWindow* w = m_view->GetWnd();
    EXPECT_EQ(Control(w, 1043)->GetText(), u"?"_s) << "nothing shown before a sample is taken in";
    m_list->answer = {Path("lot.SMP")};
    m_editor->OnBrowsePort(0);
    EXPECT_EQ(Control(w, 1043)->GetText(), u"Lot 7"_s);
    EXPECT_EQ(Control(w, 1670)->GetText(), u"0"_s);
    EXPECT_EQ(Control(w, 1669)->GetText(), u" "_s) << "a gas-adsorption sample needs no confirmation";
    EXPECT_EQ(Control(w, 1117)->GetText(), CStr());

    // A script-test sample keeps what the page shows besides description 2.
    auto test = CreateScrSample(0, &m_manager, Path("check.SVT"), accessvalue::kEdit);
    ASSERT_NE(test, nullptr);
    test->GetInfo()->SetDescription(2, u"Service"_s);
    test->GetInfo()->SetComment(u"Close the valve first."_s);
    ASSERT_TRUE(test->GetInfo()->SetOptionCount(12));
    test->GetInfo()->SetOptionFlag(true);
    m_editor->ShowSampleInfo(*test);
    EXPECT_EQ(Control(w, 1043)->GetText(), u"Service"_s);
    EXPECT_EQ(Control(w, 1117)->GetText(), u"Close the valve first."_s);
    EXPECT_EQ(Control(w, 1670)->GetText(), u"12"_s);
    EXPECT_EQ(Control(w, 1669)->GetText(), CStr(2168));
}

} // namespace

// The first sample browsed in method mode gives the list its method. Its
// file may be held open by another holder (on the analysis page: the
// analysis itself): the sample stays on its own file all the same, no
// message shows, and the method file holds a method nobody edits.
TEST_F(SampleListEditorTest, TheFirstBrowsedSampleGivesItsMethodAndStaysOnItsOwnFileWhileOthersHoldIt)
{
    OpenLogWithPresenter();
    {
        auto s = NewSample("held.SMP");
        s->GetInfo()->SetSampleText(u"Micropore"_s);
        ASSERT_TRUE(s->SaveAs(CFileSpec()));
    }
    // Another reader that opens a sample's file when the sample reports a
    // save (as a list of files refreshing its entry does) and keeps it.
    struct SReader : CBaseEvtNotify<CSampleBase> {
        // Left null in the first pass, which turns the reader off; the same loop body then serves
        // both cases.
        CFileManager* manager = nullptr;
        CSubsetFile* held = nullptr;
        void OnEvent(const CFileSpec& documentPath, const CFileSpec&) override
        {
            // The held check limits the reader to one open file, so the single ReleaseFile at the
            // end of the pass gives back all it took.
            if (manager && !held && documentPath.FileExists())
                held = manager->OpenFile(nullptr, documentPath, accessvalue::kQuickLook, false,
                                         CFileManager::kOpenReadOnly);
        }
    };
    for (const bool heldByAnother : {false, true}) {
        SCOPED_TRACE(heldByAnother ? "read by another after the first save" : "held by the sample alone");
        m_presenter.boxes.clear();
        // The old editor must go before Open replaces the view, because it still points to that
        // view. The fresh list makes the sample browsed next the first one again, so it is the one
        // that supplies the method.
        m_editor.reset();
        m_list = std::make_shared<CRowsList>();
        Open(true);
        SReader reader;
        reader.manager = heldByAnother ? &m_manager : nullptr;
        m_list->answer = {Path("held.SMP")};
        m_editor->OnBrowsePort(1);
        const auto sample = m_list->LockSample(1);
        ASSERT_NE(sample, nullptr) << (m_presenter.boxes.empty() ? "" : m_presenter.boxes.front().text.ToUtf8());
        EXPECT_TRUE(sample->GetFileSpec().IsSamePathAs(Path("held.SMP")))
            << sample->GetFileSpec().GetFullPath().ToUtf8();
        EXPECT_TRUE(m_list->GetPortFile(1).IsSamePathAs(Path("held.SMP")));
        // The streamed text is evaluated only when the expectation fails, that is, when there is a
        // box, so front() is not reached on an empty vector. The message for the missing sample
        // above has no such guarantee and checks first.
        EXPECT_TRUE(m_presenter.boxes.empty()) << m_presenter.boxes.front().text.ToUtf8();
        const CFileSpec method = m_list->GetMethodFile();
        EXPECT_TRUE(method.FileExists());
        EXPECT_EQ(m_manager.FindOpenFile(method), nullptr) << "no port's sample lives on the method file";
        EXPECT_EQ(m_editor->GetMethodText(), u"Micropore"_s);
        EXPECT_TRUE(m_editor->GetEditMethodButton()->IsEnabled());
        // The port's own file keeps taking its saves.
        sample->SetDescription(u"Saved in place"_s);
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        // The reader does not release its file by itself, so the test does it before the port is
        // cleared and before the next pass opens held.SMP again.
        if (reader.held)
            m_manager.ReleaseFile(nullptr, reader.held);
        m_editor->ClearPort(1);
        EXPECT_FALSE(method.FileExists()) << "the last sample takes the method with it";
    }
}

// Once the ports share a method, a browsed sample made with another one is
// asked about: No leaves its port empty and its file alone, Yes gives it the
// ports' method.
TEST_F(SampleListEditorTest, ABrowsedSampleOfAnotherMethodIsAskedAbout)
{
    OpenLogWithPresenter();
    for (const auto& [name, method] : {std::pair{"micro.SMP", u"Micropore"}, std::pair{"meso.SMP", u"Mesopore"}}) {
        auto s = NewSample(name);
        s->GetInfo()->SetSampleText(CStr(method));
        ASSERT_TRUE(s->SaveAs(CFileSpec()));
    }
    Open(true);
    m_list->answer = {Path("micro.SMP")};
    // The first browsed sample sets the shared method without a question, which makes Micropore
    // the method that meso.SMP is compared with below.
    m_editor->OnBrowsePort(1);
    ASSERT_EQ(m_editor->GetMethodText(), u"Micropore"_s);
    ASSERT_TRUE(m_presenter.boxes.empty());

    struct SCase {
        int answer;
        bool taken;
    };
    // No comes first on purpose: it leaves port 0 empty, so the Yes pass starts from the same
    // state and browses the same file again.
    for (const SCase c : {SCase{kAnswerNo, false}, SCase{kAnswerYes, true}}) {
        SCOPED_TRACE(c.taken ? "yes" : "no");
        m_presenter.answer = c.answer;
        m_presenter.boxes.clear();
        m_list->answer = {Path("meso.SMP")};
        m_editor->OnBrowsePort(0);
        ASSERT_EQ(m_presenter.boxes.size(), 1u);
        EXPECT_GE(m_presenter.boxes[0].text.Find(u"Micropore"_s), 0);
        EXPECT_GE(m_presenter.boxes[0].text.Find(u"Mesopore"_s), 0);
        const auto sample = m_list->LockSample(0);
        EXPECT_EQ(sample != nullptr, c.taken);
        if (sample)
            EXPECT_EQ(sample->GetSampleInfoConst()->GetSampleText(), u"Micropore"_s);
        EXPECT_TRUE(Path("meso.SMP").FileExists()) << "a browsed file is the user's own";
        EXPECT_EQ(m_editor->GetMethodText(), u"Micropore"_s) << "the ports' method stays";
    }
    // A new sample made for a port takes the shared method by the same name.
    m_editor->OnNewPort(2);
    ASSERT_FALSE(m_frames.frames.empty());
    auto* made = dynamic_cast<CSampleBase*>(m_frames.frames.back().document);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSampleInfoConst()->GetSampleText(), u"Micropore"_s);
}

// A mass typed and not yet taken (the focus never left the field) is judged
// when the row is committed: a mass of 0 refuses and marks the field, for
// one port (Edit) as for all (Start).
TEST_F(SampleListEditorTest, AMassTypedAndNotLeftIsJudgedBeforeTheRowIsCommitted)
{
    {
        auto s = NewSample("weighed.SMP");
        ASSERT_TRUE(s->SaveAs(CFileSpec()));
    }
    Open(false, true);
    ui::IWindow* w = m_view->GetWnd();
    m_list->answer = {Path("weighed.SMP")};
    m_editor->OnBrowsePort(0);
    ASSERT_NE(m_list->LockSample(0), nullptr);
    const struct {
        const char16_t* typed;
        bool accepted;
    } cases[] = {{u"0", false}, {u"0.0000", false}, {u"0.2500", true}};
    // The two refused texts come before the accepted one, so the last pass also shows that the
    // error mark is cleared again once the mass is valid.
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.typed).ToUtf8());
        ui::IControl* field = Control(w, 260);
        // The field gets the focus and never loses it, so the typed text has not been taken in
        // when CheckMassFields runs; the check itself has to fetch it.
        field->SendFocus(true);
        field->ReplaceTextAsUser(CStr(c.typed));
        EXPECT_EQ(m_editor->CheckMassFields(), c.accepted);
        EXPECT_EQ(m_editor->HasMassError(), !c.accepted) << "the field is marked";
        EXPECT_EQ(m_editor->CommitPortChecked(0), c.accepted);
    }
    // Read from the port's sample instead of the field: the text 0.2500 was committed as 0.25.
    auto* info = dynamic_cast<CSampleInformation*>(m_list->LockSample(0)->GetSampleInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_DOUBLE_EQ(info->GetSampleMass().SampleMass, 0.25);
}

TEST_F(SampleListEditorTest, MassFieldsShowEditAndGuardThePortsSampleMass)
{
    {
        auto s = NewSample("weighed.SMP");
        // The mass is written directly to the member, so SyncGross has to follow before the sample
        // is saved.
        s->GetInfo()->GetSampleMass().SampleMass = 0.5;
        s->GetInfo()->GetSampleMass().SyncGross();
        ASSERT_TRUE(s->SaveAs(CFileSpec()));
    }
    Open(false, true);
    ui::IWindow* w = m_view->GetWnd();
    // Controls 260 and 261 are the sample mass of ports 0 and 1; 270, 280 and 290 are the other
    // mass fields of port 0.
    for (unsigned id : {260u, 261u, 270u, 280u, 290u})
        EXPECT_FALSE(Enabled(w, id)) << id << ": no sample, no mass";

    m_list->answer = {Path("weighed.SMP")};
    m_editor->OnBrowsePort(0);
    ASSERT_NE(m_list->LockSample(0), nullptr);
    EXPECT_DOUBLE_EQ(m_editor->GetPortMass(0).SampleMass, 0.5);
    EXPECT_GE(Control(w, 260)->GetText().Find(u"0.5"_s), 0) << "the port shows its sample's mass";
    EXPECT_TRUE(Enabled(w, 260));
    EXPECT_FALSE(Enabled(w, 261)) << "port 1 still has no sample";

    // Reads the mass from the sample and not from the field, which is what tells typing from
    // committing. Port 0 must hold a sample when it is called; -1.0 stands for information of
    // another type and matches none of the expected masses.
    auto massOfPort0 = [this] {
        auto* info = dynamic_cast<CSampleInformation*>(m_list->LockSample(0)->GetSampleInfo());
        return info ? info->GetSampleMass().SampleMass : -1.0;
    };
    TypeInto(w, 260, u"0.75");
    EXPECT_DOUBLE_EQ(massOfPort0(), 0.5) << "typing alone leaves the sample alone";
    m_editor->CommitPort(0);
    EXPECT_DOUBLE_EQ(massOfPort0(), 0.75) << "commit writes the edited mass back";

    // The refused 0 must not reach the sample, which keeps the 0.75 of the previous commit.
    TypeInto(w, 260, u"0");
    EXPECT_FALSE(m_editor->CommitPortChecked(0)) << "a mass error stops the commit";
    EXPECT_DOUBLE_EQ(massOfPort0(), 0.75);

    m_editor->ClearPort(0);
    EXPECT_FALSE(Enabled(w, 260));
    EXPECT_DOUBLE_EQ(m_editor->GetPortMass(0).SampleMass, CSampleMass::kDefaultMass) << "reset without a sample";
}
