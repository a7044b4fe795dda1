// The method wizard: its rules as tables, and the wizard on real widgets
// building a method file.

#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "datafiles/TestParts.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CKVStaticField.h"
#include "foundation/CLogger.h"
#include "foundation/UnitCategories.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"
#include "platform/ui/Windows.h"
#include "sample/CSampleLog.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSample.h"
#include "sample_ui/CMethodWizard.h"
#include "sample/CSampleInformation.h"
#include "sample/SampleStandIns.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace mwz = methodwizard;

// Sets each bit, also those of choices a kind does not offer. Callers can pass it for any kind, as
// the rules go by the offered ones: krypton with 0b111111 still gives one row.
mwz::ChoiceSet WizardAllChoices()
{
    return mwz::ChoiceSet().set();
}

// Keeps the rows' order and repeats, because the desorption case passes the same pressures on the
// way up and down.
std::vector<double> WizardPressures(const std::vector<mwz::STargetRow>& rows)
{
    std::vector<double> out;
    for (const mwz::STargetRow& r : rows)
        out.push_back(r.relativePressure);
    return out;
}

// ---- the rules

struct SRowsCase {
    const char* name;
    int kind;
    mwz::EAdsorptiveKind adsorptive;
    unsigned checked; // bit n: choice n
    // The expected pressures in measuring order. The vectors are compared with ==, so a row too
    // many, a changed order or a value off by rounding fails the case.
    std::vector<double> pressures;
};

TEST(MethodWizardRules, TargetRowsFollowKindAdsorptiveAndChoices)
{
    // The bits count from the right: 0b101000 is choices 3 and 5. Choice 3 climbs from 0.95 to
    // 0.998 and choice 5 comes back from 0.995 down to 0.1, so 0.998 is not measured twice.
    const SRowsCase cases[] = {
        // Kind 6 offers only choice 1: one row, no tail without choice 3.
        {"heat-sensitive, BET only", 6, mwz::kAdsorptiveN2, 0b000010, {0.3}},
        {"krypton, low area", 0, mwz::kAdsorptiveKr, 0b111111, {0.25}},
        {"krypton, carbon black", 4, mwz::kAdsorptiveKr, 0b100110, {0.25}},
        {"nonporous, pore volume", 0, mwz::kAdsorptiveN2, 0b001000, {0.95, 0.99, 0.995, 0.998}},
        {"mesoporous, BET only", 1, mwz::kAdsorptiveN2, 0b000010, {0.3}},
        {"microporous, micropores", 2, mwz::kAdsorptiveN2, 0b000001, {0.001, 0.01}},
        // The turning point of the desorption branch occurs once.
        {"mesoporous, desorption",
         1,
         mwz::kAdsorptiveN2,
         0b101000,
         {0.95, 0.99, 0.995, 0.998, 0.995, 0.99, 0.95, 0.9, 0.1}},
        {"carbon black, t-plot", 4, mwz::kAdsorptiveN2, 0b000100, {0.7}},
    };
    for (const SRowsCase& c : cases) {
        const auto rows = mwz::TargetRows(c.kind, c.adsorptive, mwz::ChoiceSet(c.checked));
        EXPECT_EQ(WizardPressures(rows), c.pressures) << c.name;
    }
    // The offered choices depend on both kind and gas: kind 0 loses 3, 4 and 5 with krypton. The
    // order of the list is checked as well, and having no kind chosen offers nothing.
    EXPECT_EQ(mwz::OfferedChoices(6, mwz::kAdsorptiveN2), std::vector<int>{1});
    EXPECT_EQ(mwz::OfferedChoices(0, mwz::kAdsorptiveKr), std::vector<int>{1});
    EXPECT_EQ(mwz::OfferedChoices(0, mwz::kAdsorptiveN2), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(mwz::OfferedChoices(4, mwz::kAdsorptiveOther), (std::vector<int>{1, 2}));
    EXPECT_TRUE(mwz::OfferedChoices(mwz::kNoSampleKind, mwz::kAdsorptiveN2).empty());
}

TEST(MethodWizardRules, MicroporeKindsStartLowWithTheirOwnDose)
{
    // Kinds 2 and 3 share the low start at 0.001 but not the dose, which is 10 for kind 3 and 3
    // for kind 2.
    const auto framework = mwz::TargetRows(3, mwz::kAdsorptiveN2, WizardAllChoices());
    ASSERT_FALSE(framework.empty());
    EXPECT_DOUBLE_EQ(framework[0].relativePressure, 0.001);
    EXPECT_DOUBLE_EQ(framework[0].doseIncrement, 10.0);
    EXPECT_DOUBLE_EQ(framework[0].equilibrationInterval, 45.0);
    EXPECT_DOUBLE_EQ(mwz::TargetRows(2, mwz::kAdsorptiveN2, WizardAllChoices())[0].doseIncrement, 3.0);
    EXPECT_DOUBLE_EQ(mwz::SoakTemperatureFor(3), 190.0);
    EXPECT_DOUBLE_EQ(mwz::SoakTemperatureFor(6), 40.0);
    EXPECT_DOUBLE_EQ(mwz::SoakTemperatureFor(1), 300.0);

    // The soak given to the rules is the last step's. Kinds 2 and 5 get a step at 90 before it and
    // kind 4 one at 25, while kind 0 goes straight to it. The two lists run in step with each
    // other.
    struct SDegasCase {
        int kind;
        std::vector<double> soaks;
        std::vector<std::uint16_t> holds;
    } const degasCases[] = {
        {2, {90.0, 300.0}, {60, 480}}, {5, {90.0, 300.0}, {60, 480}}, {4, {25.0, 300.0}, {10, 60}}, {0, {300.0}, {60}}};
    for (const SDegasCase& c : degasCases) {
        // 300.7 is passed to show the cut: the last soak must come out as 300, not rounded up to
        // 301.
        const auto steps = mwz::DegasSteps(c.kind, 300.7);
        std::vector<double> soaks;
        std::vector<std::uint16_t> holds;
        for (const auto& s : steps) {
            soaks.push_back(s.soakTemperature);
            holds.push_back(s.holdTime);
            EXPECT_DOUBLE_EQ(s.rampRate, 10.0);
        }
        EXPECT_EQ(soaks, c.soaks) << "kind " << c.kind << ": the soak is cut to a whole degree";
        EXPECT_EQ(holds, c.holds) << "kind " << c.kind;
    }

    // The two plans are opposites in their free space settings: type 2 with the follow flag off
    // for kind 5 on N2, type 0 with the flag on for kind 0 on krypton.
    const mwz::SConditionsPlan measured = mwz::ConditionsPlan(5, 1, mwz::kAdsorptiveN2, CFileSpec(), WizardAllChoices());
    EXPECT_EQ(measured.freeSpaceType, 2);
    EXPECT_FALSE(measured.freeSpaceFollowFlag);
    EXPECT_DOUBLE_EQ(measured.morphologySetting, 50.0);
    const mwz::SConditionsPlan krypton = mwz::ConditionsPlan(0, 0, mwz::kAdsorptiveKr, CFileSpec(), WizardAllChoices());
    EXPECT_EQ(krypton.poType, 2);
    EXPECT_EQ(krypton.freeSpaceType, 0);
    EXPECT_TRUE(krypton.freeSpaceFollowFlag);
    EXPECT_DOUBLE_EQ(krypton.morphologySetting, 10.0);

    // Choice 0 alone gives kind 5 four reports. The count is asserted because the checks below
    // index into the list.
    const mwz::SReportPlan carbon = mwz::ReportPlan(5, mwz::ChoiceSet(0b000001));
    ASSERT_EQ(carbon.reports.size(), 4u);
    EXPECT_EQ(carbon.reports[2].reportId, 108);
    EXPECT_EQ(carbon.reports[2].hkParameterSet, 2);
    EXPECT_EQ(carbon.reports[3].dftModelNames.front(), u"Carbon Slit"_s);
    // Kind 4 has its own t-plot settings: choice 2 puts that report last, with setting 2 and an
    // upper limit of 6.5.
    const mwz::SReportPlan black = mwz::ReportPlan(4, mwz::ChoiceSet(0b000100));
    EXPECT_EQ(black.reports.back().tplotChoice, 2);
    EXPECT_DOUBLE_EQ(black.reports.back().tplotHigh, 6.5);
}

// ---- the wizard

// Sections that take the wizard's plan (the conditions and report libraries
// own the real ones); the last plans are kept for the tests.
mwz::SConditionsPlan g_conditionsPlan;
// The sections that receive the plans belong to the sample the wizard builds, out of the tests'
// reach, so the plans are copied to globals. They are not reset between tests; read them after a
// Finish() in the same test.
mwz::SReportPlan g_reportPlan;

class CPlanConditions : public CConditionsStandIn {
public:
    using CConditionsStandIn::CConditionsStandIn;
    // Returning true reports the plan as taken, so the wizard goes on to save the method.
    bool FillFromMethodPlan(const mwz::SConditionsPlan& plan) override
    {
        g_conditionsPlan = plan;
        return true;
    }
};

class CPlanReports : public CReportOptionsStandIn {
public:
    using CReportOptionsStandIn::CReportOptionsStandIn;
    // As with the conditions, the plan is stored as it came and reported as taken; no report is
    // built from it.
    bool FillFromMethodPlan(const mwz::SReportPlan& plan) override
    {
        g_reportPlan = plan;
        return true;
    }
};

// One file subsystem serves the whole suite, while each test installs it, fills the folders anew
// and takes the global hooks down again. A test that changes the file manager's state has to undo
// that itself.
class MethodWizardTest : public ::testing::Test {
protected:
    // The Qt application comes first, since no widget can be made without one.
    static void SetUpTestSuite()
    {
        test::EnsureQtApp();
        m_files = std::make_unique<CFileSubsystem>(u"5135");
        m_files->InitDirectoryKinds();
        m_files->GetFileManager()->SetCacheFileGroups({SFileGroupEntry(0, u"5135", 2)});
    }
    static void TearDownTestSuite() { m_files.reset(); }
    // The subsystem and the host are installed first and the part factories after the general
    // ones. The folders are then cleared and given exactly three adsorptive files, so what a test
    // finds there does not depend on the one before.
    void SetUp() override
    {
        SetFileSubsystem(m_files.get());
        SetDocumentHost(m_files.get());
        InstallSampleLog();
        RegisterGasAdsSubsetFactories(false);
        SSamplePartFactories parts;
        // The wizard's sample gets these sections in place of real ones, which is how its plans
        // reach the two globals.
        parts.conditions = [](CCoordSubset& sample) { return std::make_unique<CPlanConditions>(&sample); };
        parts.reportOptions = [](CCoordSubset& sample) { return std::make_unique<CPlanReports>(&sample); };
        SetSamplePartFactories(parts);
        m_adsorptives = m_files->GetFolderForKind(0);
        m_methods = m_files->GetSelectorInfoForFileKind(1).GetFolder();
        // Methods saved by earlier tests and adsorptive files are both removed. Other file types
        // stay, so a test that writes a sample file has to delete it.
        for (const CStr& folder : {m_adsorptives, m_methods})
            for (const auto& entry : std::filesystem::directory_iterator(folder.ToUtf8()))
                if (entry.path().extension() == ".ADP" || entry.path().extension() == ".MTH")
                    std::filesystem::remove(entry.path());
        MakeAdsorptive("nitrogen.ADP", u"N2"_s, u"Nitrogen"_s);
        MakeAdsorptive("krypton.ADP", u"Kr"_s, u"Krypton"_s);
        MakeAdsorptive("argon.ADP", u"Ar"_s, u"Argon"_s);
        CLogger::Instance().Shutdown();
    }
    // Pending window events run first, while the factories, host and subsystem they may need are
    // still installed.
    void TearDown() override
    {
        ui::ProcessEvents();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetDocumentHost(nullptr);
        SetFileSubsystem(nullptr);
        CLogger::Instance().Shutdown();
    }
    // The name is joined on as it is, so the folder text must already end with a separator.
    CFileSpec Adsorptive(const char* name) const { return CFileSpec(m_adsorptives + CStr::FromUtf8(name)); }
    // Writes a small file with a dummy part 320. Attribute 6 takes the short name, such as N2, and
    // attribute 4 the longer description. A failed assertion here ends this helper, not the test
    // that called it.
    void MakeAdsorptive(const char* file, const CStr& name, const CStr& description)
    {
        CSubsetFile f(m_files->GetFileManager(), Adsorptive(file), SHubKey(), 2);
        test::CBytesPart part(nullptr, 320, "x");
        f.WriteSubset(part);
        f.SetAttribute(0, u"5135"_s);
        f.SetAttribute(6, name);
        f.SetAttribute(4, description);
        ASSERT_TRUE(f.Commit()) << file;
    }
    // Makes a wizard with its pages built. Any message in the log queue is turned into a test
    // failure, so a test starts from a silent wizard. Plain EXPECT is used because ASSERT cannot
    // return from a function with a result.
    std::unique_ptr<CGasMethodWizard> Wizard()
    {
        auto wizard = std::make_unique<CGasMethodWizard>();
        EXPECT_TRUE(wizard->CreateViews());
        for (const auto& m : CLogger::Instance().GetQueue())
            ADD_FAILURE() << m.text.ToUtf8();
        return wizard;
    }

    // Static so that it outlives the single tests; it is made and dropped by the two suite
    // functions.
    static inline std::unique_ptr<CFileSubsystem> m_files;
    CStr m_adsorptives;
    CStr m_methods;
};

TEST_F(MethodWizardTest, ChoicesFollowTheKindAndKeepTheirChecks)
{
    auto wizard = Wizard();
    EXPECT_EQ(wizard->GetSampleKind(), 0);
    EXPECT_EQ(wizard->GetShownChoices(), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_TRUE(wizard->GetAdsorptiveCombo()->IsRestricted());
    // The description texts are numbered in the order of the kinds, so kind 0 has the first number
    // itself.
    EXPECT_EQ(wizard->GetKindText()->GetText(), CStr(CGasMethodWizard::kFirstKindDescription));

    wizard->SelectSampleKind(2);
    EXPECT_EQ(wizard->GetShownChoices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(wizard->GetAdsorptiveCombo()->IsRestricted());
    // Choices 3 and 1 are cleared under kind 2, then kind 4 hides 0, 3, 4 and 5. A hidden choice
    // reads as unchecked, but its own check is kept for when it is shown again.
    wizard->SetChoiceChecked(3, false);
    wizard->SetChoiceChecked(1, false);
    wizard->SelectSampleKind(4);
    EXPECT_EQ(wizard->GetShownChoices(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(wizard->IsChoiceChecked(0)) << "a hidden choice counts as unchecked";
    wizard->SetChoiceChecked(1, true);
    // Back under kind 2, choice 3 is still clear, as it was left, while 0, 4 and 5 have their
    // checks again.
    wizard->SelectSampleKind(2);
    EXPECT_TRUE(wizard->IsChoiceChecked(0));
    EXPECT_FALSE(wizard->IsChoiceChecked(3));
    EXPECT_TRUE(wizard->IsChoiceChecked(4));
    EXPECT_TRUE(wizard->IsChoiceChecked(5));
    EXPECT_TRUE(wizard->IsChoiceChecked(1)) << "checked while kind 4 showed it";

    wizard->SelectSampleKind(3);
    EXPECT_DOUBLE_EQ(wizard->GetSoakTemperature(), 190.0);
    wizard->SelectSampleKind(6);
    EXPECT_DOUBLE_EQ(wizard->GetSoakTemperature(), 40.0);
    EXPECT_EQ(wizard->GetShownChoices(), std::vector<int>{1});

    // Krypton with the low-area kind offers BET alone; argon is not offered
    // while the kind is restricted to N2 and Kr.
    wizard->SelectSampleKind(0);
    // A refused file leaves the earlier choice in place, so the kind of gas stays N2 rather than
    // becoming unknown.
    wizard->ChooseAdsorptive(Adsorptive("argon.ADP"));
    EXPECT_EQ(wizard->GetAdsorptiveKind(), mwz::kAdsorptiveN2) << "the restricted chooser refuses argon";
    wizard->ChooseAdsorptive(Adsorptive("krypton.ADP"));
    EXPECT_EQ(wizard->GetShownChoices(), std::vector<int>{1});
    // Changing the kind drops krypton, and the offered choices are worked out again for N2.
    wizard->SelectSampleKind(1);
    EXPECT_EQ(wizard->GetAdsorptiveKind(), mwz::kAdsorptiveN2) << "a new kind starts from the N2 file again";
    EXPECT_EQ(wizard->GetShownChoices(), (std::vector<int>{1, 2, 3, 4, 5})) << "and offers what N2 allows";
}

TEST_F(MethodWizardTest, FirstPageRendersToAnImage)
{
    auto wizard = Wizard();
    ASSERT_NE(wizard->GetWindow(), nullptr);
    EXPECT_EQ(wizard->GetCurrentPage(), 0);
    ui::ProcessEvents();
    const std::string png = std::string(POROSA_BUILD_DIR) + "/method_wizard_page1.png";
    EXPECT_TRUE(wizard->GetWindow()->SaveImage(png));
    // The descriptions stand on the second page, and the labels are searched there by visibility,
    // so the wizard must have moved on before the loop.
    wizard->OnNext();
    EXPECT_EQ(wizard->GetCurrentPage(), 1);
    // Each kind's description is shown whole on the second page.
    auto* page = static_cast<QWidget*>(wizard->GetWindow()->GetNativeHandle());
    ASSERT_NE(page, nullptr);
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        wizard->SelectSampleKind(kind);
        // The layout has to settle before the label's size is measured, or the check would use the
        // room of the description before it.
        ui::ProcessEvents();
        const QString text = QString::fromStdString(CStr(CGasMethodWizard::kFirstKindDescription + kind).ToUtf8());
        const QLabel* shown = nullptr;
        // The label has no name to look up, so it is found by its text; a label that is not
        // visible does not count.
        for (const QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == text)
                shown = l;
        ASSERT_NE(shown, nullptr);
        // A wrapped label needs the height its text takes at the present width, an unwrapped one
        // the height of a single line. The unwrapped one must also fit in width, which is checked
        // below.
        const int need = shown->wordWrap() ? shown->heightForWidth(shown->contentsRect().width())
                                           : shown->fontMetrics().height();
        EXPECT_LE(need, shown->contentsRect().height());
        EXPECT_TRUE(shown->wordWrap() || shown->fontMetrics().horizontalAdvance(text) <= shown->contentsRect().width())
            << "cut: " << text.toStdString();
        if (kind == 1) // the longest description
            EXPECT_TRUE(wizard->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/method_wizard_page2.png"));
    }
    wizard->OnPrevious();
    EXPECT_EQ(wizard->GetCurrentPage(), 0);
}

TEST_F(MethodWizardTest, FinishSavesAMethodThatReopensWithItsDegasProgram)
{
    // The temperature unit is shared by the whole program, so it is kept and put back once the
    // method is saved.
    const std::int16_t unit = units::AbsTempInternalC.GetActiveUnit();
    units::AbsTempInternalC.SetActiveUnit(54); // kelvin
    auto wizard = Wizard();
    wizard->SelectSampleKind(4);
    // Choice 2 adds the row at 0.7 to the one at 0.3, the two pressures expected in the conditions
    // plan below.
    wizard->SetChoiceChecked(2, true);
    ASSERT_TRUE(wizard->CanFinish());
    ASSERT_TRUE(wizard->Finish());
    units::AbsTempInternalC.SetActiveUnit(unit);

    const CFileSpec path = wizard->GetMethodPath();
    ASSERT_TRUE(path.FileExists());
    EXPECT_EQ(path.GetExtension(), u".MTH"_s);
    EXPECT_EQ(WizardPressures(g_conditionsPlan.rows), (std::vector<double>{0.3, 0.7}));
    EXPECT_TRUE(g_conditionsPlan.adsorptivePath.IsSamePathAs(Adsorptive("nitrogen.ADP")));
    ASSERT_FALSE(g_reportPlan.reports.empty());
    EXPECT_EQ(g_reportPlan.reports.back().reportId, 105);

    // The method is opened again from its file, so the degas steps checked here have been through
    // saving and loading.
    auto method = NewGasAdsMethod(path, accessvalue::kRead);
    ASSERT_TRUE(method && method->IsComplete());
    const CDegasTable& table = method->GetDegasConditions()->GetTable();
    // Kind 4 has two degas steps, 25 and then 300, and the count is asserted before they are read.
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_DOUBLE_EQ(table.GetStep(0).SoakTemp, 25.0);
    EXPECT_DOUBLE_EQ(table.GetStep(1).SoakTemp, 300.0) << "300 °C stays 300 °C with kelvin shown";
    EXPECT_EQ(table.GetStep(1).SoakTime, 60);
    EXPECT_DOUBLE_EQ(method->GetInfo()->GetSampleMass().Density, 1.9);
}

// The method is made while the default sample's file, read anew, is the
// current default file, even when another kind's default file was current.
TEST_F(MethodWizardTest, FinishMakesTheMethodFromTheDefaultSamplesFileReadAnew)
{
    CFileManager* manager = m_files->GetFileManager();
    const CFileSpec defaultSample(m_methods + u"wizard-default.SMP");
    {
        // The default sample is saved and closed inside this block, so its file is complete before
        // the manager is pointed at it.
        auto made = NewGasAdsDefaultSample(manager, defaultSample, u"5135"_s, accessvalue::kEdit);
        ASSERT_TRUE(made && made->IsComplete());
        ASSERT_TRUE(made->SaveAs(CFileSpec()));
    }
    constexpr std::uint16_t kOtherKind = 320;
    // The order matters: the default set last becomes the current one. Argon comes second, so the
    // sample's file is not current when the wizard starts, which the two assertions below confirm.
    manager->SetDefaultFilePath(defaultSample, CGasMethodWizard::kDocumentType);
    manager->SetDefaultFilePath(Adsorptive("argon.ADP"), kOtherKind);
    ASSERT_NE(manager->GetCurrentDefaultFile(), nullptr);
    ASSERT_TRUE(manager->GetCurrentDefaultFile()->GetFileSpec().IsSamePathAs(Adsorptive("argon.ADP")));

    auto wizard = Wizard();
    wizard->SelectSampleKind(0);
    ASSERT_TRUE(wizard->Finish());
    // Finish() has to make the sample's file current again; were the argon file still current, the
    // method would have been made beside the wrong defaults.
    ASSERT_NE(manager->GetCurrentDefaultFile(), nullptr);
    EXPECT_TRUE(manager->GetCurrentDefaultFile()->GetFileSpec().IsSamePathAs(defaultSample))
        << manager->GetCurrentDefaultFile()->GetFileSpec().GetFullPath().ToUtf8();

    // The manager is shared by the suite, so both defaults are cleared. The sample file is deleted
    // by hand, because SetUp() removes just .ADP and .MTH files.
    manager->SetDefaultFilePath(CFileSpec(), kOtherKind);
    manager->SetDefaultFilePath(CFileSpec(), CGasMethodWizard::kDocumentType);
    std::filesystem::remove(defaultSample.NativePath());
}

// An adsorptive file gone between choosing it and finishing stops the
// wizard: the user is told which file, and no method file is made.
TEST_F(MethodWizardTest, AnAdsorptiveFileGoneBeforeFinishMakesNoMethod)
{
    auto wizard = Wizard();
    wizard->SelectSampleKind(1);
    ASSERT_TRUE(wizard->CanFinish());
    // Counts the method files on disk, so that a file left behind by a failed Finish() is noticed
    // even if the wizard reports no path.
    const auto methods = [this] {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(CFileSpec(m_methods).NativePath()))
            n += entry.path().extension() == ".MTH" ? 1 : 0;
        return n;
    };
    const std::size_t before = methods();
    // The file goes after CanFinish() has agreed, so the loss can come to light only in Finish()
    // itself.
    std::filesystem::remove(Adsorptive("nitrogen.ADP").NativePath());
    // The queue's length is noted first: it must grow during Finish(), and its newest message must
    // name the missing file.
    const std::size_t shown = CLogger::Instance().GetQueue().size();
    EXPECT_FALSE(wizard->Finish());
    const auto& queue = CLogger::Instance().GetQueue();
    ASSERT_GT(queue.size(), shown) << "the user is told";
    EXPECT_NE(queue.back().text.Find(Adsorptive("nitrogen.ADP").GetFullPath()), -1) << queue.back().text.ToUtf8();
    EXPECT_TRUE(wizard->GetMethodPath().IsEmpty());
    EXPECT_EQ(methods(), before);
}

TEST_F(MethodWizardTest, NothingCheckedOrNoNitrogenFileIsRefused)
{
    auto wizard = Wizard();
    wizard->SelectSampleKind(6);
    // Kind 6 offers choice 1 alone, so clearing it leaves nothing to measure and the wizard may
    // not finish.
    wizard->SetChoiceChecked(1, false);
    EXPECT_FALSE(wizard->CanFinish());
    std::filesystem::remove(Adsorptive("nitrogen.ADP").NativePath());
    // This wizard is made directly, since the Wizard() helper expects the pages to be built and
    // would fail the test.
    CGasMethodWizard none;
    EXPECT_FALSE(none.CreateViews()) << "no N2 adsorptive file: no pages";
    EXPECT_EQ(none.GetPageCount(), 0);
}

} // namespace
