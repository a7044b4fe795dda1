// The DFT editors on real widgets (offscreen): the interactive editor runs
// its scan on an idle queue the test steps, the pick line on the scan graph
// selects the nearest entry, a new user value recomputes one entry, a new
// smoothing flag starts again; the options form of a surface-energy report
// and its item list. Pictures of the editor and its two graphs go to the
// build folder (test-artefacts/reports_poresize_ui).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>

#include <memory>

#include "calc/CDFTModelList.h"
#include "calc/CDFTModelSpec.h"
#include "calc/DFTTestModels.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CInteruptQueue.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CDFTModelSpecEdit.h"
#include "reports/poresize_ui/CDFTRegularizationEdit.h"
#include "foundation/UserLocale.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/poresize_ui/CDFTResultGraphEditor.h"
#include "reports/framework_ui/CGraphAxisSubEditor.h"
#include "forms/CKVNumericEditField.h"
#include "PoreSizeEditorHost.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

// Returns the folder for the pictures without a trailing slash, so callers add "/name.png". mkpath
// creates missing parents and also succeeds when the folder is already there.
std::string EditorArtefacts()
{
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

// Gives each test one nitrogen sample whose isotherm is computed from a small test kernel, a model
// list of two entries and an idle queue that moves only when the test steps it.
class DFTEditors : public ::testing::Test {
protected:
    // An ASSERT that fails in here keeps the test body from running, so a test never starts
    // without its model file.
    void SetUp() override
    {
        test::EnsureQtApp();
        InstallPoreSizeReportTypes();
        data = std::make_unique<surfacearea_test::DataSets>();
        kernel = test::MakeTestKernel(kDFTSlit, 40, 30);
        ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), kernel));
        // The list is a singleton that outlives the tests, so it is emptied first; the model
        // counts below depend on exactly the two entries added here.
        CDFTModelList::Instance().RemoveAll();
        AddModel(kernel.header, dir.File("slit.DF3"), 2);
        // An older file of another model: the dual report never offers it.
        CDFTModelSpecBase old = kernel.header;
        old.identifier = u"Old Slit";
        AddModel(old, dir.File("old.DF2"), 1);
        // The amounts come from a known distribution run through the same kernel, so the fits work
        // on data the model can describe.
        const CNumVector<double> q = test::TestIsotherm(kernel, test::TestDistribution(kernel.widths));
        std::vector<std::pair<double, double>> points;
        // Pairs each kernel pressure with the amount at the same index. The pressure is scaled by
        // 760, so 0.5 goes in as 380.
        for (std::uint32_t r = 0; r < kernel.pressures.GetSize(); ++r)
            points.emplace_back(kernel.pressures[r] * 760.0, q[r]);
        data->Add(points).SetAdsorptiveName(u"N2");
        // The list is a member of the data sets, so the pointer gets a deleter that does nothing;
        // a normal one would delete it a second time. It is valid only while data lives.
        sets = std::shared_ptr<GADList>(&data->list, [](GADList*) {});
        // The cast assigns just the base part, the model's description, and leaves the other
        // members of the report's model choice as they are.
        static_cast<CDFTModelSpecBase&>(Pore().modelSpec) = kernel.header;
        Pore().GetPressureRange() = CPressureRange(1e-7, 1.0, 1);
    }
    // The entries carry paths into this test's temporary folder, which goes away with the fixture,
    // so none may stay in the shared list.
    void TearDown() override { CDFTModelList::Instance().RemoveAll(); }

    // Registers a model by its header alone and marks the header valid. The file need not exist:
    // "old.DF2" is listed but never written.
    static void AddModel(const CDFTModelSpecBase& header, const std::string& path, int kind)
    {
        // The list takes over the entry, so it must not be used here after the move.
        auto entry = std::make_unique<CDFTModelSpec>(header);
        entry->path = CStr::FromUtf8(path);
        entry->headerValid = true;
        entry->fileKind = kind;
        CDFTModelList::Instance().Add(std::move(entry));
    }
    // The tests count on repeated calls giving the same report: they change it through one
    // reference and hand the editor another.
    CDFTPoreSizeReportType& Pore() { return data->sample->Own<CDFTPoreSizeReportType>(118); }
    CIsothermReportType& Isotherm() { return data->sample->Own<CIsothermReportType>(102); }
    // Steps the queue until the editor has nothing pending. The limit stops a calculation that
    // never finishes from hanging the test; passes keeps adding up over calls, so a second count
    // has to zero it first.
    void RunIdleSteps(CDFTInteractiveEditor& editor, int limit = 40)
    {
        for (int i = 0; i < limit && editor.IsCalculationPending(); ++i) {
            queue.RunStep();
            ++passes;
        }
    }

    test::TempDir dir;
    test::DFTTestKernel kernel;
    std::unique_ptr<surfacearea_test::DataSets> data;
    std::shared_ptr<GADList> sets;
    CInteruptQueue queue{7002};
    int passes = 0;
};

// Follows one editor from the opening fit through the full scan, a drag on the scan graph, a user
// value typed with either decimal sign and a change of the smoothing flag. Result pointers and
// counts show what was computed again and what was only selected.
TEST_F(DFTEditors, InteractiveEditorScansInIdleStepsAndPicksTheRegularizationOnTheScanGraph)
{
    CDFTInteractiveEditor editor(&Pore(), &Isotherm(), sets, &queue);
    // Size, show and processed events come first, so the graphs have their final layout before
    // they are dragged and grabbed.
    editor.resize(1300, 860);
    editor.show();
    QApplication::processEvents();
    CDFTPoreSizeReportType& type = Pore();
    ASSERT_EQ(type.GetCalcCount(), 1u) << "the first fit runs when the editor opens";
    // The opening fit is kept apart from the scan, which has not begun yet.
    EXPECT_EQ(type.GetScanCount(), 0u);
    ASSERT_EQ(type.GetCalc(0)->status, CDFTCalc::kOk);
    ASSERT_TRUE(editor.IsCalculationPending());

    RunIdleSteps(editor);
    // The sixteenth pass computes nothing; it is the one in which the step finds the scan done and
    // leaves.
    EXPECT_EQ(passes, 16) << "fifteen fits, then the step leaves the queue";
    EXPECT_TRUE(type.IsCalculationComplete(*sets));
    EXPECT_EQ(editor.GetScanGraph()->GetSubtitleItem()->GetText().ToUtf8(), "15 of 15 regularization fits computed");
    ASSERT_NE(editor.GetScanWindow(), nullptr);
    ASSERT_EQ(editor.GetScanWindow()->GetPointCount(), 1);
    EXPECT_DOUBLE_EQ(editor.GetScanWindow()->GetPoint(0), 1e-6) << "no regularization is marked at the axis start";

    // Grabbed before anything is dragged, so the pictures show the state right after the scan.
    editor.grab().save(QString::fromStdString(EditorArtefacts() + "/dft_interactive_editor.png"));
    editor.GetResultWindow()->grab().save(QString::fromStdString(EditorArtefacts() + "/dft_result_graph.png"));
    editor.GetScanWindow()->grab().save(QString::fromStdString(EditorArtefacts() + "/dft_scan_graph.png"));

    // The pick line dragged near 1e-3 selects entry 5; the result shown is
    // that scan entry's, nothing is computed again; the line snaps back.
    const CDFTCalc* scan5 = type.GetScanCalc(5).get();
    // 1.2e-3 lies between two entries; the nearest wins and the line then takes that entry's exact
    // value.
    editor.GetScanWindow()->DragTo(0, 1.2e-3, false);
    EXPECT_EQ(type.regularization.GetSelectedIndex(), 5);
    // The same object, not just equal numbers: the shown result is taken over from the scan.
    EXPECT_EQ(type.GetCalc(0).get(), scan5);
    EXPECT_DOUBLE_EQ(editor.GetScanWindow()->GetPoint(0), type.regularization.GetValue(5));
    // The form's list has to follow a choice made on the graph.
    EXPECT_EQ(editor.GetForm()->GetRegularizationEdit()->GetChoice()->currentIndex(), 5);
    EXPECT_FALSE(editor.IsCalculationPending());
    // To the left end: no regularization.
    editor.GetScanWindow()->DragTo(0, 1e-6, true);
    // Entry 0 stands for no regularization, which the graph marks at the left end of its axis.
    EXPECT_EQ(type.regularization.GetSelectedIndex(), 0);

    // The user entry with a new value: one fit, at once.
    CDFTRegularizationEdit* reg = editor.GetForm()->GetRegularizationEdit();
    // The fifteen entries run from 0 to 14, and the last is the user's own; its value field must
    // then accept input.
    reg->SelectEntry(14);
    ASSERT_TRUE(reg->GetUserValue()->isEnabled());
    // Entry 1 is remembered to show that a new user value leaves the other fits alone.
    const CDFTCalc* first = type.GetScanCalc(1).get();
    // Setting the text from code does not end an edit in Qt, so the handler is called by hand
    // after it.
    reg->GetUserValue()->setText(QStringLiteral("0.05"));
    reg->OnUserValueChanged();
    // Complete without a step of the queue: the single fit ran inside the handler.
    EXPECT_TRUE(type.IsCalculationComplete(*sets));
    EXPECT_EQ(type.GetScanCalc(1).get(), first);
    EXPECT_DOUBLE_EQ(type.GetScanCalc(14)->regParam, 0.05);
    EXPECT_DOUBLE_EQ(type.GetCalc(0)->regParam, 0.05) << "the shown result is the new user entry's";
    // A value outside 0 .. 10 is refused and the stored one shown again.
    reg->GetUserValue()->setText(QStringLiteral("12"));
    reg->OnUserValueChanged();
    // 12 is out of range, so the stored 0.05 stays, and the field has to return to it and not keep
    // the refused text.
    EXPECT_DOUBLE_EQ(type.regularization.GetRegParam(), 0.05);
    EXPECT_EQ(reg->GetUserValue()->text().toDouble(), 0.05);
    // A user whose numbers have a decimal comma types as the field shows.
    {
        // The separators are shared by the whole process; the destructor puts the decimal point
        // back at the end of the block.
        struct SDotAgain {
            ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
        } dotAgain;
        SetUserNumberSeparators(u'.', u',');
        // Were the comma read as a grouping mark, "0,08" would become 8, which lies within 0 to 10
        // and would be stored without complaint.
        reg->GetUserValue()->setText(QStringLiteral("0,08"));
        reg->OnUserValueChanged();
        EXPECT_DOUBLE_EQ(type.regularization.GetRegParam(), 0.08);
        // Only the start is compared after trimming, since the formatter may pad the number or add
        // digits.
        EXPECT_TRUE(reg->GetUserValue()->text().trimmed().startsWith(QStringLiteral("0,08")))
            << reg->GetUserValue()->text().toStdString();
        // The text shown, left as it is, reads back to the same value.
        reg->OnUserValueChanged();
        EXPECT_DOUBLE_EQ(type.regularization.GetRegParam(), 0.08);
    }
    // Typed with a point again, which also shows that the separators are back.
    reg->GetUserValue()->setText(QStringLiteral("0.05"));
    reg->OnUserValueChanged();
    EXPECT_DOUBLE_EQ(type.regularization.GetRegParam(), 0.05);

    // The smoothing flag changes the model: everything again from the start.
    while (!queue.IsEmpty())
        queue.RunStep();
    // Set to the opposite of its present state, so the box changes whatever it held before.
    reg->GetSmoothing()->setChecked(!reg->GetSmoothing()->isChecked());
    // Only the first fit has been run again at this point; the old scan is dropped and a new one
    // waits in the queue.
    EXPECT_EQ(type.GetCalcCount(), 1u);
    EXPECT_EQ(type.GetScanCount(), 0u);
    EXPECT_TRUE(editor.IsCalculationPending());
    // The count still holds the sixteen passes of the first scan.
    passes = 0;
    RunIdleSteps(editor);
    EXPECT_EQ(passes, 16);
}

// Destroys an editor in the middle of its scan, then runs the queue dry to see that nothing of it
// is left there.
TEST_F(DFTEditors, ClosingTheEditorWhileItCalculatesTakesItsStepOutOfTheQueue)
{
    {
        // The inner block ends the editor's life while queue and report live on.
        CDFTInteractiveEditor editor(&Pore(), &Isotherm(), sets, &queue);
        // One step puts the scan part way, so there is work left when the editor goes.
        queue.RunStep();
        ASSERT_TRUE(editor.IsCalculationPending());
    }
    // The editor turned incremental calculation on for its scan; closing it must turn it off again
    // on the report.
    EXPECT_FALSE(Pore().IsIncremental());
    const unsigned scan = Pore().GetScanCount();
    // A step left behind would raise the scan count here, or run on an editor that no longer
    // exists.
    while (!queue.IsEmpty())
        queue.RunStep();
    EXPECT_EQ(Pore().GetScanCount(), scan);
}

// Sets the surface-energy form beside a pore-size form to show what each offers, then ticks an
// item off and on through the list.
TEST_F(DFTEditors, OptionsFormOfASurfaceEnergyReportAndTheItemList)
{
    auto& energy = data->sample->Own<CDFTSurfaceEnergyReportType>(119);
    CDFTReportEditor form(energy);
    int modified = 0;
    form.onModified = [&] { ++modified; };
    // isVisible is true only once the window itself is shown. Without this, the checks for hidden
    // fields would pass for any field.
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.GetModelChooser()->GetTypeChoice()->isVisible()) << "a surface-energy model has no type choice";
    EXPECT_FALSE(form.GetRegularizationEdit()->GetSmoothing()->isEnabled());
    // The smoothing flag means nothing to surface energies: not offered.
    EXPECT_FALSE(form.GetRegularizationEdit()->GetSmoothing()->isVisible())
        << "a surface-energy form offers the log-width smoothing";
    // The second form is the counterpart: it shows that the box is hidden by the kind of report
    // and not everywhere.
    CDFTReportEditor poreForm(Pore());
    poreForm.show();
    QApplication::processEvents();
    EXPECT_TRUE(poreForm.GetRegularizationEdit()->GetSmoothing()->isVisible())
        << "a pore-size form hides the log-width smoothing";

    QListWidget* list = form.GetSubReportList();
    // List rows and report items match one to one, so a row number serves as the item's index
    // below.
    ASSERT_EQ(list->count(), static_cast<int>(energy.items.size()));
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(energy.items[1].IsSelected() ? 1 : 0, 0);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(energy.items[1].IsSelected() ? 1 : 0, 1);
    // Each change of the tick is reported once.
    EXPECT_EQ(modified, 2);
    form.grab().save(QString::fromStdString(EditorArtefacts() + "/dft_options_form.png"));
}

// Narrows and widens the model list through the sample filter, picks another model while results
// are stored, then looks at the stricter dual-model report.
TEST_F(DFTEditors, ModelChooserOffersWhatSuitsTheSampleAndDropsStaleResults)
{
    CDFTPoreSizeReportType& type = Pore();
    CDFTReportEditor form(type);
    QComboBox* models = form.GetModelChooser()->GetModelChoice();
    // Both files hold slit DFT models for nitrogen at 77 K.
    ASSERT_EQ(models->count(), 2);
    // The model the fixture gave the report is the one shown as current.
    EXPECT_EQ(models->currentText(), QStringLiteral("Test Slit"));
    // Argon at 87 K: nothing suits; the text says so and the model stays.
    form.SetSampleFilter(0, 87.3, u"Ar"_s);
    ASSERT_EQ(models->count(), 1);
    // The single entry left is no model: its data is -1, where a model has its index.
    EXPECT_EQ(models->itemData(0).toInt(), -1);
    EXPECT_EQ(type.modelSpec.identifier.ToUtf8(), "Test Slit");
    // Status 8 keeps the temperature filter; the gas alone changes.
    form.SetSampleFilter(8, 0.0, u"N2"_s);
    EXPECT_EQ(models->count(), 1) << "the 87 K filter stays";
    // Status 0 takes the temperature as well, so the 0 replaces 87.3 and lifts the filter; status
    // 8 above had ignored the 0 it was given.
    form.SetSampleFilter(0, 0.0, u"N2"_s);
    EXPECT_EQ(models->count(), 2) << "a temperature of 0 filters nothing";

    // Picking the other model drops the stored calculations.
    type.SetIncremental(true);
    // A calculation is stored first, as the choice of a model could not be seen to drop anything
    // otherwise.
    ASSERT_TRUE(type.DoInitReport(*sets, 1));
    ASSERT_FALSE(type.IsCalculationEmpty());
    models->setCurrentIndex(1);
    // The handler is called directly, so the result does not depend on whether moving the combo by
    // code reaches it.
    form.GetModelChooser()->OnModelSelected(1);
    EXPECT_EQ(type.modelSpec.identifier.ToUtf8(), "Old Slit");
    EXPECT_TRUE(type.IsCalculationEmpty());
    // Put back because the report was switched to incremental only to keep a calculation here.
    type.SetIncremental(false);

    // The dual-model report offers ".DF3" files only.
    auto& dual = data->sample->Own<CDFTDualModelReportType>(125);
    static_cast<CDFTModelSpecBase&>(dual.modelSpec) = kernel.header;
    CDFTReportEditor dualForm(dual);
    // "Old Slit" was registered as the older file kind, so of the two slit models only "Test Slit"
    // is left.
    EXPECT_EQ(dualForm.GetModelChooser()->GetModelChoice()->count(), 1);
    ASSERT_NE(dualForm.GetSecondModelChooser(), nullptr);
    EXPECT_EQ(dualForm.GetSecondModelChooser()->GetModelChoice()->count(), 1);
}

// A model choice naming no model shows the first installed model of its
// category as the one in use; when that one is of another type and
// geometry, choosing it takes its type and geometry with its name.
TEST_F(DFTEditors, ChoosingTheShownDefaultModelOfAnotherKindTakesItsTypeAndGeometry)
{
    // The fixture's slit models would suit the choice below, so they are removed and the cylinder
    // is the only one left to show.
    CDFTModelList::Instance().RemoveAll();
    CDFTModelSpecBase other = kernel.header;
    other.identifier = u"Classical Cylinder";
    other.dfttype = kDFTTypeClassical;
    other.geometry = kDFTCylinder;
    AddModel(other, dir.File("cylinder.DF3"), 2);
    CDFTModelSpec spec;
    static_cast<CDFTModelSpecBase&>(spec) = kernel.header;
    // The choice names no model but asks for a slit DFT one, so name, type and geometry all differ
    // from the installed cylinder.
    spec.identifier = CStr();
    spec.dfttype = kDFTTypeDFT;
    spec.geometry = kDFTSlit;
    // The parent is declared before the chooser and so outlives it; Qt deletes the layout with the
    // parent.
    QWidget parent;
    auto* form = new QFormLayout(&parent);
    CDFTModelSpecEdit chooser(CDFTModelList::Instance(), spec, &parent, form, nullptr, true, false);
    // Temperature and gas are the model's own, so the filter lets it through.
    chooser.SetModelFilter(0, kernel.header.bathTemperature, kernel.header.gas);
    ASSERT_EQ(chooser.GetModelChoice()->currentText(), QStringLiteral("Classical Cylinder"));
    // Entry 0 is current already, so picking it changes no index; the handler must still take the
    // model over into the choice.
    chooser.OnModelSelected(0);
    EXPECT_EQ(spec.identifier.ToUtf8(), "Classical Cylinder");
    EXPECT_EQ(spec.dfttype, kDFTTypeClassical);
    EXPECT_EQ(spec.geometry, kDFTCylinder);
}

// Opens every path as the fixture's sample, except the missing one.
class CDualOpener : public IReportSampleOpener {
public:
    // Only a reference is kept, so the prototypes must outlive the opener.
    explicit CDualOpener(const CReportListBase& prototypes) : m_prototypes(prototypes) {}
    // Find gives a negative position when the word is absent, so any path without "missing" in it
    // counts as present.
    bool FileExists(const CFileSpec& path) const override { return path.GetFullPath().Find(u"missing"_s) < 0; }
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) override
    {
        if (!FileExists(path))
            return nullptr;
        // Every call makes a new sample, which the caller owns; nothing is read from the path.
        return std::make_unique<surfacearea_test::Sample>(m_prototypes);
    }

private:
    const CReportListBase& m_prototypes;
};

// Takes the dual sample through its whole course: none, browsed, opened, not found, cleared and a
// cancelled browse. The label and the buttons are checked at each stop.
TEST_F(DFTEditors, DualSampleIsBrowsedShownAndCleared)
{
    CDualOpener opener(data->prototypes);
    // The opener is held through a static pointer while it is a local of this test, so the last
    // line takes it out again.
    CDFTReportType::SetDualSampleOpener(&opener);
    auto& dual = data->sample->Own<CDFTDualModelReportType>(125);
    dual.dualSamplePath = CStr();
    CDFTReportEditor form(dual);
    ASSERT_NE(form.GetDualSampleLabel(), nullptr);
    // With no dual sample the label shows a text from the string table instead of a name.
    EXPECT_EQ(form.GetDualSampleLabel()->text().toStdString(), CStr(41240).ToUtf8());
    // Options held by no sample document name no first sample.
    EXPECT_TRUE(form.GetSampleDescriptionLabel()->text().isEmpty());
    EXPECT_FALSE(form.GetDualClearButton()->isEnabled());
    // A second model has no meaning without a second sample, so its choice waits for one.
    EXPECT_FALSE(form.GetSecondModelChooser()->GetModelChoice()->isEnabled());

    dual.SetIncremental(true);
    // Results are stored before browsing, so that their removal by the new sample can be seen.
    ASSERT_TRUE(dual.DoInitReport(*sets, 1));
    // Takes the place of the file dialog, which would wait for a user.
    form.chooseDualSample = [] { return u"/data/second.SMP"_s; };
    ASSERT_TRUE(form.BrowseDualSample());
    EXPECT_EQ(dual.dualSamplePath.ToUtf8(), "/data/second.SMP");
    // The name comes from the opened sample, not from its path.
    EXPECT_EQ(form.GetDualSampleLabel()->text().toStdString(), "ident");
    EXPECT_TRUE(form.GetSecondModelChooser()->GetModelChoice()->isEnabled());
    EXPECT_TRUE(dual.IsCalculationEmpty()) << "a new dual sample drops the results";
    // Open shows the sample through the program (none installed: disabled).
    EXPECT_FALSE(form.GetDualOpenButton()->isEnabled());
    std::vector<std::string> shown;
    // The shower is static and captures a local list by reference, so it is removed further down,
    // before that list goes away.
    CDFTReportEditor::SetSampleShower([&](const CFileSpec& path) {
        shown.push_back(path.GetFullPath().ToUtf8());
        return true;
    });
    // The same path is set again because the button's state is worked out when a sample is set,
    // and a shower is there only now.
    form.SetDualSample(dual.dualSamplePath);
    ASSERT_TRUE(form.GetDualOpenButton()->isEnabled());
    form.GetDualOpenButton()->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("second.SMP"), std::string::npos);
    dual.SetIncremental(false);

    form.SetDualSample(u"/data/missing.SMP"_s);
    // No sample can be opened, so the path itself is shown and tells the user which file was not
    // found.
    EXPECT_NE(form.GetDualSampleLabel()->text().toStdString().find("missing.SMP"), std::string::npos);
    EXPECT_FALSE(form.GetSecondModelChooser()->GetModelChoice()->isEnabled());
    EXPECT_FALSE(form.GetDualOpenButton()->isEnabled());
    EXPECT_FALSE(form.OpenDualSample()) << "no sample to show";
    // Still one call: the refused opening did not reach the shower.
    EXPECT_EQ(shown.size(), 1u);
    CDFTReportEditor::SetSampleShower({});
    form.GetDualClearButton()->click();
    EXPECT_TRUE(dual.dualSamplePath.IsEmpty());
    EXPECT_EQ(form.GetDualSampleLabel()->text().toStdString(), CStr(41240).ToUtf8());
    EXPECT_FALSE(form.GetDualClearButton()->isEnabled());
    // An empty path is how a cancelled dialog is reported, and the browse answers false.
    form.chooseDualSample = [] { return CStr(); };
    EXPECT_FALSE(form.BrowseDualSample()) << "cancelled";
    CDFTReportType::SetDualSampleOpener(nullptr);
}

// Builds the editor for a restricted user: choices and dragging are locked, while the calculation
// itself goes on.
TEST_F(DFTEditors, RestrictedUserSeesTheEditorButChangesNothing)
{
    CFileSubsystem files(u"5135"_s);
    // The subsystem is installed for the whole program but lives in this test, so it is taken out
    // again before it is destroyed.
    SetFileSubsystem(&files);
    files.SetRestricted(true);
    {
        // The inner block destroys the editor before the restriction is lifted and the subsystem
        // removed.
        CDFTInteractiveEditor editor(&Pore(), &Isotherm(), sets, &queue);
        EXPECT_FALSE(editor.GetForm()->GetModelChooser()->GetModelChoice()->isEnabled());
        EXPECT_FALSE(editor.GetForm()->GetSubReportList()->isEnabled());
        EXPECT_FALSE(editor.GetScanWindow()->AcceptsMouse()) << "the pick line cannot be dragged";
        EXPECT_TRUE(editor.IsCalculationPending()) << "the results are still computed and shown";
    }
    files.SetRestricted(false);
    SetFileSubsystem(nullptr);
}

// Runs the column dialog twice from the form's item list, first cancelled and then accepted, and
// counts how often the form reports a change.
TEST_F(DFTEditors, PoreTableColumnsOpenFromTheItemListAndCancelLeavesThemAsTheyWere)
{
    CDFTPoreSizeReportType& type = Pore();
    CDFTReportEditor form(type);
    int modified = 0;
    form.onModified = [&] { ++modified; };
    QListWidget* list = form.GetSubReportList();
    list->setCurrentRow(1);
    EXPECT_FALSE(form.GetOptionsButton()->isEnabled()) << "the isotherm table has no options";
    list->setCurrentRow(0);
    ASSERT_TRUE(form.GetOptionsButton()->isEnabled());

    // All six columns are noted, because the cancelled dialog changes three of them and none may
    // keep a trace.
    const std::array<int, 6> before = {type.poreColumns.GetColumn(0), type.poreColumns.GetColumn(1),
                                       type.poreColumns.GetColumn(2), type.poreColumns.GetColumn(3),
                                       type.poreColumns.GetColumn(4), type.poreColumns.GetColumn(5)};
    // The dialog blocks in RunModal, so the choices are queued with a zero timer that fires once
    // its event loop runs.
    poresize_ui::ColumnDialogRun() = [](CKVFormDialog& dialog) {
        QTimer::singleShot(0, [&dialog]() {
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 0)->ChooseItem(9);
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 1)->ChooseItem(8);
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 2)->ChooseItem(7);
            dialog.GetWnd()->EndModal(ui::kIdCancel);
        });
        return dialog.RunModal();
    };
    EXPECT_FALSE(form.OpenSelectedOptions());
    for (unsigned slot = 0; slot < 6; ++slot)
        EXPECT_EQ(type.poreColumns.GetColumn(slot), before[slot]) << slot;
    // A cancelled dialog must not mark the report as changed.
    EXPECT_EQ(modified, 0);

    poresize_ui::ColumnDialogRun() = [](CKVFormDialog& dialog) {
        QTimer::singleShot(0, [&dialog]() {
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 5)->ChooseItem(8);
            // The picture is taken before EndModal, while the dialog is still on the screen.
            dialog.GetWnd()->SaveImage(EditorArtefacts() + "/dft_pore_columns_dialog.png");
            dialog.GetWnd()->EndModal(ui::kIdOk);
        });
        return dialog.RunModal();
    };
    EXPECT_TRUE(form.OpenSelectedOptions());
    // The runner is shared with the other column dialogs, so it goes back to none.
    poresize_ui::ColumnDialogRun() = nullptr;
    EXPECT_EQ(type.poreColumns.GetColumn(5), 8);
    // Accepting a choice for the last column leaves the first as it was.
    EXPECT_EQ(type.poreColumns.GetColumn(0), before[0]);
    EXPECT_FALSE(type.poreColumns.HasSnapshot());
    // One report of a change for the two dialogs: the accepted one.
    EXPECT_EQ(modified, 1);
}

// Types into a field as a user does; the value is taken when the focus leaves. A failed ASSERT
// returns from this helper only, so the calling test goes on with its next line.
void TypeInto(ui::IWindow* w, unsigned id, const CStr& text)
{
    ui::IControl* c = w->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    c->SendFocus(false);
}

// Opens the options windows of two result graphs from the item list, edits the volume graph
// through its real controls and undoes everything at the end.
TEST_F(DFTEditors, ResultGraphOptionsOpenFromTheItemListOneWindowPerGraph)
{
    CDFTPoreSizeReportType& type = Pore();
    CDFTReportEditor form(type);
    int changes = 0;
    form.onModified = [&] { ++changes; };
    // -1 stands for not found, and the two ASSERTs after the loop stop the test before it is used
    // as an index.
    int volumeRow = -1, areaRow = -1;
    for (std::size_t i = 0; i < type.items.size(); ++i) {
        if (type.items[i].kind != SDFTItem::kResultGraph)
            continue;
        if (type.items[i].plotKind == 5)
            volumeRow = static_cast<int>(i);
        if (type.items[i].plotKind == 2)
            areaRow = static_cast<int>(i);
    }
    ASSERT_GE(volumeRow, 0);
    ASSERT_GE(areaRow, 0);
    // The button acts on the current row, so this choice also decides which window the later click
    // opens.
    form.GetSubReportList()->setCurrentRow(volumeRow);
    EXPECT_FALSE(form.GetOptionsButton()->isEnabled()) << "no document frame to open it in";

    CPoreSizeEditorHost host{u"DFT"_s};
    form.SetHost(&host, nullptr);
    // The host alone makes the difference: the same row had no usable button before it was set.
    ASSERT_TRUE(form.GetOptionsButton()->isEnabled());
    form.GetOptionsButton()->click();
    ASSERT_EQ(host.children.size(), 1u);
    CDFTResultGraphEditor* volume = form.OpenResultGraphEditor(static_cast<std::size_t>(volumeRow));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(host.children.size(), 1u) << "asked again, the open one is shown";
    // The template depends on the plot kind: for kind 5 it is 5286 + 10 = 5296.
    EXPECT_EQ(volume->GetTemplateId(), 5286 + 2 * 5);
    // Code 5, the graph's own kind, is absent here; the area graph below lacks its own kind 2 and
    // also code 8.
    EXPECT_EQ(volume->GetOfferedSecondPlots(), (std::vector<std::uint16_t>{0, 1, 8, 2, 3, 9, 4, 6, 10, 7}));
    CDFTResultGraphEditor* area = form.OpenResultGraphEditor(static_cast<std::size_t>(areaRow));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(host.children.size(), 2u) << "every graph has a window of its own";
    EXPECT_EQ(area->GetOfferedSecondPlots(), (std::vector<std::uint16_t>{0, 1, 3, 9, 4, 5, 6, 10, 7}));
    EXPECT_EQ(form.OpenResultGraphEditor(0), nullptr) << "the pore table is no graph";

    // A reference into the report's items, so the edits made in the window are read directly.
    CDFTResultGraphOptions& options = type.items[static_cast<std::size_t>(volumeRow)].graph;
    ASSERT_TRUE(volume->ChooseSecondPlot(10));
    EXPECT_EQ(options.secondPlot, 10);
    EXPECT_FALSE(volume->ChooseSecondPlot(5)) << "its own kind is not offered";
    EXPECT_GE(changes, 1) << "the form is told";
    ui::IWindow* w = volume->GetWnd();
    ASSERT_NE(w, nullptr);
    w->FindControl(CDFTResultGraphEditor::kBars)->Click();
    EXPECT_EQ(options.plotStyle, CDFTResultGraphOptions::kMainAsBars);

    // A fixed pore-width axis from 1 to 100 in the user's unit; a minimum
    // above the maximum is field error 5.
    const unsigned x = CDFTResultGraphEditor::kXAxisFirst;
    // The axis controls are numbered from this one: the automatic box first, the minimum at +2 and
    // the maximum at +3. The click turns the automatic scale off.
    w->FindControl(x)->Click();
    EXPECT_FALSE(options.xAxis.IsAutomatic());
    TypeInto(w, x + 2, u"1"_s);
    TypeInto(w, x + 3, u"100"_s);
    const auto& f = options.xAxis.minimum.GetFormatter();
    // Compared with a tolerance, since the typed number was converted to the stored unit and back.
    EXPECT_NEAR(f.ToDisplay(options.xAxis.minimum.GetValue()), 1.0, 1e-9);
    EXPECT_NEAR(f.ToDisplay(options.xAxis.maximum.GetValue()), 100.0, 1e-9);
    // 200 stands above the maximum of 100, which the minimum field has to report itself.
    TypeInto(w, x + 2, u"200"_s);
    EXPECT_EQ(volume->GetAxisEditor(false)->GetMinimumField()->GetErrorKind(), 5);
    // A valid minimum clears the error before the picture is taken.
    TypeInto(w, x + 2, u"1"_s);
    SaveEditorPicture(volume, "dft-result-graph-editor.png");

    // Undo gives back the options as they were on opening.
    volume->Undo();
    // Second plot, style and axis were changed one after another, and a single undo takes them all
    // back.
    EXPECT_EQ(options.secondPlot, CDFTResultGraphOptions::kSecondOverlays);
    EXPECT_EQ(options.plotStyle, CDFTResultGraphOptions::kLinesAndSymbols);
    EXPECT_TRUE(options.xAxis.IsAutomatic());
}

// Drags the range on the isotherm once for each sample and checks after each drag that the other
// sample's range has not moved.
TEST_F(DFTEditors, DualModelRangeRadiosChooseWhichRangeTheIsothermDragChanges)
{
    auto& dual = data->sample->Own<CDFTDualModelReportType>(125);
    static_cast<CDFTModelSpecBase&>(dual.modelSpec) = kernel.header;
    // The two ranges start from different minimums, 1e-7 and 1e-9, so the window's lower end tells
    // which one it shows.
    dual.GetPressureRange() = CPressureRange(1e-7, 1.0, 1);
    dual.dualRange.Set(1e-9, 1.0, 1);
    CDFTInteractiveEditor editor(&dual, &Isotherm(), sets, &queue);
    editor.resize(1300, 860);
    editor.show();
    QApplication::processEvents();
    // The scan is finished first, so that there are results for the later drag to drop.
    RunIdleSteps(editor);
    QRadioButton* mainRadio = editor.GetRangeRadio(CDFTInteractiveEditor::kMainRange);
    QRadioButton* dualRadio = editor.GetRangeRadio(CDFTInteractiveEditor::kDualRange);
    ASSERT_NE(mainRadio, nullptr);
    ASSERT_NE(dualRadio, nullptr);
    EXPECT_TRUE(mainRadio->isChecked());
    const int id = CInteractiveReport::kRangeWindowId;

    // On the first sample: the drag changes its range alone.
    editor.OnRangeChanged(id, true, 0.01, 0.5);
    // The first sample is the one chosen on opening, so the drag goes to the report's own pressure
    // range.
    EXPECT_DOUBLE_EQ(dual.GetPressureRange().GetMinimum(), 0.01);
    EXPECT_DOUBLE_EQ(dual.GetPressureRange().GetMaximum(), 0.5);
    EXPECT_DOUBLE_EQ(dual.dualRange.GetMinimum(), 1e-9);
    RunIdleSteps(editor);

    // On the dual sample: the window shows its range, a drag changes it
    // alone when it ends, and the fit starts again.
    dualRadio->click();
    EXPECT_EQ(editor.GetRangeFilter(), CDFTInteractiveEditor::kDualRange);
    ASSERT_NE(editor.GetRangeWindow(), nullptr);
    // The choice alone must move the window to the dual range; no drag has taken place on it yet.
    EXPECT_DOUBLE_EQ(editor.GetRangeWindow()->GetLower(), 1e-9);
    EXPECT_DOUBLE_EQ(editor.GetRangeWindow()->GetUpper(), 1.0);
    // false marks a drag still under way, in which nothing is stored.
    editor.OnRangeChanged(id, false, 0.02, 0.3);
    EXPECT_DOUBLE_EQ(dual.dualRange.GetMinimum(), 1e-9) << "not before the drag ends";
    // Kept for the failure message below, where it shows how many scan fits stood before the drop.
    const unsigned scansBefore = dual.GetScanCount();
    editor.OnRangeChanged(id, true, 0.02, 0.3);
    EXPECT_DOUBLE_EQ(dual.dualRange.GetMinimum(), 0.02);
    EXPECT_DOUBLE_EQ(dual.dualRange.GetMaximum(), 0.3);
    EXPECT_DOUBLE_EQ(dual.GetPressureRange().GetMinimum(), 0.01);
    EXPECT_DOUBLE_EQ(dual.GetPressureRange().GetMaximum(), 0.5);
    EXPECT_TRUE(editor.IsModified());
    // One is allowed because the new calculation may have begun by the time the count is read.
    EXPECT_LE(dual.GetScanCount(), 1u) << "the results were dropped (" << scansBefore << " scan fits before)";
    // The form scrolls in its quadrant: the picture shows the radios.
    for (QWidget* w = dualRadio->parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            // The loop climbs from the radio's parent to the nearest scroll area and stops there,
            // so outer ones stay as they are.
            scroll->ensureWidgetVisible(dualRadio);
            break;
        }
    // Lets the scrolling take effect before the picture is grabbed.
    QApplication::processEvents();
    editor.grab().save(QString::fromStdString(EditorArtefacts() + "/dft_dual_range_editor.png"));

    // Back on the first sample, the window shows its range again.
    mainRadio->click();
    EXPECT_EQ(editor.GetRangeFilter(), CDFTInteractiveEditor::kMainRange);
    // 0.01 and 0.5 are the values of the first drag, so the drag on the dual sample did not reach
    // this range.
    EXPECT_DOUBLE_EQ(editor.GetRangeWindow()->GetLower(), 0.01);
    EXPECT_DOUBLE_EQ(editor.GetRangeWindow()->GetUpper(), 0.5);
}

} // namespace
