// The report options as a file-backed part: inside a sample, and as a
// report-options file with the report types' own sections beside it.

#include <gtest/gtest.h>

#include "collected/CGasAdsCollectedData.h"
#include "collected/CollectedReportOptions.h"
#include "collected/IsothermReduction.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "sample/SampleFixture.h"

#include <pugixml.hpp>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// A report type that keeps one 16-bit value in a section of its own.
class CSectionReportType : public CReportTypeBase {
public:
    static constexpr std::uint16_t kSection = 391;
    explicit CSectionReportType(std::uint16_t id, std::uint16_t section = kSection) : m_id(id), m_section(section) {}
    std::uint16_t GetReportId() const override { return m_id; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer*) const override
    {
        return std::make_unique<CSectionReportType>(m_id, m_section);
    }
    std::uint16_t GetSectionType() const override { return m_section; }
    void SetDefaults() override { value = 7; }
    std::uint32_t GetSize() const override { return 3; }
    bool ReadBody(std::istream& is) override { return bin::ReadInto(is, value); }
    bool WriteBody(std::ostream& os) const override
    {
        bin::Write(os, value);
        return static_cast<bool>(os);
    }
    std::uint16_t value = 7;

private:
    std::uint16_t m_id;
    std::uint16_t m_section;
};

class SampleReportOptionsTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
    }
    static CGasAdsReportOpt& Options(CGasAdsSample& sample)
    {
        return dynamic_cast<CSampleReportOptions&>(*sample.GetReportOptions()).GetOptions();
    }
};

// The sample's collected data read the reduction's switches and each
// report's pressure range from the sample's own report options.
TEST_F(SampleReportOptionsTest, TheCollectedDataReadTheSamplesOptions)
{
    auto sample = NewSample("linked.SMP");
    auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
    auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(data.GetReportOptions(), static_cast<ICollectedReportOptions*>(part));

    CGasAdsReportOpt& o = Options(*sample);
    o.SetUseThermTransCorrection(1);
    ASSERT_TRUE(o.SetTubeInsideDiameter(6.35));
    o.SetIsothermSmoothing(1);
    EXPECT_TRUE(part->UsesThermalTranspiration());
    const SReductionInputs inputs = data.GetReductionInputs(false);
    EXPECT_EQ(inputs.tubeInsideDiameter, 6.35);
    EXPECT_TRUE(inputs.smoothing);

    part->SetPressureRange(ReportID::kBET, SReportPressureRange{true, 0.05, 0.3});
    SReportPressureRange range;
    ASSERT_TRUE(part->GetPressureRange(ReportID::kBET, range));
    EXPECT_EQ(range.low, 0.05);
    EXPECT_EQ(range.high, 0.3);
    EXPECT_TRUE(range.relative);
    EXPECT_FALSE(part->GetPressureRange(9999, range)) << "no report type of that id";
}

TEST_F(SampleReportOptionsTest, SampleKeepsItsOptionsAcrossSaveAndReopen)
{
    {
        auto sample = NewSample("source.SMP");
        CGasAdsReportOpt& o = Options(*sample);
        // The sample's options carry the sample kind's 24 report types.
        ASSERT_EQ(o.GetReportList().GetCount(), kGasAdsReportOrder.size());
        o.ClearSelectedReports();
        ASSERT_TRUE(o.AddSelectedReport(ReportID::kIsotherm));
        ASSERT_TRUE(o.AddSelectedReport(ReportID::kSummary));
        o.SetHeaderText(u"Lab 4"_s);
        o.GetOverlayList().SetName(3, u"other.SMP"_s);
        ASSERT_TRUE(o.SetTubeInsideDiameter(6.5));
        o.SetUseThermTransCorrection(1);
        ASSERT_TRUE(sample->SaveAs(Path("X.SMP")));
    }
    {
        CSubsetFile file(nullptr, Path("X.SMP"), SHubKey(), 3);
        EXPECT_TRUE(file.HasSubset(CReportOptionsSubset::kSubsetType));
    }
    auto back = NewSample("X.SMP", accessvalue::kRead);
    const CGasAdsReportOpt& o = Options(*back);
    ASSERT_EQ(o.GetSelectedIdCount(), 2);
    EXPECT_EQ(o.GetSelectedId(0), ReportID::kIsotherm);
    EXPECT_EQ(o.GetSelectedId(1), ReportID::kSummary);
    // Report-list order, not selection order.
    ASSERT_NE(o.GetSelectedReport(0), nullptr);
    EXPECT_EQ(o.GetSelectedReport(0)->GetReportId(), ReportID::kSummary);
    EXPECT_EQ(o.GetHeaderText().ToUtf8(), "Lab 4");
    EXPECT_EQ(o.GetOverlayList().GetName(3).ToUtf8(), "other.SMP");
    EXPECT_DOUBLE_EQ(o.GetTubeInsideDiameter(), 6.5);
    EXPECT_EQ(o.GetUseThermTransCorrection(), 1);
    EXPECT_TRUE(back->GetReportOptions()->HasIsothermReport());
}

// The sample kind's real report types, as the program registers them.
class SampleReportTypesTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SetFileSubsystem(&m_files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
        RegisterGasAdsReportList(m_files);
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
    }
    static CGasAdsReportOpt& Options(CGasAdsSample& sample)
    {
        return dynamic_cast<CSampleReportOptions&>(*sample.GetReportOptions()).GetOptions();
    }
    CFileSubsystem m_files{u"5135"_s};
};

// When the analysis starts (status 2) the reports take the adsorptive: the
// HK report gets a record of its name and selects it, the summary's single
// point goes back to automatic, and a supercritical adsorptive gives the
// user-defined report an absolute range.
TEST_F(SampleReportTypesTest, AnalysisStartHandsTheAdsorptiveToTheReports)
{
    for (const bool supercritical : {false, true}) {
        auto sample = NewSample(supercritical ? "super.SMP" : "plain.SMP");
        auto* adsorptive = dynamic_cast<CAdsorptiveDataSubset*>(sample->GetAdsorptiveData());
        ASSERT_NE(adsorptive, nullptr);
        adsorptive->GetData().adsorptive = u"Xe"_s;
        adsorptive->GetData().supercritical = supercritical ? 1 : 0;
        CGasAdsReportOpt& o = Options(*sample);
        auto* hk = dynamic_cast<CHKReportType*>(o.GetReportList().FindReport(ReportID::kHorvathKawazoe));
        auto* summary = dynamic_cast<CSummaryReportType*>(o.GetReportList().FindReport(ReportID::kSummary));
        auto* user = dynamic_cast<CReportType*>(o.GetReportList().FindReport(ReportID::kUserDefined));
        ASSERT_NE(hk, nullptr);
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(user, nullptr);
        ASSERT_LT(hk->physicalParams.FindByName(u"Xe"_s), 0);
        summary->SetSinglePointPressure(0.25);
        user->GetPressureRange() = CPressureRange(0.05, 0.3, 1);

        sample->SetStatus(2);
        EXPECT_GE(hk->physicalParams.FindByName(u"Xe"_s), 0) << "no record for the adsorptive";
        EXPECT_EQ(hk->physicalParams.GetSelectedAdsorptive(), u"Xe"_s);
        EXPECT_LE(summary->GetSinglePointPressureSetting(), 0.0) << "the single point is not automatic";
        const CPressureRange& range = user->GetPressureRange();
        if (supercritical) {
            EXPECT_EQ(range.GetMinimum(), 0.0);
            EXPECT_EQ(range.GetMaximum(), 1000.0);
            EXPECT_FALSE(range.IsRelative());
        } else {
            EXPECT_EQ(range.GetMaximum(), 0.3) << "a plain adsorptive keeps the range";
        }
    }
}

// On a model whose samples reach high pressures (option 8204) the absolute
// range a supercritical adsorptive gives the user-defined report reaches
// 7500 mmHg instead of 1000.
TEST_F(SampleReportTypesTest, AHighPressureModelWidensTheUserDefinedAbsoluteRange)
{
    for (const bool highPressure : {false, true}) {
        SCOPED_TRACE(highPressure);
        auto sample = NewSample(highPressure ? "high.SMP" : "low.SMP");
        auto set = std::make_shared<CSubsetOptions>();
        set->SetFieldFlag(8204, highPressure);
        const CStr group = highPressure ? u"range8204"_s : u"rangePlain"_s;
        RegisterSubsetOptions(group, set);
        sample->UseSubsetOptions(group);
        auto* adsorptive = dynamic_cast<CAdsorptiveDataSubset*>(sample->GetAdsorptiveData());
        ASSERT_NE(adsorptive, nullptr);
        adsorptive->GetData().supercritical = 1;
        auto* user = dynamic_cast<CReportType*>(Options(*sample).GetReportList().FindReport(ReportID::kUserDefined));
        ASSERT_NE(user, nullptr);
        user->GetPressureRange() = CPressureRange(0.05, 0.3, 1);

        sample->SetStatus(2);
        const CPressureRange& range = user->GetPressureRange();
        EXPECT_EQ(range.GetMinimum(), 0.0);
        EXPECT_EQ(range.GetMaximum(), highPressure ? 7500.0 : 1000.0);
        EXPECT_FALSE(range.IsRelative());
    }
}

// The sample's collected data read the options' thermal-transpiration
// switch and tube diameter: with the switch on, a low-pressure point's
// corrected pressure is the measured one times the transpiration factor
// (0.05 mmHg in a 6 mm tube with a 0.354 nm molecule, 77.35 K bath and
// 298 K manifold: 0.026818 mmHg), and the XML export names the threshold;
// off, the point keeps its measured pressure. The report types' pressure
// ranges and the summary's pressures are reached through the same options.
namespace {

// The isotherm report's section as an older program stored it: version 5,
// its 168-byte report header, then the body with the molecular weight 10
// bytes before its end.
class COldIsothermSection : public CFileKVI {
public:
    COldIsothermSection(std::uint16_t type, double molecularWeight) : CFileKVI(nullptr), m_type(type)
    {
        CIsothermReportType options;
        std::ostringstream body;
        options.WriteBody(body);
        m_body = std::string(168, '\0') + body.str();
        std::memcpy(m_body.data() + m_body.size() - 10, &molecularWeight, sizeof(double));
    }
    std::uint16_t GetSubsetType() const override { return m_type; }
    std::uint8_t GetVersion() const override { return 5; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_body.size() + 1); }
    bool ReadBody(std::istream&) override { return false; }
    bool WriteBody(std::ostream& os) const override
    {
        bin::WriteBytes(os, m_body.data(), m_body.size());
        return os.good();
    }

private:
    std::uint16_t m_type;
    std::string m_body;
};

} // namespace

// A sample whose isotherm options were stored by an older program opens
// with the isotherm's molecular weight as its adsorptive's (those files
// kept it there); options of the current version leave the adsorptive's.
TEST_F(SampleReportTypesTest, OlderIsothermOptionsGiveTheAdsorptiveItsMolecularWeight)
{
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older);
        const char* name = older ? "older.SMP" : "current.SMP";
        std::uint16_t section = 0;
        {
            auto sample = NewSample(name);
            auto* isotherm = Options(*sample).GetReportList().FindReportAs<CIsothermReportType>();
            ASSERT_NE(isotherm, nullptr);
            section = isotherm->GetSectionType();
            dynamic_cast<CAdsorptiveDataSubset&>(*sample->GetAdsorptiveData()).SetMolecularWeight(28.0134);
            ASSERT_TRUE(sample->SaveAs(Path(name)));
        }
        if (older) {
            COldIsothermSection old(section, 39.948);
            ASSERT_TRUE(CSubsetFile::WriteOne(Path(name), old));
        }
        auto back = NewSample(name, accessvalue::kRead);
        const auto* adsorptive = dynamic_cast<CAdsorptiveDataSubset*>(back->GetAdsorptiveData());
        ASSERT_NE(adsorptive, nullptr);
        EXPECT_DOUBLE_EQ(adsorptive->GetMolecularWeight().GetValue(), older ? 39.948 : 28.0134);
        // A reload of the open sample (File > Revert) takes it again.
        if (older) {
            dynamic_cast<CAdsorptiveDataSubset&>(*back->GetAdsorptiveData()).SetMolecularWeight(1.0);
            ASSERT_TRUE(back->Load(back->GetSubsetFile()));
            EXPECT_DOUBLE_EQ(adsorptive->GetMolecularWeight().GetValue(), 39.948);
        }
    }
}

TEST_F(SampleReportTypesTest, CollectedDataReduceWithTheOptionsTranspirationSettings)
{
    auto sample = NewSample("transpiration.SMP");
    auto* collected = GetSamplePart<CGasAdsCollectedData>(*sample);
    auto* adsorptive = GetSamplePart<CAdsorptiveDataSubset>(*sample);
    ASSERT_NE(collected, nullptr);
    ASSERT_NE(adsorptive, nullptr);
    auto* options = dynamic_cast<ICollectedReportOptions*>(sample->GetReportOptions());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(collected->GetReportOptions(), options);
    adsorptive->GetData().hardSphereDiameter = 0.354;
    CGasCollPoAndT& po = collected->GetPoAndT();
    po.PoType = PoEntered;
    po.enteredPo.SetValue(760.0);
    po.temperatureType = TempEntered;
    po.enteredTemperature.SetValue(77.35);
    po.ambientTemperature.SetValue(298.0);
    const double measured[] = {0.05, 0.4, 300.0};
    for (std::uint16_t i = 0; i < 3; ++i)
        collected->SetPoint(i, measured[i], 10.0 * (i + 1), i, true);
    CGasAdsReportOpt& o = Options(*sample);
    ASSERT_TRUE(o.SetTubeInsideDiameter(6.0));
    for (const bool on : {false, true}) {
        o.SetUseThermTransCorrection(on ? 1 : 0);
        collected->Recalculate();
        const CPressureData& low = collected->GetPressureTable().GetAt(0);
        EXPECT_NEAR(low.ValueAtConst(3), on ? 0.026818 : 0.05, 1e-6) << on;
        EXPECT_DOUBLE_EQ(low.ValueAtConst(1), low.ValueAtConst(3) / 760.0) << on;
        EXPECT_EQ(collected->GetPressureTable().GetAt(2).ValueAtConst(3), 300.0) << on;
        pugi::xml_document doc;
        pugi::xml_node info = doc.append_child("sampleInformation");
        collected->ExportXml(info);
        EXPECT_STREQ(info.child("thermTransThreshold").child_value("value"), on ? "0.99" : "0");
    }
    EXPECT_DOUBLE_EQ(options->GetTubeDiameter(), 6.0);
    EXPECT_FALSE(options->SmoothsIsotherm());
    o.SetIsothermSmoothing(1);
    EXPECT_TRUE(options->SmoothsIsotherm());

    SReportPressureRange range{false, 2.0, 400.0};
    options->SetPressureRange(ReportID::kBET, range);
    SReportPressureRange back;
    ASSERT_TRUE(options->GetPressureRange(ReportID::kBET, back));
    EXPECT_FALSE(back.relative);
    EXPECT_EQ(back.low, 2.0);
    EXPECT_EQ(back.high, 400.0);
    EXPECT_FALSE(options->GetPressureRange(9999, back));
    options->SetSummaryPressures(0.2, 0.95);
    auto* summary = o.GetReportList().FindReportAs<CSummaryReportType>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetSinglePointPressure(CSummaryReportType::kSinglePointAdsorption), 0.2);
    EXPECT_EQ(summary->GetSinglePointPressure(CSummaryReportType::kSinglePointDesorption), 0.95);
}

// The sample numbers the interactive editors across its report list, in
// list order: each number opens its own report's editor, the first number
// past one report's editors opens the next report's first.
// A report type with one interactive editor, put after the one with two.
class COneEditorReportType : public CStandInReportType {
public:
    explicit COneEditorReportType(std::uint16_t reportId, CBaseDataContainer* parent = nullptr)
        : CStandInReportType(reportId, parent)
    {
    }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override
    {
        return std::make_unique<COneEditorReportType>(GetReportId(), parent);
    }
    unsigned GetInteractiveEditorCount() const override { return 1; }
};

TEST_F(SampleReportTypesTest, EachEditorNumberOpensItsOwnReportsEditor)
{
    std::vector<std::pair<std::uint16_t, unsigned>> opened;
    const std::uint16_t withEditors[] = {ReportID::kIsotherm, ReportID::kBET, ReportID::kTPlot, ReportID::kDubinin,
                                         ReportID::kMP};
    for (std::uint16_t id : withEditors)
        RegisterInteractiveEditor(id, [&opened](CReportType& type, unsigned n, CContainer*, std::shared_ptr<GADList>) {
            opened.emplace_back(type.GetReportId(), n);
            return true;
        });
    auto sample = NewSample("editors.SMP");
    CReportListBase& list = Options(*sample).GetReportList();
    ASSERT_TRUE(list.RemoveAt(static_cast<std::uint16_t>(list.IndexOfReport(ReportID::kMP))));
    ASSERT_TRUE(list.Add(new COneEditorReportType(ReportID::kMP)));
    const std::vector<std::pair<std::uint16_t, unsigned>> expected = {
        {ReportID::kIsotherm, 0}, {ReportID::kBET, 0},     {ReportID::kTPlot, 0},
        {ReportID::kDubinin, 0},  {ReportID::kDubinin, 1}, {ReportID::kMP, 0},
    };
    ASSERT_EQ(sample->GetInteractiveEditorCount(), static_cast<int>(expected.size()));
    for (int n = 0; n < static_cast<int>(expected.size()); ++n) {
        opened.clear();
        EXPECT_EQ(sample->OpenInteractiveEditor(n, nullptr), 1) << "editor " << n;
        EXPECT_EQ(opened, (std::vector<std::pair<std::uint16_t, unsigned>>{expected[static_cast<std::size_t>(n)]}))
            << "editor " << n;
        const auto* type = dynamic_cast<const CReportType*>(
            Options(*sample).GetReportList().FindReport(expected[static_cast<std::size_t>(n)].first));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(sample->GetInteractiveEditorName(n),
                  type->GetDisplayText(expected[static_cast<std::size_t>(n)].second));
    }
    opened.clear();
    EXPECT_EQ(sample->OpenInteractiveEditor(static_cast<int>(expected.size()), nullptr), 0) << "past the last";
    EXPECT_EQ(sample->OpenInteractiveEditor(-1, nullptr), 0);
    EXPECT_TRUE(opened.empty());
    for (std::uint16_t id : withEditors)
        RegisterInteractiveEditor(id, {});
}

// An editor registered for its report class gets the report type as that
// class; under the same id a type of another class (a stand-in the list
// holds instead) opens nothing, and the opener never sees it.
TEST_F(SampleReportTypesTest, AnEditorOfAReportClassOpensOnlyOnThatClass)
{
    std::vector<std::uint16_t> opened;
    RegisterInteractiveEditorOf<CHKReportType>(
        ReportID::kHorvathKawazoe, [&opened](CHKReportType& hk, unsigned, CContainer*, std::shared_ptr<GADList>) {
            opened.push_back(hk.GetReportId());
            return true;
        });
    RegisterInteractiveEditorOf<CSummaryReportType>(
        ReportID::kBET, [&opened](CSummaryReportType& summary, unsigned, CContainer*, std::shared_ptr<GADList>) {
            opened.push_back(summary.GetReportId());
            return true;
        });
    auto sample = NewSample("typed.SMP");
    CReportListBase& list = Options(*sample).GetReportList();
    auto* hk = list.FindReportAs<CHKReportType>(ReportID::kHorvathKawazoe);
    auto* bet = list.FindReportAs<CReportType>(ReportID::kBET);
    ASSERT_NE(hk, nullptr);
    ASSERT_NE(bet, nullptr);
    EXPECT_EQ(list.FindReportAs<CSummaryReportType>(ReportID::kBET), nullptr) << "another class under the id";
    EXPECT_TRUE(hk->OpenInteractiveEditor(0, nullptr, nullptr));
    EXPECT_FALSE(bet->OpenInteractiveEditor(0, nullptr, nullptr)) << "the BET report is no summary";
    EXPECT_EQ(opened, std::vector<std::uint16_t>{ReportID::kHorvathKawazoe});
    RegisterInteractiveEditor(ReportID::kHorvathKawazoe, {});
    RegisterInteractiveEditor(ReportID::kBET, {});
}

class ReportOptionsFileTest : public test::DocumentHostTest {
protected:
    ReportOptionsFileTest()
    {
        m_prototypes.SetOwning(true);
        m_prototypes.Add(new CStandInReportType(ReportID::kSummary));
        m_prototypes.Add(new CSectionReportType(ReportID::kBET));
        m_prototypes.Add(new CSectionReportType(ReportID::kLangmuir, kLangmuirSection));
    }
    static constexpr std::uint16_t kLangmuirSection = 392;
    std::unique_ptr<CReportOptionsFile> Open(const char* name, std::int32_t access = accessvalue::kEdit)
    {
        return std::make_unique<CReportOptionsFile>(&m_prototypes, &m_manager, Path(name), access);
    }
    static CSectionReportType& Typed(CReportOptionsFile& f, std::uint16_t id = ReportID::kBET)
    {
        return dynamic_cast<CSectionReportType&>(*f.GetOptions().GetReportList().FindReport(id));
    }
    CReportListBase m_prototypes;
};

TEST_F(ReportOptionsFileTest, ReportTypesSectionsAreSavedBesideTheOptions)
{
    {
        auto f = Open("a.RPO");
        ASSERT_TRUE(f->IsAttached());
        f->GetOptions().SetDescription(u"Routine BET"_s);
        ASSERT_TRUE(f->GetOptions().AddSelectedReport(ReportID::kBET));
        Typed(*f).value = 42;
        ASSERT_TRUE(f->SaveAs(CFileSpec()));
    }
    {
        CSubsetFile file(nullptr, Path("a.RPO"), SHubKey(), 3);
        EXPECT_TRUE(file.HasSubset(CReportOptionsSubset::kSubsetType));
        EXPECT_TRUE(file.HasSubset(CSectionReportType::kSection));
        EXPECT_EQ(file.GetAttribute(1).ToUtf8(), "V01.00");
        EXPECT_EQ(file.GetAttribute(2).ToUtf8(), "ROpts");
        EXPECT_EQ(file.GetAttribute(4).ToUtf8(), "Routine BET");
    }
    auto back = Open("a.RPO", accessvalue::kRead);
    EXPECT_TRUE(back->GetOptions().IsReportSelected(ReportID::kBET));
    EXPECT_EQ(Typed(*back).value, 42);
    EXPECT_EQ(back->GetDescription().ToUtf8(), "Routine BET");
}

// An unreadable section puts its type back to its defaults and fails the
// load, but the report types after it still read their own sections.
TEST_F(ReportOptionsFileTest, AMissingReportSectionGivesDefaultsAndAnUnreadableOneFailsTheLoad)
{
    auto f = Open("b.RPO");
    Typed(*f).value = 42;
    Typed(*f, ReportID::kLangmuir).value = 43;
    ASSERT_TRUE(f->Save(f->GetSubsetFile()));
    f->GetSubsetFile()->RemoveSubset(CSectionReportType::kSection);
    Typed(*f).value = 99;
    ASSERT_TRUE(f->Load(f->GetSubsetFile()));
    EXPECT_EQ(Typed(*f).value, 7) << "missing section: the report type's defaults";

    // A record of a version the report type does not know.
    struct CNewerRecord : test::CPayloadPart {
        using CPayloadPart::CPayloadPart;
        std::uint8_t GetVersion() const override { return 9; }
    } bad(nullptr, CSectionReportType::kSection, std::string("\x01\x02", 2));
    ASSERT_TRUE(f->GetSubsetFile()->WriteSubset(bad));
    Typed(*f).value = 99;
    Typed(*f, ReportID::kLangmuir).value = 99;
    EXPECT_FALSE(f->Load(f->GetSubsetFile()));
    EXPECT_EQ(Typed(*f).value, 7) << "unreadable section: the report type's defaults";
    EXPECT_EQ(Typed(*f, ReportID::kLangmuir).value, 43) << "the section after it is still read";
}

// The defaults of a file held for editing name it as a report-options file:
// version "V01.00" and tag "ROpts" always, the file group only when the file
// names none yet (a group it already names is kept).
TEST_F(ReportOptionsFileTest, DefaultsOfAnEditedFileNameItsGroupOnlyWhenItHasNone)
{
    auto f = Open("d.RPO");
    CSubsetFile* file = f->GetSubsetFile();
    ASSERT_NE(file, nullptr);
    file->SetAttribute(0, u"Kept group"_s);
    file->SetAttribute(1, CStr());
    file->SetAttribute(2, CStr());
    f->SetDefaults();
    EXPECT_EQ(file->GetAttribute(0).ToUtf8(), "Kept group");
    EXPECT_EQ(file->GetAttribute(1).ToUtf8(), "V01.00");
    EXPECT_EQ(file->GetAttribute(2).ToUtf8(), "ROpts");

    file->SetAttribute(0, CStr());
    f->SetDefaults();
    EXPECT_EQ(file->GetAttribute(0), m_manager.GetFileGroupName(CReportOptionsSubset::kSubsetType));
}

TEST_F(ReportOptionsFileTest, WithoutARegisteredSampleListNoFileIsMade)
{
    EXPECT_EQ(NewGasAdsReportOptFile(Path("c.RPO"), accessvalue::kEdit), nullptr);
}

} // namespace

namespace {

// A report type with a section of its own that notes when it is read.
class COrderReportType : public CReportTypeBase {
public:
    COrderReportType(std::uint16_t id, std::uint16_t section, std::vector<std::uint16_t>* reads)
        : m_id(id), m_section(section), m_reads(reads)
    {
    }
    std::uint16_t GetReportId() const override { return m_id; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer*) const override
    {
        return std::make_unique<COrderReportType>(m_id, m_section, m_reads);
    }
    std::uint16_t GetSectionType() const override { return m_section; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override
    {
        m_reads->push_back(m_id);
        return true;
    }
    bool WriteBody(std::ostream& os) const override { return static_cast<bool>(os); }

private:
    std::uint16_t m_id, m_section;
    std::vector<std::uint16_t>* m_reads;
};

} // namespace

TEST_F(ReportOptionsFileTest, TheSummaryIsReadAfterTheOtherReportTypes)
{
    // The summary of an older record takes its include flags from what the
    // other report types left while they were read.
    std::vector<std::uint16_t> reads;
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    prototypes.Add(new COrderReportType(ReportID::kSummary, 392, &reads));
    prototypes.Add(new COrderReportType(ReportID::kBET, 393, &reads));
    prototypes.Add(new COrderReportType(ReportID::kTPlot, 394, &reads));
    CReportOptionsFile f(&prototypes, &m_manager, Path("order.RPO"), accessvalue::kEdit);
    ASSERT_TRUE(f.Save(f.GetSubsetFile()));
    reads.clear();
    ASSERT_TRUE(f.Load(f.GetSubsetFile()));
    const std::vector<std::uint16_t> expected = {ReportID::kBET, ReportID::kTPlot, ReportID::kSummary};
    EXPECT_EQ(reads, expected);
}
