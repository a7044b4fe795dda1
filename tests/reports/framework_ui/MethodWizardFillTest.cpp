// A method made in the method wizard with the real analysis conditions and
// report options: its planned targets, gases and report selections are
// written into the method and come back unchanged when it is reopened.

#include <gtest/gtest.h>

#include "support/QtTestApp.h"

#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CLogger.h"
#include "platform/ui/Windows.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CNoviceReportsSubEditor.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "calc/CDFTModelList.h"
#include "forms/CContainer.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "sample/CSampleLog.h"
#include "sample/CGasAdsSample.h"
#include "sample_ui/CGasAdsSimpleSampleEditor.h"
#include "sample_ui/CMethodWizard.h"
#include "sample_ui/SampleEditorSupport.h"
#include "conditions_ui/ConditionsPages.h"
#include "sample/CSampleInformation.h"
#include "sample/MethodWizardPlan.h"
#include "sample/SampleStandIns.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace mwz = methodwizard;

// Takes methods from the wizard to disk and back, and then into the simple editor form. The
// fixture installs the process-wide file subsystem, part factories and editors, writes two
// adsorptive files and catches each finished method through the document opener. The tests compare
// that method, the file reopened from the wizard's path and the plan functions with one another.
// This helper supports that by turning a part into its written form, so two parts can be compared
// as one string.
std::string WizardFillBody(const CCoordSubset& part)
{
    std::ostringstream os;
    EXPECT_TRUE(part.WriteBody(os));
    return os.str();
}

// Keeps the order in which the options hold the ids, so comparing the result with a list checks
// the order of the reports as well as their selection.
std::vector<std::uint16_t> WizardFillSelected(const CGasAdsReportOpt& options)
{
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < options.GetSelectedIdCount(); ++i)
        ids.push_back(options.GetSelectedId(i));
    return ids;
}

// The file subsystem and the pore models live for the whole suite, while the global pointers,
// factories and document opener are set for each test and taken back in TearDown. Tests therefore
// share the folders on disk, and a file left by one can be seen by the next.
class MethodWizardFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::EnsureQtApp();
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
        // Two models in the order a model folder could list them.
        CDFTModelList& models = CDFTModelList::Instance();
        // The model list is one instance for the process. It is emptied before filling and again
        // when the suite ends, so the identifiers expected below can only come from these two
        // models.
        models.RemoveAll();
        for (const char16_t* id : {u"N2 - Carbon Slit Pores by NLDFT", u"N2 - Tarazona NLDFT, Esf=30.0K"}) {
            auto model = std::make_unique<CDFTModelSpec>();
            model->Set(kDFTPorosity, kDFTTypeDFT, kDFTSlit, 77.35, u"N2"_s, CStr(id));
            models.Add(std::move(model));
        }
        m_files = std::make_unique<CFileSubsystem>(u"5135");
        m_files->InitDirectoryKinds();
        // Lists the group under the same name the subsystem was created with.
        m_files->GetFileManager()->SetCacheFileGroups({SFileGroupEntry(0, u"5135", 2)});
        RegisterGasAdsReportList(*m_files);
    }
    static void TearDownTestSuite()
    {
        CDFTModelList::Instance().RemoveAll();
        m_files.reset();
    }
    void SetUp() override
    {
        // Both globals borrow the suite's subsystem. TearDown sets them back to null before the
        // suite releases it.
        SetFileSubsystem(m_files.get());
        SetDocumentHost(m_files.get());
        InstallSampleLog();
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallReportOptionsParts();
        // The windows of the sections, as the program installs them.
        InstallSampleEditors();
        InstallConditionsEditors();
        InstallReportOptionsEditors();
        // Leftover gases and methods of earlier tests are removed, so each test starts from the
        // same folders. This iterator form throws when a folder does not exist, so both folders
        // have to be there already.
        const CStr adsorptives = m_files->GetFolderForKind(0);
        const CStr methods = m_files->GetSelectorInfoForFileKind(1).GetFolder();
        for (const CStr& folder : {adsorptives, methods})
            for (const auto& entry : std::filesystem::directory_iterator(folder.ToUtf8()))
                if (entry.path().extension() == ".ADP" || entry.path().extension() == ".MTH")
                    std::filesystem::remove(entry.path());
        // Written after the sweep above, which would otherwise delete them.
        MakeGas(adsorptives, "nitrogen.ADP", u"N2"_s, u"Nitrogen"_s);
        MakeGas(adsorptives, "krypton.ADP", u"Kr"_s, u"Krypton"_s);
        // Stands in for the program opening the finished document: ownership moves to m_opened,
        // where the tests find the method. The lambda holds this, so it must not stay installed
        // after the test.
        CMethodWizard::SetDocumentOpener([this](std::unique_ptr<CCoordSubset> document) {
            m_opened = std::move(document);
        });
        CLogger::Instance().Shutdown();
    }
    void TearDown() override
    {
        // The opener goes first because it refers to this fixture object.
        CMethodWizard::SetDocumentOpener({});
        // The method is released while the factories, the document host and the subsystem it was
        // made with are still installed.
        m_opened.reset();
        ui::ProcessEvents();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetDocumentHost(nullptr);
        SetFileSubsystem(nullptr);
        CLogger::Instance().Shutdown();
    }
    // Writes one adsorptive file into the folder. The constructor gets N2 for each gas, so the
    // real name has to be set before saving. A failed ASSERT leaves only this helper: the rest of
    // SetUp still runs, but the test body is skipped.
    void MakeGas(const CStr& folder, const char* file, const CStr& name, const CStr& description)
    {
        CGasAdsAdsorptiveData gas(m_files->GetFileManager(), CFileSpec(folder + CStr::FromUtf8(file)),
                                  accessvalue::kEdit, 320, u"N2"_s);
        gas.SetAdsorptiveName(name);
        gas.SetDescription(description);
        ASSERT_TRUE(gas.SaveAs(CFileSpec())) << file;
    }

    // Static because building it once serves all tests. It has to outlive each test's m_opened,
    // which TearDown empties.
    static inline std::unique_ptr<CFileSubsystem> m_files;
    // Owns the method last handed over by the wizard; pointers such as made or method in the tests
    // only borrow from it.
    std::unique_ptr<CCoordSubset> m_opened;
};

// One way through the wizard and what must come out of it: the first three fields are the input,
// the last three the expected free space type, volume increment and report ids.
struct SWizardFillCase {
    int kind;
    int morphology;
    // Choices to switch off again after every shown choice was switched on.
    std::vector<int> unchecked;
    std::uint16_t freeSpaceType;
    double maxVolumeIncrement;
    // Expected ids in the order the options hold them, not just as a set.
    std::vector<std::uint16_t> reports;
};

TEST_F(MethodWizardFillTest, FinishedMethodsReopenWithTheirPlannedConditionsAndReports)
{
    const SWizardFillCase cases[] = {
        // Low-area N2: BET, total pore volume and both distributions.
        {0, 0, {}, 0, 10.0, {100, 102, 103, 106, 107}},
        // Carbon black in pellets, t-plot only.
        {4, 1, {1}, 0, 50.0, {100, 102, 105}},
        // Activated carbon: micropores without the desorption branch.
        {5, 2, {5}, 2, 50.0, {100, 102, 103, 105, 106, 108, 118}},
        // Zeolite powder: every report.
        {2, 0, {}, 2, 10.0, {100, 102, 103, 105, 106, 107, 108, 118}},
    };
    for (const SWizardFillCase& c : cases) {
        SCOPED_TRACE(c.kind);
        CGasMethodWizard wizard;
        ASSERT_TRUE(wizard.CreateViews());
        wizard.SelectSampleKind(c.kind);
        wizard.SetMorphology(c.morphology);
        // Ticking all shown choices first makes the result independent of the wizard's defaults.
        // For kind 5 everything shown is on and then choice 5 goes off, which leaves 107 out of
        // its expected reports.
        for (const int choice : wizard.GetShownChoices())
            wizard.SetChoiceChecked(choice, true);
        for (const int choice : c.unchecked)
            wizard.SetChoiceChecked(choice, false);
        // Taken while the wizard still shows the choices; the expected target rows are computed
        // from this same set further down.
        const mwz::ChoiceSet checks = wizard.ShownChecks();
        ASSERT_TRUE(wizard.CanFinish());
        ASSERT_TRUE(wizard.Finish());
        // A message logged on the way fails the case and shows its text, even if Finish returned
        // true.
        for (const auto& m : CLogger::Instance().GetQueue())
            ADD_FAILURE() << m.text.ToUtf8();
        // Points into m_opened and is valid until the reset at the end of the case.
        auto* made = dynamic_cast<CGasAdsSample*>(m_opened.get());
        ASSERT_NE(made, nullptr) << "the finished method goes to the document opener";

        // Opened again read-only from the path the wizard reports, so the comparisons below cover
        // writing and reading the file, not just the object in memory.
        auto method = NewGasAdsMethod(wizard.GetMethodPath(), accessvalue::kRead);
        ASSERT_TRUE(method && method->IsComplete());
        auto* cond = dynamic_cast<CGasAdsAnalysisCond*>(method->GetAnalysisConditions());
        auto* reports = dynamic_cast<CSampleReportOptions*>(method->GetReportOptions());
        ASSERT_TRUE(cond && reports);
        // Comparing the written bodies covers whatever WriteBody puts out, including settings that
        // have no check of their own below.
        EXPECT_EQ(WizardFillBody(*cond), WizardFillBody(*made->GetAnalysisConditions()));
        EXPECT_EQ(WizardFillBody(*reports), WizardFillBody(*made->GetReportOptions()));

        // The expected rows come from the planning function itself. The loop therefore proves that
        // the plan reaches the file unchanged, not that the planned pressures are right. N2 is
        // passed because this test chooses no other adsorptive.
        const std::vector<mwz::STargetRow> rows = mwz::TargetRows(c.kind, mwz::kAdsorptiveN2, checks);
        // Must be an ASSERT: the loop indexes rows with the table's count, and a longer table
        // would read past the end.
        ASSERT_EQ(cond->targetTable.GetCount(), rows.size());
        for (std::uint16_t i = 0; i < cond->targetTable.GetCount(); ++i) {
            const CPressureData& row = cond->targetTable.GetAt(i);
            EXPECT_DOUBLE_EQ(row.ValueAtConst(1), rows[i].relativePressure) << i;
            EXPECT_DOUBLE_EQ(row.increment.GetValue(), rows[i].secondPressure) << i;
            EXPECT_DOUBLE_EQ(row.doseIncrement.GetValue(), rows[i].doseIncrement) << i;
            EXPECT_EQ(row.interval.GetValue(), rows[i].equilibrationInterval) << i;
        }
        EXPECT_EQ(cond->analysisAdsorptive.GetAdsorptiveName(), u"N2"_s);
        EXPECT_EQ(cond->psatAdsorptive.GetAdsorptiveName(), u"N2"_s);
        EXPECT_EQ(cond->poAndT.psatGasName, u"N2"_s);
        // Nitrogen methods get PoMeasureEach; the krypton test below expects PoCalculateFromPsat
        // instead.
        EXPECT_EQ(cond->poAndT.PoType, PoMeasureEach);
        EXPECT_EQ(cond->freeSpace.type, c.freeSpaceType);
        EXPECT_DOUBLE_EQ(cond->pressureOptions.maxVolumeIncrement.GetValue(), c.maxVolumeIncrement);

        EXPECT_EQ(WizardFillSelected(reports->GetOptions()), c.reports);
        // The summary collects the values of the result reports only; the
        // report types keep their settings in sections of their own, so the
        // reopened method has them as the wizard made them.
        for (const CGasAdsReportOpt* held :
             {&dynamic_cast<CSampleReportOptions&>(*made->GetReportOptions()).GetOptions(), &reports->GetOptions()}) {
            // Runs twice, first on the options of the method in memory, then on those read from
            // the file, so a difference shows on which side a setting was lost.
            const CGasAdsReportOpt& options = *held;
            // The expected summary starts empty and gains the items of each selected report except
            // 100, the summary itself, and 102. For kind 4 with {100, 102, 105}, only the items of
            // report 105 remain.
            CSummaryReportType expected;
            expected.SetAllItemsSelected(false);
            for (const std::uint16_t id : c.reports)
                if (id != 100 && id != 102)
                    expected.SelectItemsOfReport(id);
            auto* summary = dynamic_cast<CSummaryReportType*>(options.GetReportList().FindReport(100));
            ASSERT_NE(summary, nullptr);
            for (int v = 0; v < CSummaryReportType::kValueCount; ++v)
                EXPECT_EQ(summary->IsIncluded(v), expected.IsIncluded(v)) << "summary value " << v;
            auto* tplot = dynamic_cast<CTPlotReportType*>(options.GetReportList().FindReport(105));
            ASSERT_NE(tplot, nullptr);
            // Carbon black gets its own t-plot settings, with a thickness range of 4.5 to 6.5, and
            // a density of 1.9 in the method's sample mass. The density is read from the reopened
            // method in both passes.
            if (c.kind == 4) {
                EXPECT_EQ(tplot->areaSource, 2);
                EXPECT_DOUBLE_EQ(tplot->params[CTPlotReportType::kLowerThickness], 4.5);
                EXPECT_DOUBLE_EQ(tplot->params[CTPlotReportType::kUpperThickness], 6.5);
                EXPECT_DOUBLE_EQ(method->GetInfo()->GetSampleMass().Density, 1.9);
            }
            // Micropores: carbons get the graphite adsorbent with slit pores
            // and the carbon-slit model; other solids the aluminosilicate
            // with cylindrical pores and the Tarazona model.
            auto* hk = dynamic_cast<CHKReportType*>(options.GetReportList().FindReport(108));
            auto* dft = dynamic_cast<CDFTReportType*>(options.GetReportList().FindReport(118));
            // Needed for every kind, because the list holds a report type whether or not it is
            // selected. Kind 0 selects neither 108 nor 118, and both must still be found.
            ASSERT_TRUE(hk && dft);
            if (c.kind == 5) {
                EXPECT_EQ(hk->physicalParams.GetSelected(), 2);
                EXPECT_EQ(hk->poreGeometry, CHKCalc::kSlit);
                EXPECT_EQ(dft->modelSpec.identifier, u"N2 - Carbon Slit Pores by NLDFT"_s);
            } else if (c.kind == 2) {
                EXPECT_EQ(hk->physicalParams.GetSelected(), 1);
                EXPECT_EQ(hk->poreGeometry, CHKCalc::kCylinder);
                EXPECT_EQ(dft->modelSpec.identifier, u"N2 - Tarazona NLDFT, Esf=30.0K"_s);
            }
        }
        // Frees this case's method before the next wizard runs; made must not be used after this.
        m_opened.reset();
    }
}

TEST_F(MethodWizardFillTest, KryptonMethodCalculatesPoAndTakesOneTarget)
{
    CGasMethodWizard wizard;
    ASSERT_TRUE(wizard.CreateViews());
    wizard.SelectSampleKind(0);
    // Choosing the file decides the adsorptive kind. The check that follows makes sure krypton was
    // recognised before the plan is tested, since the rest depends on it.
    wizard.ChooseAdsorptive(CFileSpec(m_files->GetFolderForKind(0) + u"krypton.ADP"_s));
    ASSERT_EQ(wizard.GetAdsorptiveKind(), mwz::kAdsorptiveKr);
    wizard.SetChoiceChecked(1, true);
    ASSERT_TRUE(wizard.Finish());
    auto method = NewGasAdsMethod(wizard.GetMethodPath(), accessvalue::kRead);
    ASSERT_TRUE(method && method->IsComplete());
    auto* cond = dynamic_cast<CGasAdsAnalysisCond*>(method->GetAnalysisConditions());
    ASSERT_NE(cond, nullptr);
    // An ASSERT, because the next line reads row 0, which an empty table does not have.
    ASSERT_EQ(cond->targetTable.GetCount(), 1);
    EXPECT_DOUBLE_EQ(cond->targetTable.GetAt(0).ValueAtConst(1), 0.25);
    EXPECT_EQ(cond->poAndT.PoType, PoCalculateFromPsat);
    EXPECT_EQ(cond->analysisAdsorptive.GetAdsorptiveName(), u"Kr"_s);
    // The description comes from krypton.ADP as MakeGas wrote it, so the gas file was read and not
    // merely named in the plan.
    EXPECT_EQ(cond->poAndT.psatGasDescription, u"Krypton"_s);
}

TEST_F(MethodWizardFillTest, UnreadableAdsorptiveLeavesTheConditionsAlone)
{
    CGasAdsAnalysisCond cond(nullptr);
    // Emptied so that a count of 0 after the failed fill shows that no planned row was written.
    cond.targetTable.Clear();
    // The plan itself is complete, with sample kind 0 and choice 1 set; only its gas file gone.ADP
    // is never written by SetUp. The refusal therefore comes from the file.
    mwz::SConditionsPlan plan = mwz::ConditionsPlan(0, 0, mwz::kAdsorptiveN2,
                                                    CFileSpec(m_files->GetFolderForKind(0) + u"gone.ADP"_s),
                                                    mwz::ChoiceSet().set(1));
    EXPECT_FALSE(cond.FillFromMethodPlan(plan));
    EXPECT_EQ(cond.targetTable.GetCount(), 0);
    // A plan with nothing filled in is refused as well.
    EXPECT_FALSE(cond.FillFromMethodPlan(mwz::SConditionsPlan{}));
}

} // namespace

namespace {

// The simple form of a method made in the wizard: the conditions and the
// adsorptive place their file combos, the report options have no group.
TEST_F(MethodWizardFillTest, SimpleFormGetsTheConditionsAndAdsorptiveCombos)
{
    CGasMethodWizard wizard;
    ASSERT_TRUE(wizard.CreateViews());
    wizard.SelectSampleKind(6);
    ASSERT_TRUE(wizard.Finish());
    auto* method = dynamic_cast<CGasAdsSample*>(m_opened.get());
    ASSERT_NE(method, nullptr);
    // The templates have to be registered before an editor is built on one of them.
    RegisterSimpleEditorTemplates();
    // Declared before the editor, which holds its address, so that the editor is destroyed first.
    CContainer host{u"Simple"_s};
    CGasAdsSimpleSampleEditor editor(CGasAdsSimpleSampleEditor::kSampleTemplate, method, &host);
    auto* conditions = dynamic_cast<CFileSelectComboField*>(editor.FindField(CGasAdsSimpleSampleEditor::kConditionsId));
    auto* adsorptive = dynamic_cast<CFileSelectComboField*>(editor.FindField(CGasAdsSimpleSampleEditor::kAdsorptiveId));
    ASSERT_TRUE(conditions && adsorptive);
    EXPECT_EQ(conditions->GetBoundText(), method->GetAnalysisConditions()->GetDescription());
    // The combo shows the description stored in the gas file, Nitrogen, and not the adsorptive's
    // name N2.
    EXPECT_EQ(adsorptive->GetBoundText(), u"Nitrogen"_s);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_NE(w, nullptr);
    for (const unsigned id : {CGasAdsSimpleSampleEditor::kConditionsId, CGasAdsSimpleSampleEditor::kAdsorptiveId}) {
        ui::IControl* c = w->FindControl(id);
        EXPECT_TRUE(c && c->IsEnabled()) << id;
    }
    ui::IControl* reports = w->FindControl(CGasAdsSimpleSampleEditor::kReportsId);
    EXPECT_TRUE(reports && reports->IsEnabled());
    // The report options field is a file combo like the other two, so a form showing a plain
    // control under this id fails here.
    EXPECT_NE(dynamic_cast<CFileSelectComboField*>(editor.FindField(CGasAdsSimpleSampleEditor::kReportsId)), nullptr);
    // Filling the combos while the form is built must not count as an edit, or a method merely
    // opened would look changed.
    EXPECT_FALSE(editor.IsModified()) << "placing the groups changes nothing";
}

TEST_F(MethodWizardFillTest, SimpleFormTakesTheReportOptionsOfAChosenFile)
{
    // Both files are written before the editor exists, so its combo can list them. The inner block
    // ends the life of the options file object before the form reads the file.
    const CStr folder = m_files->GetSelectorInfoForKind(4).GetFolder();
    const CFileSpec good(folder + u"tplot.RPO");
    const CFileSpec bad(folder + u"broken.RPO");
    {
        CReportOptionsFile file(GetSampleReportPrototypes(), m_files->GetFileManager(), good, accessvalue::kEdit);
        file.SetDescription(u"t-plot only"_s);
        ASSERT_TRUE(file.GetOptions().AddSelectedReport(105));
        auto* tplot = dynamic_cast<CTPlotReportType*>(file.GetOptions().GetReportList().FindReport(105));
        ASSERT_NE(tplot, nullptr);
        // A range chosen to be recognised later: 3.5 to 5.0 must turn up in the method's own
        // t-plot settings once the file is taken.
        tplot->SetThicknessRange(3.5, 5.0);
        ASSERT_TRUE(file.SaveAs(CFileSpec()));
        // 700 equal bytes, which do not read as an options file. The temporary stream is closed at
        // the end of the statement, so the content is on disk before TakeFile sees it.
        std::ofstream(bad.GetFullPath().ToUtf8(), std::ios::binary) << std::string(700, '\x33');
    }
    CGasMethodWizard wizard;
    ASSERT_TRUE(wizard.CreateViews());
    wizard.SelectSampleKind(0);
    ASSERT_TRUE(wizard.Finish());
    auto* method = dynamic_cast<CGasAdsSample*>(m_opened.get());
    ASSERT_NE(method, nullptr);
    auto* options = dynamic_cast<CSampleReportOptions*>(method->GetReportOptions());
    ASSERT_NE(options, nullptr);
    // The written form before any file is taken, for proving that the bad file left the options
    // untouched.
    const std::string before = WizardFillBody(*options);
    RegisterSimpleEditorTemplates();
    CContainer host{u"Simple"_s};
    CGasAdsSimpleSampleEditor editor(CGasAdsSimpleSampleEditor::kSampleTemplate, method, &host);
    CNoviceReportsSubEditor* group = nullptr;
    auto* combo = dynamic_cast<CFileSelectComboField*>(editor.FindField(CGasAdsSimpleSampleEditor::kReportsId));
    ASSERT_NE(combo, nullptr);
    std::vector<CStr> listed;
    for (const CStr& path : combo->GetEntryPaths())
        listed.push_back(CFileSpec(path).GetFileName());
    EXPECT_NE(std::find(listed.begin(), listed.end(), u"tplot.RPO"_s), listed.end());
    // The group is not reached through the combo, so it is picked out of the editor's sub-editors
    // by its type.
    for (CSubEditor* sub : editor.GetSubEditors())
        if (auto* g = dynamic_cast<CNoviceReportsSubEditor*>(sub))
            group = g;
    ASSERT_NE(group, nullptr);

    CLogger::Instance().GetQueue();
    // The bad file comes first, while the form is still unmodified. After the good one, IsModified
    // is true and could no longer show that a refusal changed nothing.
    EXPECT_FALSE(group->TakeFile(bad));
    EXPECT_EQ(WizardFillBody(*options), before) << "an unreadable file changes nothing";
    EXPECT_FALSE(editor.IsModified());
    EXPECT_FALSE(CLogger::Instance().GetQueue().empty()) << "the error is reported";

    ASSERT_TRUE(group->TakeFile(good));
    EXPECT_TRUE(editor.IsModified());
    // Exactly one id: the file's selection replaces the one the wizard made instead of being added
    // to it.
    EXPECT_EQ(WizardFillSelected(options->GetOptions()), std::vector<std::uint16_t>{105});
    auto* tplot = dynamic_cast<CTPlotReportType*>(options->GetOptions().GetReportList().FindReport(105));
    ASSERT_NE(tplot, nullptr);
    EXPECT_DOUBLE_EQ(tplot->params[CTPlotReportType::kLowerThickness], 3.5);
    EXPECT_DOUBLE_EQ(tplot->params[CTPlotReportType::kUpperThickness], 5.0);
    // The combo shows the file's description, not its file name.
    EXPECT_EQ(combo->GetBoundText(), u"t-plot only"_s);
    EXPECT_TRUE(editor.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/simple_method_form.png"));
    // The folder is shared by the suite and SetUp sweeps only .ADP and .MTH files, so these two
    // would otherwise appear in the next test's list.
    for (const CFileSpec& f : {good, bad})
        f.Delete();
}

} // namespace
