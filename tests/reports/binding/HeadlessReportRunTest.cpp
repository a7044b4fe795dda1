// The core stands alone: a sample file with its analysis conditions and
// collected data (the synthetic fixture the program tests use) is read and
// its report set runs into the report model in a program that links no
// window library. The executable's own check (CTest
// reports_binding_tests_links_no_widgets) makes sure no Qt Widgets library is
// loaded; this suite makes sure the run gives the reports the windowed
// program gives for the same file, with the known BET area, and that the
// whole report set's XML export stays what it was (a checked-in copy).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CExportOptions.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportListBase.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "foundation/UnitCategories.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/DocumentListing.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/PlainReportTables.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "sample/SampleFixture.h"
#include "support/LengthUnitComparison.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include <pugixml.hpp>

namespace {

class HeadlessReportRunTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        // What the program's start-up does before its windows, in its order.
        for (int option : {0, 1, 26})
            SetOptionKey(option);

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
        for (int option : {0, 1, 26})
            ClearOptionKey(option);
    }

    CFileSubsystem m_files{u"5135"_s};
};

std::vector<std::string> ReportNames(const CReportModel& model)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.push_back(model.GetReportAt(i)->GetName().ToUtf8());
    return names;
}

TEST_F(HeadlessReportRunTest, SyntheticSampleRunsItsReportSetWithoutWindows)
{
    const std::string copy = m_dir.File("SYNTHETIC.SMP");
    ASSERT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
    auto sample = NewSample("SYNTHETIC.SMP", accessvalue::kRead);
    ASSERT_TRUE(sample->IsAttached());

    // Every section is the real one, read from the file.
    ASSERT_NE(dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()), nullptr);
    ASSERT_NE(dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()), nullptr);
    auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    ASSERT_NE(collected, nullptr);
    EXPECT_GT(collected->GetPointCount(), 10u);
    ASSERT_TRUE(sample->IsReportable());
    EXPECT_GT(sample->GetReportCount(), 0);

    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    const std::vector<std::string> names = ReportNames(model);
    std::string all;
    for (const std::string& name : names)
        all += name + "; ";
    for (const char* kind : {"Isotherm", "BET", "t-Plot", "BJH Adsorption"})
        EXPECT_NE(all.find(kind), std::string::npos) << kind << " missing from " << all;
    EXPECT_EQ(all.find("Error Report"), std::string::npos) << all;
}

// The XML form of a report document (the report XML export's) with what changes from run to run
// made constant: the temporary folder the sample was copied to and the
// present time in the header.
std::string StableXml(const CReportModel& model, const std::string& folder)
{
    pugi::xml_document doc;
    model.WriteXml(doc);
    std::ostringstream os;
    doc.save(os, "\t", pugi::format_write_bom, pugi::encoding_utf8);
    std::string xml = os.str();
    for (std::size_t at = xml.find(folder); at != std::string::npos; at = xml.find(folder, at))
        xml.replace(at, folder.size(), "<folder>");
    static const std::regex now(R"(\d{1,4}[/.-]\d{1,2}[/.-]\d{1,4}[ T,]+\d{1,2}:\d{2}(:\d{2})?( ?[AP]M)?)");
    return std::regex_replace(xml, now, "<time>");
}

// Compares with the checked-in copy; POROSA_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& actual, const std::string& name)
{
    const std::string path = std::string(POROSA_BINDING_GOLDEN_DIR) + "/" + name;
    if (const char* update = std::getenv("POROSA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(test::WriteFileBytes(path, actual)) << path;
        return;
    }
    const std::string expected = test::ReadFileBytes(path);
    ASSERT_FALSE(expected.empty()) << path;
    if (actual == expected)
        return;
    // The first line that differs, rather than two whole documents.
    std::size_t line = 1, at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        line += actual[at] == '\n' ? 1 : 0;
        ++at;
    }
    const auto lineAt = [](const std::string& s, std::size_t pos) {
        const std::size_t begin = s.rfind('\n', pos == 0 ? 0 : pos - 1);
        const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
        return s.substr(from, s.find('\n', from) - from);
    };
    ADD_FAILURE() << name << " differs at line " << line << "\n  expected: " << lineAt(expected, at)
                  << "\n  actual:   " << lineAt(actual, at);
}

TEST_F(HeadlessReportRunTest, SyntheticSampleReportSetExportsAsBefore)
{
    const std::string copy = m_dir.File("SYNTHETIC.SMP");
    ASSERT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
    auto sample = NewSample("SYNTHETIC.SMP", accessvalue::kRead);
    ASSERT_TRUE(sample->IsAttached());
    auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
    ASSERT_NE(part, nullptr);

    // The sample's own selection, then every report type of its list but
    // the user-defined one (a script in a helper process).
    CReportModel own;
    sample->GenerateReports(own, EReportRunPurpose::kUnattended);
    ASSERT_GT(own.GetReportCount(), 0u);
    ExpectGolden(StableXml(own, m_dir.Path()), "synthetic-own-reports.xml");

    CReportOptionsBase& options = part->GetOptions();
    options.ClearSelectedReports();
    const CReportListBase& list = options.GetReportList();
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        if (const CReportTypeBase* type = list.GetAt(i); type && type->GetReportId() != 124)
            options.AddSelectedReport(type->GetReportId());
    CReportModel all;
    sample->GenerateReports(all, EReportRunPurpose::kUnattended);
    ASSERT_GT(all.GetReportCount(), own.GetReportCount());
    ExpectGolden(StableXml(all, m_dir.Path()), "synthetic-all-reports.xml");

    // The settings listing and the log print tables below their header.
    for (const char* name : {"Options Report", "Sample Log"}) {
        std::size_t tables = 0;
        for (std::size_t i = 0; i < all.GetReportCount(); ++i)
            if (all.GetReportAt(i)->GetName().ToUtf8() == name)
                for (const auto& node : all.GetReportAt(i)->GetItemList().Nodes())
                    if (auto* table = dynamic_cast<CReportTableData*>(node.element);
                        table && table->GetColumnCount() > 0)
                        ++tables;
        EXPECT_GT(tables, 0u) << name << " prints nothing below its header";
    }
}

// The program's graph-grid settings reach every axis of every graph a
// report type draws: here major lines everywhere, minor lines only across
// the graph (on x axes), so an axis given the wrong orientation's styles
// shows too.
TEST_F(HeadlessReportRunTest, EveryReportGraphTakesTheProgramsGridSettings)
{
    const std::string copy = m_dir.File("SYNTHETIC.SMP");
    ASSERT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
    auto sample = NewSample("SYNTHETIC.SMP", accessvalue::kRead);
    auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
    ASSERT_NE(part, nullptr);
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        axis.majorGrid = 2;
        axis.minorGrid = horizontal ? 2 : 1;
    });
    struct Unset {
        ~Unset() { SetReportGridDefaults(nullptr); }
    } unset;
    struct Case {
        std::uint16_t id;
        const char* name;
    };
    const Case cases[] = {
        {ReportID::kIsotherm, "isotherm"},
        {ReportID::kBET, "BET"},
        {ReportID::kLangmuir, "Langmuir"},
        {ReportID::kTPlot, "t-plot"},
        {ReportID::kBJHAdsorption, "BJH"},
        {ReportID::kHorvathKawazoe, "HK"},
        {ReportID::kFreundlich, "Freundlich"},
        {ReportID::kTemkin, "Temkin"},
        {ReportID::kAlphaS, "alpha-s"},
        {ReportID::kDHAdsorption, "DH"},
        {ReportID::kDubinin, "Dubinin"},
        {ReportID::kMP, "MP"},
        {ReportID::kReferenceIsotherm, "reference isotherm"},
    };
    // The reference isotherm is offered with its option key only.
    SetOptionKey(6);
    struct Unkey {
        ~Unkey() { ClearOptionKey(6); }
    } unkey;
    CReportOptionsBase& options = part->GetOptions();
    // Alpha-s needs a reference table with its area and quantity at 0.4.
    auto* alphaS = dynamic_cast<CAlphaSReportType*>(options.GetReportList().FindReport(ReportID::kAlphaS));
    ASSERT_NE(alphaS, nullptr);
    alphaS->referenceTable = {{0.05, 0.45}, {0.1, 0.6}, {0.2, 0.75}, {0.3, 0.88}, {0.4, 1.0}, {0.6, 1.3}, {0.9, 2.0}};
    alphaS->referenceArea = 100.0;
    alphaS->referenceQuantityAt04 = 30.0;
    alphaS->lowerBound = 0.05;
    alphaS->upperBound = 0.9;
    // Dollimore-Heal, Dubinin and MP draw their plots only when asked to.
    auto* dh = dynamic_cast<CBJHBaseReportType*>(options.GetReportList().FindReport(ReportID::kDHAdsorption));
    ASSERT_NE(dh, nullptr);
    dh->itemSwitches[kBJHPlot1] = 1;
    auto* dubinin = dynamic_cast<CDubininReportType*>(options.GetReportList().FindReport(ReportID::kDubinin));
    ASSERT_NE(dubinin, nullptr);
    dubinin->methodSwitches = {1, 1, 1};
    dubinin->reportSwitches = {1, 1, 1, 0};
    auto* mp = dynamic_cast<CMPMethodReportType*>(options.GetReportList().FindReport(ReportID::kMP));
    ASSERT_NE(mp, nullptr);
    mp->itemSwitches = {1, 1, 1, 1, 1, 0};
    for (const Case& c : cases) {
        options.ClearSelectedReports();
        ASSERT_TRUE(options.AddSelectedReport(c.id)) << c.name;
        CReportModel model;
        sample->GenerateReports(model, EReportRunPurpose::kUnattended);
        std::size_t axes = 0;
        for (std::size_t r = 0; r < model.GetReportCount(); ++r)
            for (const auto& node : model.GetReportAt(r)->GetItemList().Nodes())
                if (auto* graph = dynamic_cast<CReportGraphData*>(node.element))
                    for (std::size_t n = 0; n < graph->GetAxisCount(); ++n, ++axes) {
                        const CRSGraphAxisData& axis = *graph->GetAxisAt(n);
                        const bool across = axis.position == CRSGraphAxisData::kBottom;
                        EXPECT_EQ(axis.majorGrid, 2) << c.name << " axis " << n;
                        EXPECT_EQ(axis.minorGrid, across ? 2 : 1) << c.name << " axis " << n;
                    }
        EXPECT_GT(axes, 0u) << c.name << " drew no graph";
    }
}

TEST_F(HeadlessReportRunTest, PoreSizeReportsShowWidthsInTheUsersLengthUnit)
{
    const std::string copy = m_dir.File("SYNTHETIC.SMP");
    ASSERT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
    // Every report type of the list but the user-defined one, from the
    // sample as opened afresh, with the length unit chosen in Options > Units.
    const std::int16_t before = units::Length.GetActiveUnit();
    const auto reportsIn = [&](std::int16_t lengthUnit, CReportModel& model) {
        units::Length.SetActiveUnit(lengthUnit);
        auto sample = NewSample("SYNTHETIC.SMP", accessvalue::kRead);
        ASSERT_TRUE(sample->IsAttached());
        auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(part, nullptr);
        CReportOptionsBase& options = part->GetOptions();
        options.ClearSelectedReports();
        const CReportListBase& list = options.GetReportList();
        for (std::uint16_t i = 0; i < list.GetCount(); ++i)
            if (const CReportTypeBase* type = list.GetAt(i); type && type->GetReportId() != 124)
                options.AddSelectedReport(type->GetReportId());
        // Dubinin and MP with every table column and plot that shows a
        // width, the plots on fixed ranges (stored in Å and per Å).
        auto* dubinin = dynamic_cast<CDubininReportType*>(list.FindReport(ReportID::kDubinin));
        ASSERT_NE(dubinin, nullptr);
        dubinin->methodSwitches = {1, 1, 1};
        dubinin->reportSwitches = {1, 1, 1, 0};
        dubinin->columns.SetAll({1, 3, 4, 5, 6, 7});
        dubinin->poreSizePlot.xAuto = dubinin->poreSizePlot.yAuto = 0;
        dubinin->poreSizePlot.minimum = {5.0, 0.001};
        dubinin->poreSizePlot.maximum = {40.0, 0.02};
        auto* mp = dynamic_cast<CMPMethodReportType*>(list.FindReport(ReportID::kMP));
        ASSERT_NE(mp, nullptr);
        mp->itemSwitches = {1, 1, 1, 1, 1, 0};
        for (unsigned p = 2; p < 6; ++p)
            mp->columns.SetColumn(p, static_cast<int>(p == 2 ? 3 : p == 3 ? 6 : p == 4 ? 2 : 5));
        for (MPPlotData& plot : mp->plotSettings) {
            plot.xAuto = plot.yAuto = 0;
            plot.minimum = {2.0, 0.01};
            plot.maximum = {20.0, 0.5};
            plot.overlay = eMPAreaDistribution;
        }
        sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    };
    CReportModel inAngstrom, inNm;
    reportsIn(1, inAngstrom);
    reportsIn(0, inNm);
    units::Length.SetActiveUnit(before);

    std::vector<std::string> covered;
    const std::vector<std::string> faults = test::LengthUnitFaults(inAngstrom, inNm, [&](const std::string& name) {
        for (const char* prefix : {"BJH", "Dollimore", "Horvath", "Dubinin", "MP", "Summary"})
            if (name.rfind(prefix, 0) == 0) {
                covered.push_back(name);
                return true;
            }
        return false;
    });
    EXPECT_GE(covered.size(), 8u);
    for (const char* name : {"Dubinin-Astakhov Report", "Dubinin-Astakhov Pore Distribution",
                             "MP-Method Report Tabular Report", "MP-Method Report Differential Pore Area Plot"})
        EXPECT_TRUE(std::any_of(covered.begin(), covered.end(),
                                [&](const std::string& report) { return report.find(name) == 0; }))
            << name << " not compared";
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " differences besides the unit:" << all;
}

// The report types the program installs answer the constants of their
// report id: the section type their options are stored under, the options
// page, the switch that makes them available, whether the sample's points
// keep a selection bit for them, whether they have an options page and how
// many interactive editors they offer. A value of 0 for the section type or
// the page means the type keeps its own (BET's section, the pore-size
// methods' pages).
TEST_F(HeadlessReportRunTest, InstalledReportTypesAnswerTheConstantsOfTheirId)
{
    const struct {
        std::uint16_t id;
        std::uint16_t section, page;
        std::int32_t availability;
        bool dataReduction, optionsPage;
        unsigned editors;
    } cases[] = {
        {100, 306, 5260, 0, true, true, 0},  {101, 305, 0, 0, false, false, 0},  {102, 313, 5159, 0, false, true, 1},
        {103, 0, 5112, 0, true, true, 1},    {104, 312, 5113, 0, true, true, 1}, {105, 314, 5149, 0, true, true, 1},
        {106, 315, 0, 0, true, true, 1},     {107, 316, 0, 0, true, true, 1},    {108, 317, 5140, 1, true, true, 1},
        {109, 319, 5165, 0, true, true, 2},  {110, 318, 5144, 0, true, true, 0}, {111, 322, 5172, 6, false, true, 0},
        {112, 323, 0, 0, false, false, 0},   {113, 324, 5270, 0, true, true, 0}, {114, 325, 5272, 0, true, true, 0},
        {116, 326, 5276, 0, true, true, 1},  {117, 327, 5277, 0, true, true, 0}, {118, 328, 5284, 0, true, true, 1},
        {119, 329, 5285, 0, true, true, 1},  {120, 331, 0, 0, true, true, 1},    {121, 332, 0, 0, true, true, 1},
        {122, 330, 5356, 0, false, true, 0}, {125, 340, 5467, 0, true, true, 1},
    };
    CReportListBase list;
    BuildGasAdsReportList(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto* type = dynamic_cast<const CReportType*>(list.FindReport(c.id));
        ASSERT_NE(type, nullptr);
        EXPECT_NE(type->GetClassText(), CStr(u"CStandInReportType"));
        if (c.section != 0)
            EXPECT_EQ(type->GetSectionType(), c.section);
        if (c.page != 0)
            EXPECT_EQ(type->GetEditorTemplateId(), c.page);
        EXPECT_EQ(type->GetParameter(), c.availability);
        EXPECT_EQ(type->IsDataReduction(), c.dataReduction);
        EXPECT_EQ(type->HasOptionsEditor(), c.optionsPage);
        EXPECT_EQ(type->GetInteractiveEditorCount(), c.editors);
    }
    // The reference-isotherm report is offered in service mode only.
    EXPECT_FALSE(list.FindReport(ReportID::kReferenceIsotherm)->IsAvailable());
    EXPECT_TRUE(list.FindReport(ReportID::kHorvathKawazoe)->IsAvailable());

    const auto typeOf = [&list](std::uint16_t id) { return list.FindReportAs<CReportType>(id); };
    EXPECT_EQ(typeOf(ReportID::kSummary)->GetClassText(), CStr(u"SummaryReportType"));
    EXPECT_EQ(typeOf(ReportID::kTPlot)->GetClassText(), CStr(u"TPlotReportType"));
    EXPECT_EQ(typeOf(ReportID::kAlphaS)->GetClassText(), CStr(u"AlphaSReportType"));
    EXPECT_EQ(typeOf(ReportID::kBET)->GetName(), CStr(5169));
    EXPECT_EQ(typeOf(ReportID::kSummary)->GetName(), CStr(6200));
}

TEST_F(HeadlessReportRunTest, SyntheticSampleListingAndLogExportAsBefore)
{
    // Local times in the log's date and time columns, the same everywhere.
    test::ScopedTimeZone zone("UTC");
    const std::string copy = m_dir.File("SYNTHETIC.SMP");
    ASSERT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
    auto sample = NewSample("SYNTHETIC.SMP", accessvalue::kRead);
    ASSERT_TRUE(sample->IsAttached());

    // The file export's listing: every part with labels and the point
    // tables, then the same without labels.
    CReportModel listing;
    CExportOptions labelled;
    labelled.flag1 = labelled.flag3 = labelled.flag4 = labelled.flag5 = labelled.flag6 = 1;
    ListDocumentContents(*sample, listing, labelled, u"Labelled"_s);
    CExportOptions plain;
    plain.flag3 = 1;
    ListDocumentContents(*sample, listing, plain, u"Plain"_s);

    // The sample log's table, with a few entries of its own.
    std::shared_ptr<CSampleLogBase> log = sample->GetSampleLog();
    ASSERT_NE(log, nullptr);
    for (int i = 0; i < 3; ++i)
        log->AddEntry(CTimeStamp(1700000000 + 3600 * i), CStr::FromUtf8("entry " + std::to_string(i)));
    CReportTypeData* report = listing.AddReportTypeData(u"Log"_s);
    ASSERT_NE(AddReportTablesToReport({log->GetReportTable()}, report, listing, nullptr), nullptr);
    ExpectGolden(StableXml(listing, m_dir.Path()), "synthetic-listing-and-log.xml");
}

} // namespace

TEST_F(HeadlessReportRunTest, EnteredDataListConditionsByNameOnly)
{
    // Conditions no analysis ran with describe no measurement: a sample of
    // entered data lists them under their heading without their settings.
    const std::string copy = m_dir.File("SYNTHETIC.SMP");
    ASSERT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
    // The conditions' own description row (text 3322) is their first
    // setting; the other parts' rows keep their count.
    const auto count = [](const std::string& xml, const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = xml.find(text); at != std::string::npos; at = xml.find(text, at + 1))
            ++n;
        return n;
    };
    std::size_t described[2] = {0, 0};
    const CollectedDataType types[] = {kAnalysisData, kEnteredData};
    for (const CollectedDataType type : types) {
        auto sample = NewSample("SYNTHETIC.SMP", accessvalue::kRead);
        ASSERT_TRUE(sample->IsAttached());
        sample->GetInfo()->SetCollectedDataType(type);
        CReportModel listing;
        CExportOptions options;
        options.flag1 = options.flag3 = 1;
        ListDocumentContents(*sample, listing, options, u"Listing"_s);
        const std::string xml = StableXml(listing, m_dir.Path());
        EXPECT_NE(xml.find(CStr(1835).ToUtf8()), std::string::npos) << type;
        described[type] = count(xml, CStr(3322).ToUtf8());
    }
    EXPECT_EQ(described[kAnalysisData], described[kEnteredData] + 1);
}
