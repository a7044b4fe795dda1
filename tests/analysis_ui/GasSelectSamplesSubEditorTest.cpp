// The sample rows of the analysis page on a form built from the page's own
// template, over the simulated unit: the rows of a standard analysis act on
// the chosen port only and through the wizard (busy mark, file, Po), and a
// new sample made in a frame joins its port at its first save while the
// frame keeps the file, until the frame closes and the port reads it.

#include "support/QtTestApp.h"
#include "analysis/AnalysisTestSupport.h"
#include "forms/FormTestView.h"

#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CGasSelectSamplesSubEditor.h"
#include "datafiles/CCoordSubset.h"
#include "forms/CContainer.h"
#include "forms/CKVField.h"
#include "forms/CKVViewFrame.h"
#include "foundation/CFormat.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "sample/NewSampleIDControl.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using analysistest::AnalysisFixture;
using analysistest::kTargets;

// A frame whose save and close the test fires.
class CTestFrame : public CContainer {
public:
    using CContainer::CContainer;
    void FireSaved()
    {
        const auto observers = m_observers;
        for (CObserver* o : observers)
            o->OnContainerSaved(this);
    }
    void FireClosing()
    {
        const auto observers = m_observers;
        for (CObserver* o : observers)
            o->OnContainerClosing(this);
    }
};

// The document frames as the main frame keeps them: a closing frame is
// gone from the list (and its document unknown) before it tells its
// observers, its document stops editing, and it deletes the document.
class CTestFrames : public CAnalysisFrameHost {
public:
    struct SFrame {
        std::unique_ptr<CTestFrame> frame;
        std::unique_ptr<CCoordSubset> document;
        bool open = true;
    };
    std::deque<SFrame> frames;
    CFileSpec newPath;
    bool cancelSaveQuestion = false;

    SFrame* Find(CContainer* c)
    {
        for (SFrame& f : frames)
            if (f.frame.get() == c && f.open)
                return &f;
        return nullptr;
    }
    void Close(CContainer* c)
    {
        SFrame* f = Find(c);
        ASSERT_NE(f, nullptr);
        f->open = false;
        // Its document stops editing at once (the file may be read again).
        if (f->document)
            f->document->SetClosing(true);
        f->frame->FireClosing();
        f->document.reset();
    }
    CContainer* FindContainerByFile(const CFileSpec& path) override
    {
        for (SFrame& f : frames)
            if (f.open && f.document && f.document->GetFileSpec().IsSamePathAs(path))
                return f.frame.get();
        return nullptr;
    }
    CCoordSubset* GetDocumentOf(CContainer* c) override { return Find(c) ? Find(c)->document.get() : nullptr; }
    void SetOwnsDocument(CContainer*, bool) override {}
    bool CloseIfAllowed(CContainer* c) override
    {
        // The user's answer to the frame's save question: Cancel keeps it.
        if (cancelSaveQuestion)
            return false;
        Close(c);
        return true;
    }
    void CloseAfterSaveQuery(CContainer* c) override { Close(c); }
    void Activate(CContainer*) override {}
    CContainer* OpenFrame(CCoordSubset& document) override
    {
        frames.push_back({std::make_unique<CTestFrame>(u"Frame"_s), std::unique_ptr<CCoordSubset>(&document)});
        return frames.back().frame.get();
    }
    CContainer* NewDocumentOfKind(std::uint16_t kind) override
    {
        std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(kind, newPath, accessvalue::kEdit, 0);
        if (!document)
            return nullptr;
        frames.push_back({std::make_unique<CTestFrame>(u"New"_s), std::move(document)});
        return frames.back().frame.get();
    }
};

class GasSelectSamplesSubEditorTest : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        test::EnsureQtApp();
        SetAnalysisFrameHost(&m_frames);
        CAnalysisPageView::RegisterTemplates();
    }
    void TearDown() override
    {
        m_editor = nullptr;
        m_view.reset();
        m_wizard.reset();
        SetSampleFileChooser({});
        SetAnalysisFrameHost(nullptr);
        AnalysisFixture::TearDown();
    }
    void Open(int kind)
    {
        m_wizard = std::make_unique<CAnalysisWizard>(kind, 5, instrument.get(), nullptr);
        m_wizard->Start();
        const ui::SDialogTemplate* t = ui::FindDialogTemplate(kind == 0 ? CAnalysisPageView::kTemplateSingle
                                                                        : CAnalysisPageView::kTemplateMulti);
        ASSERT_NE(t, nullptr);
        m_view = std::make_unique<test::CFormTestView>();
        ASSERT_TRUE(m_view->Open(*t));
        // Owned by the form, as on the page.
        m_editor = new CGasSelectSamplesSubEditor(m_view.get(), *m_wizard);
        m_view->InitializeFields();
    }
    bool Enabled(unsigned id) const
    {
        ui::IControl* c = m_view->GetWnd()->FindControl(id);
        return c && c->IsEnabled();
    }
    CStr Text(unsigned id) const
    {
        ui::IControl* c = m_view->GetWnd()->FindControl(id);
        return c ? c->GetText() : CStr();
    }

    CTestFrames m_frames;
    std::unique_ptr<CAnalysisWizard> m_wizard;
    std::unique_ptr<test::CFormTestView> m_view;
    CGasSelectSamplesSubEditor* m_editor = nullptr;
};

TEST_F(GasSelectSamplesSubEditorTest, AStandardAnalysisOffersTheChosenPortsRowAndItsButtonsGoThroughTheWizard)
{
    Open(0);
    const auto samples = m_wizard->GetSamplesData();
    EXPECT_EQ(m_wizard->GetChosenPort(), 0);
    EXPECT_TRUE(Enabled(CAnalysisPageView::kNewBase + 0) && Enabled(CAnalysisPageView::kBrowseBase + 0));
    EXPECT_FALSE(Enabled(CAnalysisPageView::kEditBase + 0) || Enabled(CAnalysisPageView::kClearBase + 0))
        << "nothing to edit or clear yet";
    for (unsigned base : {CAnalysisPageView::kNewBase, CAnalysisPageView::kBrowseBase})
        EXPECT_FALSE(Enabled(base + 1)) << "another port's row, button " << base + 1;

    ASSERT_TRUE(m_wizard->ChoosePort(2));
    m_editor->Refresh();
    EXPECT_TRUE(Enabled(CAnalysisPageView::kBrowseBase + 2));
    EXPECT_FALSE(Enabled(CAnalysisPageView::kBrowseBase + 0)) << "the row of the port left";

    // Browse: the chosen file on the chosen port, busy and announced, with
    // its Po on the page.
    const CFileSpec path = MakeSample("ROWS.SMP", kTargets);
    SetSampleFileChooser([&](const SSampleFileChoice&, std::vector<CFileSpec>& files) {
        files = {path};
        return true;
    });
    m_wizard->PoValue().SetValue(700.0);
    m_editor->OnBrowsePort(2);
    EXPECT_TRUE(samples->GetPortFile(2).IsSamePathAs(path));
    EXPECT_TRUE(samples->HasSample(2));
    EXPECT_TRUE(config->IsPortInUse(2)) << "the wizard marked the port busy";
    EXPECT_DOUBLE_EQ(m_wizard->GetPo(), 760.0) << "the sample's Po came to the page";
    EXPECT_GE(Text(CAnalysisPageView::kFileBase + 2).Find(u"ROWS.SMP"_s), 0);
    EXPECT_TRUE(Enabled(CAnalysisPageView::kEditBase + 2) && Enabled(CAnalysisPageView::kClearBase + 2) &&
                Enabled(CAnalysisPageView::kDescriptionBase + 2));

    // A description typed on the row goes into the port's sample on commit.
    m_view->GetWnd()->FindControl(CAnalysisPageView::kDescriptionBase + 2)->ReplaceTextAsUser(u"Typed on the row"_s);
    m_editor->Commit();
    EXPECT_EQ(samples->GetGasSample(2)->GetInfo()->GetDescription(), u"Typed on the row"_s);

    m_editor->ClearPort(2);
    EXPECT_TRUE(samples->GetPortFile(2).GetFullPath().IsEmpty()) << "the wizard forgot the file";
    EXPECT_FALSE(config->IsPortInUse(2)) << "and the busy mark";
    EXPECT_TRUE(path.FileExists()) << "a browsed file stays on disk";

    // Off the selection page no row acts.
    m_editor->OnBrowsePort(2);
    ASSERT_TRUE(samples->HasSample(2));
    m_wizard->OnButton1();
    ASSERT_EQ(m_wizard->GetStateId(), CAnalysisWizard::kStateRunning);
    m_editor->Refresh();
    for (unsigned base : {CAnalysisPageView::kNewBase, CAnalysisPageView::kBrowseBase, CAnalysisPageView::kEditBase,
                          CAnalysisPageView::kClearBase})
        EXPECT_FALSE(Enabled(base + 2)) << "button " << base + 2 << " while the analysis runs";
    m_editor->ClearPort(2);
    EXPECT_TRUE(samples->HasSample(2)) << "Clear does nothing while the port runs";
}

TEST_F(GasSelectSamplesSubEditorTest, ANewSampleJoinsItsPortAtItsFirstSaveAndThePortReadsItWhenTheFrameCloses)
{
    Open(1);
    const auto samples = m_wizard->GetSamplesData();
    m_frames.newPath = Path("NEWROW.SMP");
    m_editor->OnNewPort(1);
    ASSERT_EQ(m_frames.frames.size(), 1u);
    CTestFrame* frame = m_frames.frames.back().frame.get();
    EXPECT_TRUE(m_editor->IsPortLocked(1));
    EXPECT_FALSE(m_wizard->CanGoNext()) << "nothing saved yet";

    auto* made = dynamic_cast<CGasAdsSample*>(m_frames.frames.back().document.get());
    ASSERT_NE(made, nullptr);
    made->GetInfo()->SetDescription(u"Made in its frame"_s);
    made->GetInfo()->GetSampleMass().SampleMass = 1.0;
    ASSERT_TRUE(made->SaveAs(CFileSpec()));
    frame->FireSaved();
    EXPECT_TRUE(samples->GetPortFile(1).IsSamePathAs(Path("NEWROW.SMP")));
    EXPECT_TRUE(m_editor->GetPendingNew(1).IsEmpty());
    EXPECT_FALSE(samples->HasSample(1)) << "the frame keeps the file: one document, one owner";
    EXPECT_TRUE(m_wizard->CanGoNext()) << "Start closes the frame and reads the file";
    EXPECT_TRUE(m_editor->IsPortLocked(1));
    EXPECT_EQ(Text(CAnalysisPageView::kDescriptionBase + 1), u"Made in its frame"_s);
    ui::ProcessEvents();
    m_view->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/analysis_rows_all_ports.png");

    // The user closes the frame: the main frame has already let it go.
    m_frames.Close(frame);
    ASSERT_TRUE(samples->HasSample(1)) << "the port reads the file once the frame closed";
    EXPECT_FALSE(m_editor->IsPortLocked(1));
    EXPECT_EQ(samples->GetGasSample(1)->GetInfo()->GetDescription(), u"Made in its frame"_s);

    // Edit opens the file in a frame of its own; the port lets its sample
    // go meanwhile, and Start is still offered.
    m_editor->OnEditPort(1);
    ASSERT_EQ(m_frames.frames.size(), 2u);
    EXPECT_NE(m_frames.FindContainerByFile(Path("NEWROW.SMP")), nullptr);
    EXPECT_FALSE(samples->HasSample(1));
    EXPECT_TRUE(m_wizard->CanGoNext());
    EXPECT_TRUE(samples->CommitOpenEditors());
    EXPECT_EQ(m_frames.FindContainerByFile(Path("NEWROW.SMP")), nullptr);
    EXPECT_TRUE(samples->HasSample(1));
}

// Start while a frame holds a port's file: the frame asks whether to save
// its changes; Cancel there keeps the page on the selection with the frame
// open, and nothing starts.
TEST_F(GasSelectSamplesSubEditorTest, CancelToTheSaveQuestionOfAPortsFrameKeepsTheSelection)
{
    Open(0);
    const CFileSpec path = MakeSample("HELD.SMP", kTargets);
    SetSampleFileChooser([&](const SSampleFileChoice&, std::vector<CFileSpec>& files) {
        files = {path};
        return true;
    });
    m_editor->OnBrowsePort(0);
    ASSERT_TRUE(m_wizard->GetSamplesData()->HasSample(0));
    // The same file opened in a frame of its own (File > Open).
    std::unique_ptr<CCoordSubset> shown = CreateDocumentForKind(m_wizard->GetSamplesData()->GetKind(), path,
                                                                accessvalue::kRead, 0);
    ASSERT_NE(shown, nullptr);
    m_frames.OpenFrame(*shown.release());
    ASSERT_NE(m_frames.FindContainerByFile(path), nullptr);
    m_frames.cancelSaveQuestion = true;
    m_wizard->OnButton1();
    EXPECT_EQ(m_wizard->GetStateId(), CAnalysisWizard::kStateSelect) << "the run started";
    EXPECT_NE(m_frames.FindContainerByFile(path), nullptr) << "the frame closed";

    // Answered otherwise, the frame closes and the run starts.
    m_frames.cancelSaveQuestion = false;
    m_wizard->OnButton1();
    EXPECT_EQ(m_wizard->GetStateId(), CAnalysisWizard::kStateRunning);
    EXPECT_EQ(m_frames.FindContainerByFile(path), nullptr);
}

// A method chosen under the ports of an analysis of all ports makes a
// sample file for every port. A method that keeps its own sequence and
// folder names them as it names every sample made from it: its file-name
// template with its identifier, in its folder (made when missing); a name
// already given gets the port's suffix. A method without them leaves the
// names to the default sample's generator, outside the method's folder.
TEST_F(GasSelectSamplesSubEditorTest, AMethodWithItsOwnSequenceNamesThePortsFilesInItsFolder)
{
    const std::string own = (std::filesystem::path(Path("x").GetFullPath().ToUtf8()).parent_path() / "own").string();
    const auto makeMethod = [&](const char* name, bool ownSequence) {
        auto method = NewSample("METHOD.SMP");
        NewSampleIDControl* ids = method->GetIdGenerator();
        ASSERT_NE(ids, nullptr);
        ids->SetOwnFolder(ownSequence);
        ids->SetOwnSequence(ownSequence);
        ids->SetFolder(CStr::FromUtf8(own));
        ids->SetSequencePattern(u"M~~"_s);
        ids->SetFileNameTemplate(u"run $"_s);
        ids->SetCounter(4);
        ASSERT_TRUE(method->SaveAs(Path(name)));
    };
    makeMethod("own.MTH", true);
    makeMethod("plain.MTH", false);
    Open(1);
    const auto samples = m_wizard->GetSamplesData();
    m_editor->OnMethodChosen(Path("own.MTH"));
    ASSERT_TRUE(samples->HasSample(0) && samples->HasSample(1));
    EXPECT_EQ(samples->GetPortFile(0).GetFileName(), u"run M04.SMP"_s);
    EXPECT_EQ(samples->GetPortFile(1).GetFileName(), u"run M04-2-1.SMP"_s) << "the second port's own name";
    for (std::uint32_t p : {0u, 1u}) {
        EXPECT_EQ(std::filesystem::path(samples->GetPortFile(p).GetFullPath().ToUtf8()).parent_path().string(), own)
            << "port " << p + 1;
        EXPECT_TRUE(samples->GetPortFile(p).FileExists()) << "port " << p + 1;
    }

    m_editor->OnMethodChosen(Path("plain.MTH"));
    ASSERT_TRUE(samples->HasSample(0));
    EXPECT_NE(std::filesystem::path(samples->GetPortFile(0).GetFullPath().ToUtf8()).parent_path().string(), own);
    EXPECT_EQ(samples->GetPortFile(0).GetFileName().Find(u"run"_s), -1) << samples->GetPortFile(0).GetFileName();
}

// On the selection page a port without a sample that another window holds
// (a second analysis window, an evacuation) says it is in use there, so the
// user knows why its button is greyed; a free port without a sample says
// it has none.
TEST_F(GasSelectSamplesSubEditorTest, APortAnotherWindowHoldsSaysItIsInUseNotThatItHasNoSample)
{
    // The unit's system over the simulated analyzer: the wizard reads the
    // ports' marks from its configuration.
    CInstrumentSystem5130 system(nullptr, nullptr, config);
    system.BuildComponents(std::move(instrument));
    CAnalysisController controller(system, 0);
    ASSERT_EQ(controller.GetWizard().GetConfig(), config.get());
    controller.GetWizard().Start();
    CKVViewFrame frame(u"Analysis"_s);
    CAnalysisPageView page(&frame, controller);
    ASSERT_EQ(controller.GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
    config->SetPortInUse(2);
    EXPECT_EQ(page.GetStateText(2), (FormatFromResource(45300) % 3).Str());
    EXPECT_EQ(page.GetStateText(1), (FormatFromResource(39503) % 2).Str());
    config->ClearPortInUse(2);
    EXPECT_EQ(page.GetStateText(2), (FormatFromResource(39503) % 3).Str()) << "given back";
}

} // namespace
