// The BJH and Dollimore-Heal report types: column choices and plot records,
// options and their stored layouts, XML, the calculation driver against a
// pore population built forward, and the items they put into a report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "support/ReportTestSupport.h"

namespace {

constexpr double kA = 9.53;       // Kelvin factor of nitrogen at 77 K, angstroms
constexpr double kK1 = 0.0015468; // cm3 liquid nitrogen per cm3 STP

std::string Bytes(const CDataContainer& c)
{
    std::ostringstream os;
    c.Write(os);
    return os.str();
}

template <typename T>
bool ReadBack(T& target, const std::string& bytes)
{
    std::istringstream is(bytes);
    return target.Read(is);
}

// Desorption branch (falling pressures) of open cylinders, Gaussian in
// diameter: a pore is full above the pressure at which its core empties by
// the Kelvin equation and keeps the film t(x) below it.
std::vector<std::pair<double, double>> ForwardDesorption(const CThicknessFunction& curve, double peak, double spread,
                                                         double totalVolume)
{
    std::vector<double> d, vol;
    double sum = 0.0;
    for (double D = 10.0; D <= 400.0; D += 0.1) {
        const double z = (D - peak) / spread;
        d.push_back(D);
        vol.push_back(std::exp(-0.5 * z * z));
        sum += vol.back();
    }
    for (double& v : vol)
        v *= totalVolume / sum;
    std::vector<std::pair<double, double>> points;
    for (double x = 0.99; x > 0.3; x -= 0.004) {
        const double t = curve.GetThickness(x);
        const double Dx = GetPoreDiameterAtPressure(x, kA, curve);
        double liquid = 0.0;
        for (std::size_t j = 0; j < d.size(); ++j) {
            if (d[j] <= Dx) {
                liquid += vol[j];
            } else {
                const double core = (d[j] / 2.0 - t) / (d[j] / 2.0);
                liquid += vol[j] * (1.0 - core * core);
            }
        }
        // While every pore is still full the branch is flat: a measurement
        // holds one point of that plateau.
        if (!points.empty() && !(liquid / kK1 < points.back().second))
            continue;
        points.emplace_back(x, liquid / kK1);
    }
    return points;
}

// A data set without a sample: the points as its desorption branch (or its
// adsorption branch), nitrogen at 77 K.
std::unique_ptr<GAD> MakeSet(const std::vector<std::pair<double, double>>& points, bool desorption,
                             const CStr& adsorptive = u"N2")
{
    return MakeBranchSet(points, desorption, adsorptive, kK1);
}

std::vector<std::pair<double, double>> HalseyPopulation()
{
    return ForwardDesorption(CThicknessFunction(CThicknessFunction::kHalsey), 60.0, 6.0, 0.5);
}

// Halsey curve, standard correction: the settings the population was built with.
void UseForwardSettings(CBJHBaseReportType& type)
{
    type.thicknessType = CThicknessFunction::kHalsey;
    type.correction = CBJHCalc::kStandard;
}

double PeakDiameter(const CBJHCalc& calc)
{
    CNumVector<double> dvdd;
    calc.GetVolumeDerivative(dvdd, false);
    const CNumVector<double> mean = calc.GetMeanDiameters();
    std::uint32_t best = 0;
    for (std::uint32_t i = 1; i < dvdd.GetSize(); ++i)
        if (dvdd[i] > dvdd[best])
            best = i;
    return mean[best];
}

// ---------------------------------------------------------------- records

TEST(BJHColumnArray, StoredFormAndChoiceLimits)
{
    BJHColumnArray columns;
    const std::string expected("\x01\x0B\x00\x01\x00\x02\x00\x03\x00\x06\x00\x07\x00", 13);
    EXPECT_EQ(Bytes(columns), expected);

    columns.SetColumn(6, 3);
    columns.SetColumn(2, -1);
    EXPECT_EQ(Bytes(columns), expected);
    EXPECT_EQ(columns.GetColumn(6), 0);

    // A choice the enumeration does not define reads back unchanged.
    columns.SetColumn(0, 40);
    BJHColumnArray back;
    ASSERT_TRUE(ReadBack(back, Bytes(columns)));
    EXPECT_EQ(back.GetColumn(0), 40);

    // The choices that name a size follow the length unit of the table's
    // headings (Options > Units), not a fixed angstrom.
    const std::int16_t before = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(0);
    std::vector<CStr> texts;
    columns.GetChoiceTexts(texts);
    units::Length.SetActiveUnit(before);
    ASSERT_EQ(texts.size(), 12u);
    for (int choice : {1, 4, 5, 8, 9, 11})
        EXPECT_NE(texts[static_cast<std::size_t>(choice)].ToUtf8().find("(nm)"), std::string::npos) << choice;
    EXPECT_EQ(texts[2], CStr(5292));
}

TEST(BJHPlotData, VersionOneRecordKeepsTheKind)
{
    OverlayPlotData<BJHPlotDataEnum> older;
    older.SetDefaults();
    older.overlay = kBJHOverlaySamples;
    std::string bytes = Bytes(older);
    std::uint16_t logX = 1;
    bytes.append(reinterpret_cast<const char*>(&logX), 2);

    CBJHPlotData plot;
    ASSERT_TRUE(ReadBack(plot, bytes));
    EXPECT_EQ(plot.overlay, kBJHOverlaySamples);
    EXPECT_EQ(plot.logX, 1);
    EXPECT_EQ(plot.kind, kBJHCumulativeVolume);
    // A stored x range is read as written, even the framework's 0 to 1 that
    // new records no longer start from.
    EXPECT_DOUBLE_EQ(plot.minimum.x, 0.0);
    EXPECT_DOUBLE_EQ(plot.maximum.x, 1.0);
}

// ---------------------------------------------------------------- options

TEST(BJHReportType, DefaultsOfAllFourTypes)
{
    CBJHAdReportType bjhAd;
    CBJHDesReportType bjhDes;
    CDHAdReportType dhAd;
    CDHDesReportType dhDes;
    for (CBJHBaseReportType* t : std::initializer_list<CBJHBaseReportType*>{&bjhAd, &bjhDes, &dhAd, &dhDes}) {
        SCOPED_TRACE(t->GetReportId());
        EXPECT_EQ(t->thicknessType, CThicknessFunction::kHarkinsJura);
        EXPECT_DOUBLE_EQ(t->poreSizeLower, 17.0);
        EXPECT_DOUBLE_EQ(t->poreSizeUpper, 3000.0);
        EXPECT_EQ(t->correction, CBJHCalc::kFaas);
        EXPECT_EQ(t->GetItemCount(), 0u);
        for (unsigned i = 0; i < kBJHPlots; ++i)
            EXPECT_EQ(t->plotSettings[i].kind, i + 2);
        const int expected[6] = {11, 1, 2, 3, 6, 7};
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_EQ(t->columns.GetColumn(i), expected[i]);
        EXPECT_DOUBLE_EQ(t->GetPressureRange().GetMinimum(), 0.1);
        EXPECT_DOUBLE_EQ(t->GetPressureRange().GetMaximum(), 0.995);
        EXPECT_DOUBLE_EQ(t->adsorbateParameters.Find(u"n2").value, 9.53);
        EXPECT_DOUBLE_EQ(t->adsorbateParameters.Find(u"AR").value, 10.44);
    }
    EXPECT_EQ(bjhAd.GetEditorTemplateId(), 5114);
    EXPECT_EQ(dhDes.GetEditorTemplateId(), 5220);
    EXPECT_DOUBLE_EQ(dhAd.GetPoreFraction(), 0.0);
}

TEST(BJHReportType, CurrentRecordRoundTripsAndRepairsKinds)
{
    CBJHDesReportType type;
    type.thicknessType = CThicknessFunction::kBroekhoffDeBoer;
    type.poreSizeLower = 20.0;
    type.poreFraction = 0.25;
    type.itemSwitches = {1, 0, 1, 0, 0, 0, 1, 0};
    type.cumulativeOrder = 1;
    type.correction = CBJHCalc::kKrukJaroniecSayari;
    type.fixedPoreTable.rows = {400.0, 100.0, 40.0, 20.0};
    type.plotSettings[1].kind = 9; // outside 2..8: repaired to index + 2
    type.plotSettings[2].kind = 8; // kept
    type.GetPressureRange().Set(0.2, 0.9, 1);
    const std::string bytes = Bytes(type);
    EXPECT_EQ(bytes.size(), type.GetSize());

    CBJHDesReportType back;
    ASSERT_TRUE(ReadBack(back, bytes));
    EXPECT_EQ(back.thicknessType, CThicknessFunction::kBroekhoffDeBoer);
    EXPECT_DOUBLE_EQ(back.poreSizeLower, 20.0);
    EXPECT_DOUBLE_EQ(back.poreFraction, 0.25);
    EXPECT_EQ(back.itemSwitches, type.itemSwitches);
    EXPECT_EQ(back.cumulativeOrder, 1);
    EXPECT_EQ(back.correction, CBJHCalc::kKrukJaroniecSayari);
    EXPECT_EQ(back.fixedPoreTable.rows, type.fixedPoreTable.rows);
    EXPECT_EQ(back.plotSettings[1].kind, 3);
    EXPECT_EQ(back.plotSettings[2].kind, 8);
    EXPECT_DOUBLE_EQ(back.GetPressureRange().GetMaximum(), 0.9);

    // A newer version is refused and leaves the defaults.
    std::string newer = bytes;
    newer[0] = 9;
    EXPECT_FALSE(ReadBack(back, newer));
    EXPECT_DOUBLE_EQ(back.poreSizeLower, 17.0);
}

// An older record laid out by version v; "dh" selects the Dollimore-Heal
// thresholds. Values are recognisable so that a shifted read shows.
std::string OlderRecord(unsigned v, bool dh, bool withKindWords)
{
    std::ostringstream os;
    bin::Write(os, static_cast<std::uint8_t>(v));
    if (v < 8) {
        os << std::string(160, ' ') << std::string(8, '\0'); // the legacy report head
    }
    bin::Write(os, std::uint16_t{0}); // Halsey
    HalseyEquation().Write(os);
    HarkinsEquation().Write(os);
    if (dh || v >= 4) {
        CCarbonEquation().Write(os);
        BroekhoffDeBoerEquation().Write(os);
        UserDefinedEquation().Write(os);
    }
    if (dh || v >= 5) {
        KrukJaroniecSayariEquation kjs;
        kjs.param0 = 99.0;
        kjs.Write(os);
    }
    bin::Write(os, 21.0);
    bin::Write(os, 2500.0);
    if (!dh || v >= 7)
        bin::Write(os, 0.5);
    for (std::uint16_t s : {1, 1, 0, 0, 0, 0, 0, 1})
        bin::Write(os, s);
    bin::Write(os, std::uint16_t{1});
    if (dh || v >= 2)
        bin::Write(os, std::uint16_t{1});
    if ((dh && v >= 7) || (!dh && v >= 5))
        bin::Write(os, std::uint16_t{1});
    if ((dh && v >= 2) || (!dh && v >= 6))
        bin::Write(os, std::uint16_t{1});
    CFixedPoreTable().Write(os);
    AdsParameters ads;
    ads.Store(u"N2", 9.0);
    ads.Write(os);
    BJHColumnArray().Write(os);
    for (unsigned i = 0; i < kBJHPlots; ++i) {
        CBJHPlotData p;
        p.kind = static_cast<std::uint16_t>(i + 2);
        p.Write(os);
    }
    if (dh || v >= 3)
        CPressureRange(0.05, 0.99, 1).Write(os);
    if (withKindWords)
        for (std::uint16_t w : {0, 6, 5, 4, 3, 2, 1, 0})
            bin::Write(os, w);
    return os.str();
}

TEST(BJHReportType, OlderLayoutsRead)
{
    struct Case {
        const char* name;
        unsigned version;
        bool dh;
        bool kindWords;
        double kjsParam0;   // 99 when read, else the default
        std::int32_t correction;
        std::uint16_t cumulative;
        double rangeMax;
        std::uint16_t firstKind;
    };
    const double kjsDefault = KrukJaroniecSayariEquation().param0;
    const Case cases[] = {
        {"BJH v4", 4, false, true, kjsDefault, CBJHCalc::kFaas, 0, 0.99, 7},
        {"DH v4", 4, true, false, 99.0, CBJHCalc::kFaas, 1, 0.99, 2},
        {"BJH v6", 6, false, true, 99.0, CBJHCalc::kKrukJaroniecSayari, 1, 0.99, 7},
        {"BJH v2", 2, false, false, kjsDefault, CBJHCalc::kFaas, 0, 0.995, 2},
        {"DH v2", 2, true, true, 99.0, CBJHCalc::kFaas, 1, 0.99, 7},
        {"DH v7", 7, true, false, 99.0, CBJHCalc::kKrukJaroniecSayari, 1, 0.99, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBJHBaseReportType> type;
        if (c.dh)
            type = std::make_unique<CDHDesReportType>();
        else
            type = std::make_unique<CBJHDesReportType>();
        const std::string bytes = OlderRecord(c.version, c.dh, c.kindWords);
        std::istringstream is(bytes);
        ASSERT_TRUE(type->Read(is));
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()); // every byte consumed
        EXPECT_EQ(type->thicknessType, CThicknessFunction::kHalsey);
        EXPECT_DOUBLE_EQ(type->krukJaroniecSayariCurve.param0, c.kjsParam0);
        EXPECT_EQ(type->correction, c.correction);
        EXPECT_EQ(type->cumulativeOrder, c.cumulative);
        EXPECT_DOUBLE_EQ(type->GetPressureRange().GetMaximum(), c.rangeMax);
        EXPECT_EQ(type->plotSettings[0].kind, c.firstKind);
        EXPECT_DOUBLE_EQ(type->poreSizeUpper, 2500.0);
        EXPECT_DOUBLE_EQ(type->adsorbateParameters.Find(u"N2").value, 9.0);
    }
}

// Writes a value at a byte offset of an older record.
template <typename T>
void Put(std::vector<std::uint8_t>& record, std::size_t at, T value)
{
    std::memcpy(record.data() + at, &value, sizeof(T));
}

TEST(BJHReportType, OlderProgramRecords)
{
    {
        // The whole-options record: Halsey (byte 8358 nonzero), its first
        // parameter negated; desorption plot switches from their own words.
        std::vector<std::uint8_t> record(19604, 0);
        record[8358] = 1;
        Put(record, 8360, 1.5f);
        Put(record, 8364, 5.0f);
        Put(record, 8368, 0.25f);
        Put(record, 8350, 20.0f);
        Put(record, 8354, 2000.0f);
        Put(record, 8484, std::uint16_t{1}); // desorption plot 4
        CBJHDesReportType type;
        std::vector<CStr> notes;
        type.CreateOldOptionsConverter()->ConvertMgdRecord(notes, record);
        EXPECT_EQ(type.thicknessType, CThicknessFunction::kHalsey);
        EXPECT_DOUBLE_EQ(type.halseyCurve.param0, -5.0);
        EXPECT_DOUBLE_EQ(type.halseyCurve.param1, 1.5);
        EXPECT_DOUBLE_EQ(type.halseyCurve.param2, 0.25);
        EXPECT_DOUBLE_EQ(type.poreSizeLower, 20.0);
        const std::array<std::uint16_t, 8> switches{1, 0, 0, 0, 1, 0, 0, 1};
        EXPECT_EQ(type.itemSwitches, switches);
    }
    {
        // The older BJH record: Halsey keeps its sign and swaps the first
        // two parameters; a first column 10 becomes 11, the others stay.
        std::vector<std::uint8_t> record(300, 0);
        record[132] = 0;
        Put(record, 133, 1.5f);
        Put(record, 137, 5.0f);
        Put(record, 141, 0.25f);
        Put(record, 154, 0.5f);
        record[159] = 1;
        record[162] = 10;
        record[163] = 10;
        record[188 + 1] = 1; // plot 2 with a logarithmic x axis
        CBJHAdReportType type;
        std::vector<CStr> notes;
        type.CreateOldOptionsConverter()->ConvertGasDatRecord(notes, record, u"N2");
        EXPECT_DOUBLE_EQ(type.halseyCurve.param0, 5.0);
        EXPECT_DOUBLE_EQ(type.halseyCurve.param1, 1.5);
        EXPECT_DOUBLE_EQ(type.poreFraction, 0.5);
        EXPECT_EQ(type.columns.GetColumn(0), 11);
        EXPECT_EQ(type.columns.GetColumn(1), 10);
        EXPECT_EQ(type.plotSettings[1].logX, 1);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_TRUE(notes[0].Equals(CStr(6602)));
    }
    // Dollimore-Heal report types read nothing from these records.
    EXPECT_EQ(CDHAdReportType().CreateOldOptionsConverter(), nullptr);
}

TEST(BJHReportType, OptionsXml)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    root.append_child("reportOptions");
    CBJHAdReportType bjh;
    bjh.WriteOptionsXml(root, u"Ar"_s);
    CDHAdReportType dh;
    dh.WriteOptionsXml(root, u"Ar"_s);

    pugi::xml_node options = root.child("reportOptions");
    ASSERT_EQ(std::distance(options.children("report").begin(), options.children("report").end()), 1);
    pugi::xml_node report = options.child("report");
    EXPECT_STREQ(report.attribute("id").value(), "bjhads");
    pugi::xml_node rp = report.find_child_by_attribute("range", "id", "relativePressure");
    EXPECT_DOUBLE_EQ(rp.child("min").text().as_double(), 0.1);
    EXPECT_DOUBLE_EQ(rp.child("max").text().as_double(), 0.995);
    pugi::xml_node pd = report.find_child_by_attribute("range", "id", "PoreDiameter");
    EXPECT_DOUBLE_EQ(pd.child("min").text().as_double(), 17.0);
    EXPECT_DOUBLE_EQ(pd.child("max").text().as_double(), 3000.0);
    pugi::xml_node corr = report.find_child_by_attribute("selectList", "id", "BJHCorrection");
    EXPECT_STREQ(corr.find_child_by_attribute("item", "id", "faas").attribute("selected").value(), "true");
    EXPECT_STREQ(corr.find_child_by_attribute("item", "id", "std").attribute("selected").value(), "false");
    EXPECT_STREQ(report.find_child_by_attribute("paramBool", "id", "CumulativeLarger").attribute("value").value(),
                 "true");
    EXPECT_TRUE(report.find_child_by_attribute("selectList", "id", "thicknessEquation"));
    // The factor of the sample's adsorptive (argon), not of the table's first entry.
    EXPECT_STREQ(report.child("adsorbatePropertyFactor").child_value("type"), "float");
    EXPECT_DOUBLE_EQ(report.child("adsorbatePropertyFactor").child("value").text().as_double(), 10.44);
    EXPECT_DOUBLE_EQ(report.child("poreFraction").child("value").text().as_double(), bjh.poreFraction);
}

// ---------------------------------------------------------------- calculation

TEST(BJHReportType, ForwardPopulationThroughTheReport)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    CBJHDesReportType bjh;
    CDHDesReportType dh;
    for (CBJHBaseReportType* t : std::initializer_list<CBJHBaseReportType*>{&bjh, &dh}) {
        SCOPED_TRACE(t->GetReportId());
        UseForwardSettings(*t);
        ASSERT_TRUE(t->DoInitReport(list, 1));
        const CBJHCalc& calc = t->GetCalculation(0);
        ASSERT_EQ(calc.status, CBJHCalc::kCalculated);
        EXPECT_NEAR(t->GetTotalPoreVolume(), 0.5, 0.005);
        EXPECT_NEAR(PeakDiameter(calc), 60.0, 2.0);
        // Cylinders: the mean diameter 4V/A lies near the population's.
        EXPECT_NEAR(t->GetAveragePoreDiameter(), 60.0, 6.0);
        EXPECT_TRUE(HasError(*t, CStr(5420)));
    }
}

TEST(BJHReportType, ResultsOfOtherCode)
{
    CBJHAdReportType type;
    // No calculation yet: the shared calculation in its initial state.
    EXPECT_EQ(type.GetCalculation(5).status, CBJHCalc::kNotCalculated);
    EXPECT_DOUBLE_EQ(type.GetTotalPoreVolume(), -1.0);

    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    CBJHDesReportType des;
    UseForwardSettings(des);
    ASSERT_TRUE(des.DoInitReport(list, 1));
    const double v = des.GetTotalPoreVolume(), a = des.GetTotalPoreArea();
    EXPECT_NEAR(des.GetAveragePoreDiameter(), 4.0 * v / a * 1e4, 1e-9);

    SReportResults results(CStr(u"bjhdes"));
    des.ExportResults(results, 26);
    EXPECT_TRUE(results.text.IsEmpty());
    EXPECT_TRUE(results.x.empty());
    des.ExportResults(results, 0);
    // The report's name stays the script's key; the distribution has its own name.
    EXPECT_EQ(results.name, CStr(u"bjhdes"));
    EXPECT_EQ(results.text, CStr(u"incremental distribution"));
    EXPECT_EQ(results.x.size(), results.y.size());
    EXPECT_EQ(results.x.size(), des.GetCalculation(0).intervalsInRange);

    // 2 (-f / ln x + t(x)) for nitrogen; nothing for an adsorptive without a factor.
    const double x = 0.5;
    const double t = des.halseyCurve.GetThickness(x);
    EXPECT_NEAR(des.GetPoreDiameterAtPressure(x, u"N2"), 2.0 * (-9.53 / std::log(x) + t), 1e-12);
    EXPECT_DOUBLE_EQ(des.GetPoreDiameterAtPressure(x, u"Kr"), 0.0);
}

TEST(BJHReportType, AverageDiameterOfGivenTotals)
{
    // 0.5 cm3/g over 100 m2/g: 200 angstroms; no area gives 0.
    EXPECT_DOUBLE_EQ(CBJHBaseReportType::AveragePoreDiameter(0.5, 100.0), 200.0);
    EXPECT_DOUBLE_EQ(CBJHBaseReportType::AveragePoreDiameter(0.5, 0.0), 0.0);
}

TEST(BJHReportType, FailuresOfTheMainDataSet)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        CStr adsorptive;
        CStr expected;
        std::int32_t thicknessType = CThicknessFunction::kHalsey;
        bool desorption = true; // the set's points are its desorption branch
    };
    const auto method = CStr(5240);
    auto zeroAtBottom = HalseyPopulation();
    zeroAtBottom.back().second = 0.0;
    const Case cases[] = {
        {"unknown adsorptive", HalseyPopulation(), u"CO2", CStr(5539)},
        {"one point", {{0.5, 100.0}}, u"N2", CStr(FormatFromResource(5533) % method % CStr(5242))},
        {"lowest point empty", zeroAtBottom, u"N2", CStr(FormatFromResource(5546) % method)},
        {"no thickness curve", HalseyPopulation(), u"N2", CStr(FormatFromResource(5547) % method), 7},
        // Measured on adsorption only: the report says so rather than point
        // at the pressure range.
        {"no desorption branch", HalseyPopulation(), u"N2", CStr(FormatFromResource(55810) % method % CStr(5242)),
         CThicknessFunction::kHalsey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GADList list;
        list.Add(MakeSet(c.points, c.desorption, c.adsorptive));
        CBJHDesReportType type;
        UseForwardSettings(type);
        type.thicknessType = c.thicknessType;
        EXPECT_FALSE(type.DoInitReport(list, 1));
        EXPECT_TRUE(HasError(type, c.expected)) << type.GetCalculation(0).status;
        // The line the interactive view shows in place of its graphs.
        EXPECT_EQ(type.GetMainFailure().ToUtf8(), c.expected.ToUtf8());
        EXPECT_TRUE(HasError(type, CStr(FormatFromResource(5535) % method)));
        // The one item asked for after a failed run is the error table.
        ASSERT_EQ(type.GetItemCount(), 1u);
        CReportModel model;
        CReportTypeData report(u"r");
        CReportDataItemBase* item = type.DoReport(0, model, report, list, nullptr);
        auto* table = dynamic_cast<CReportTableData*>(item);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->GetTitle().Equals(type.GetName()));
        // A script is handed no distribution of a failed calculation.
        SReportResults results;
        type.ExportResults(results, 0);
        EXPECT_TRUE(results.text.IsEmpty());
        EXPECT_TRUE(results.x.empty());
    }

    // No data set at all.
    GADList empty;
    CBJHAdReportType type;
    EXPECT_FALSE(type.DoInitReport(empty, 0));
    EXPECT_EQ(type.GetErrors().size(), 1u);
}

TEST(BJHReportType, PlausibilityChecksFlagWhatMakesADistributionDoubtful)
{
    // Points of the branch the report uses, rising (adsorption) or falling
    // (desorption), from 0.30 up to the given top, with extra points added.
    const auto branch = [](double top, std::vector<double> extra, bool desorption) {
        std::vector<double> xs = {0.30, 0.35, 0.50, 0.60, 0.70, 0.80, 0.90};
        if (top > 0.9)
            xs.push_back(top);
        xs.insert(xs.end(), extra.begin(), extra.end());
        std::sort(xs.begin(), xs.end());
        if (desorption)
            std::reverse(xs.begin(), xs.end());
        std::vector<std::pair<double, double>> points;
        for (double x : xs)
            points.emplace_back(x, 100.0 + 200.0 * x);
        return points;
    };
    const struct {
        const char* what;
        bool desorption;
        double top;
        std::vector<double> extra;
        double lowerSize;
        std::int32_t thickness;
        bool warns;
    } cases[] = {
        {"adsorption reaching 0.99", false, 0.99, {}, 17.0, CThicknessFunction::kHarkinsJura, false},
        {"adsorption reaching exactly 0.95", false, 0.95, {}, 17.0, CThicknessFunction::kHarkinsJura, false},
        {"adsorption ending at 0.90", false, 0.90, {}, 17.0, CThicknessFunction::kHarkinsJura, true},
        {"adsorption with a point at 0.40", false, 0.99, {0.40}, 17.0, CThicknessFunction::kHarkinsJura, true},
        {"adsorption with a point at 0.45", false, 0.99, {0.45}, 17.0, CThicknessFunction::kHarkinsJura, true},
        {"adsorption with a point at 0.46", false, 0.99, {0.46}, 17.0, CThicknessFunction::kHarkinsJura, false},
        {"desorption from 0.99 with a point at 0.42",
         true,
         0.99,
         {0.42},
         17.0,
         CThicknessFunction::kHarkinsJura,
         false},
        {"desorption from 0.90", true, 0.90, {}, 17.0, CThicknessFunction::kHarkinsJura, true},
        {"lower pore size below 17", false, 0.99, {}, 16.9, CThicknessFunction::kHarkinsJura, true},
        {"carbon black thickness curve", false, 0.99, {}, 17.0, CThicknessFunction::kCarbonBlackSTSA, true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CBJHBaseReportType> type;
        if (c.desorption)
            type = std::make_unique<CBJHDesReportType>();
        else
            type = std::make_unique<CBJHAdReportType>();
        type->poreSizeLower = c.lowerSize;
        type->thicknessType = c.thickness;
        GADList list;
        list.Add(MakeSet(branch(c.top, c.extra, c.desorption), c.desorption));
        EXPECT_EQ(type->CheckWarnings(list), c.warns) << c.what;
    }
}

TEST(BJHReportType, OverlayHeadersAreListedOnce)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    list.Add(MakeSet({{0.5, 1.0}}, true)); // an overlay that cannot be calculated
    CBJHDesReportType type;
    UseForwardSettings(type);
    type.itemSwitches[kBJHTabular] = 1;
    ASSERT_TRUE(type.DoInitReport(list, 2));
    const std::size_t rows = type.GetErrors().size();
    ASSERT_TRUE(type.DoInitReport(list, 2));
    // The second run repeats only the failure rows, not the headers.
    EXPECT_EQ(type.GetErrors().size(), rows + 2);
    EXPECT_TRUE(type.HasFailed(1));
    EXPECT_FALSE(type.HasFailed(0));
    // The error report is item 0 and shifts the tabular report to item 1.
    EXPECT_EQ(type.GetItemCount(), 2u);
    EXPECT_EQ(type.GetItemSlot(0), CBJHBaseReportType::kErrorSlot);
    EXPECT_EQ(type.GetItemSlot(1), 0u);
}

TEST(BJHReportType, PointsLeftOutAreNamedWithTheirReason)
{
    // A point left out of the branch is named in the error report with
    // the reason; neighbouring points left out for one reason share a row.
    // The calculation itself succeeds.
    const CStr method = CStr(5240);
    const CStr title = CStr(5242);
    const std::vector<std::pair<double, double>> population = HalseyPopulation();
    const std::size_t middle = population.size() / 2;
    auto p = [](double x) { return CStr(CFormat(u"%.4f") % x); };
    auto q = [](double v) { return DVolumeAds(v).GetTextWithLabel(0); };
    auto group = [&](double first, double last, unsigned n, int why) {
        return CStr(FormatFromResource(41567) % p(first) % p(last) % n % CStr(why));
    };
    struct SCase {
        const char* name;
        std::vector<std::pair<double, double>> points;
        unsigned leftOut;
        CStr row;
    };
    std::vector<SCase> cases;
    {
        // One point at a lower pressure at the top: every point above it,
        // and its own copy further down, goes.
        auto points = population;
        points.insert(points.begin(), population[middle]);
        cases.push_back({"misplaced point at the top", points, static_cast<unsigned>(middle + 1),
                         group(points[1].first, points[middle + 1].first, static_cast<unsigned>(middle + 1), 41565)});
    }
    {
        auto points = population;
        const double top = points[0].second;
        points.insert(points.begin() + 1, {{0.95, top}, {0.9, top}, {0.85, top}});
        cases.push_back({"plateau at the top", points, 3, group(0.95, 0.85, 3, 41564)});
    }
    {
        auto points = population;
        points[middle].second = points[middle - 1].second * 1.001;
        cases.push_back(
            {"one rising point", points, 1,
             CStr(FormatFromResource(41566) % p(points[middle].first) % q(points[middle].second) % CStr(41564))});
    }
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        GADList list;
        list.Add(MakeSet(c.points, true));
        CBJHDesReportType type;
        UseForwardSettings(type);
        type.itemSwitches[kBJHTabular] = 1;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        ASSERT_EQ(type.GetCalculation(0).status, CBJHCalc::kCalculated);
        EXPECT_EQ(type.GetCalculation(0).leftOutPoints.size(), c.leftOut);
        EXPECT_TRUE(HasError(type, CStr(FormatFromResource(41562) % method % title % c.leftOut)));
        EXPECT_TRUE(HasError(type, c.row));
        // The error report leads the items.
        EXPECT_EQ(type.GetItemCount(), 2u);
        EXPECT_EQ(type.GetItemSlot(0), CBJHBaseReportType::kErrorSlot);
    }

    // A branch that falls throughout has no error report.
    GADList clean;
    clean.Add(MakeSet(population, true));
    CBJHDesReportType plain;
    UseForwardSettings(plain);
    plain.itemSwitches[kBJHTabular] = 1;
    ASSERT_TRUE(plain.DoInitReport(clean, 1));
    EXPECT_TRUE(plain.GetCalculation(0).leftOutPoints.empty());
    EXPECT_EQ(plain.GetItemCount(), 1u);
}

// ---------------------------------------------------------------- items

TEST(BJHReportType, ItemNames)
{
    CBJHAdReportType type;
    EXPECT_EQ(type.GetItemCount(), 0u);

    type.itemSwitches[3] = 1; // plot 3, kind 4 by default
    ASSERT_EQ(type.GetItemCount(), 1u);
    EXPECT_TRUE(type.GetItemName(0).Equals(type.GetItemTypeTitle(3)));

    // Two plots of one kind: the second is numbered.
    type.itemSwitches[1] = 1;
    type.plotSettings[0].kind = 4;
    ASSERT_EQ(type.GetItemCount(), 2u);
    EXPECT_TRUE(type.GetItemName(0).Equals(type.GetItemTypeTitle(3)));
    EXPECT_TRUE(type.GetItemName(1).Equals(type.GetItemTypeTitle(3) + u" 2"));

    EXPECT_TRUE(CBJHBaseReportType::GetOverlayName(9).Equals(u"INTERNAL: Error in GetOverlayName()"));
    EXPECT_TRUE(type.GetItemTypeTitle(8).IsEmpty());
}

struct SRun {
    CReportModel model;
    CReportTypeData report{u"BJH"};
    std::vector<CReportDataItemBase*> items;
};

void RunItems(CBJHBaseReportType& type, GADList& list, SRun& run)
{
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    CReportDataItemBase* previous = nullptr;
    for (unsigned k = 0; k < type.GetItemCount(); ++k) {
        previous = type.DoReport(k, run.model, run.report, list, previous);
        run.items.push_back(previous);
    }
}

TEST(BJHReportType, TabularReportRows)
{
    // The rows as printed with the length unit in Å.
    const std::int16_t lengthUnit = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(1);
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    CBJHDesReportType type;
    UseForwardSettings(type);
    type.itemSwitches[kBJHTabular] = 1;
    {
        SRun run;
        RunItems(type, list, run);
        auto* table = dynamic_cast<CReportTableData*>(run.items.at(0));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetColumnCount(), 6u);
        const unsigned intervals = type.GetCalculation(0).intervalsInRange;
        EXPECT_EQ(table->GetColumn(0)->GetRowCount(), intervals);
        // The range column: "%0.1f - %4.1f" of each pair of boundaries.
        const CNumVector<double> b = type.GetCalculation(0).GetBoundaryDiameters();
        EXPECT_TRUE(table->GetColumn(0)->GetCellText(0).Equals(CFormat(u"%0.1f - %4.1f") % b[0] % b[1]));
        EXPECT_TRUE(CStr(CFormat(u"%0.1f - %4.1f") % 20.04 % 31.96).Equals(u"20.0 - 32.0"));
    }
    {
        // Onto a fixed table of R rows: R - 1 rows in every column.
        type.intervalSource = 0;
        type.fixedPoreTable.rows = {300.0, 120.0, 80.0, 60.0, 40.0, 20.0};
        SRun run;
        RunItems(type, list, run);
        auto* table = dynamic_cast<CReportTableData*>(run.items.at(0));
        ASSERT_NE(table, nullptr);
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
            EXPECT_EQ(table->GetColumn(c)->GetRowCount(), 5u) << c;
        EXPECT_TRUE(table->GetColumn(0)->GetCellText(0).Equals(u"300.0 - 120.0"));
        // The cumulative volume at the smallest row holds nearly the whole population.
        CNumVector<double> cumulative;
        ASSERT_TRUE(type.BuildColumn(cumulative, kBJHColCumulativeVolume, 0));
        EXPECT_NEAR(cumulative[cumulative.GetSize() - 1], 0.5, 0.01);
    }
    units::Length.SetActiveUnit(lengthUnit);
}

// A fixed pore-size table whose sizes are boundaries of the calculation:
// each row's increment is the sum of the calculated intervals between its
// two sizes, and the cumulative columns sum those increments within the
// table, from its first size or from its last one. Pores larger than the
// table's first size are in no row.
TEST(BJHReportType, FixedTableRowsHoldThePoresBetweenTheirSizes)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    CBJHDesReportType probe;
    UseForwardSettings(probe);
    ASSERT_TRUE(probe.DoInitReport(list, 1));
    const CNumVector<double> b = probe.GetCalculation(0).GetBoundaryDiameters();
    const CNumVector<double> v = probe.GetCalculation(0).GetIncrementalVolumes();
    // Sizes around the population's peak, so that pores lie above the
    // table's first size as well as in every row.
    std::uint32_t peak = 0;
    for (std::uint32_t i = 1; i < v.GetSize(); ++i)
        if (v[i] > v[peak])
            peak = i;
    ASSERT_GE(peak, 3u);
    ASSERT_LT(peak + 4, b.GetSize());
    const std::vector<std::uint32_t> at = {peak - 2, peak, peak + 1, peak + 3};

    const struct {
        unsigned choice;
        std::uint16_t order;
    } cases[] = {{kBJHColIncrementalVolume, 0}, {kBJHColCumulativeVolume, 0}, {kBJHColCumulativeVolume, 1},
                 {kBJHColIncrementalArea, 1},   {kBJHColCumulativeArea, 0},   {kBJHColCumulativeArea, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << " order " << c.order);
        CBJHDesReportType type;
        UseForwardSettings(type);
        type.cumulativeOrder = c.order;
        type.intervalSource = 0;
        type.fixedPoreTable.rows.clear();
        for (std::uint32_t k : at)
            type.fixedPoreTable.rows.push_back(b[k]);
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const CBJHCalc& calc = type.GetCalculation(0);
        const bool volume = c.choice <= kBJHColVolumePerLogDiameter;
        const CNumVector<double> inc = volume ? calc.GetIncrementalVolumes() : calc.GetIncrementalAreas();
        // The calculated intervals between boundaries from and to.
        auto between = [&inc](std::uint32_t from, std::uint32_t to) {
            double sum = 0.0;
            for (std::uint32_t i = from; i < to; ++i)
                sum += inc[i];
            return sum;
        };
        const bool incremental = c.choice == kBJHColIncrementalVolume || c.choice == kBJHColIncrementalArea;
        CNumVector<double> values;
        ASSERT_TRUE(type.BuildColumn(values, c.choice, 0));
        ASSERT_EQ(values.GetSize(), at.size() - 1);
        const double scale = between(at.front(), at.back());
        ASSERT_GT(scale, 0.0);
        for (std::uint32_t j = 0; j + 1 < at.size(); ++j) {
            const double expected = incremental    ? between(at[j], at[j + 1])
                                    : c.order == 0 ? between(at.front(), at[j + 1])
                                                   : between(at[j], at.back());
            EXPECT_NEAR(values[j], expected, 1e-9 * scale) << "row " << j;
        }
    }
}

// On a fixed table the boundary pressures are taken at the rows' own sizes
// (every row but the first): rows at calculated boundaries give those
// boundaries' pressures.
TEST(BJHReportType, FixedTableRowsTakeTheBoundaryPressuresAtTheirSizes)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    CBJHDesReportType probe;
    UseForwardSettings(probe);
    ASSERT_TRUE(probe.DoInitReport(list, 1));
    const CNumVector<double> b = probe.GetCalculation(0).GetBoundaryDiameters();
    const CNumVector<double> p = probe.GetCalculation(0).GetBoundaryPressures();
    ASSERT_GE(b.GetSize(), 8u);
    const std::uint32_t at[] = {2, 4, 5, 7};

    CBJHDesReportType type;
    UseForwardSettings(type);
    type.intervalSource = 0;
    type.fixedPoreTable.rows.clear();
    for (std::uint32_t k : at)
        type.fixedPoreTable.rows.push_back(b[k]);
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CNumVector<double> values;
    ASSERT_TRUE(type.BuildColumn(values, kBJHColBoundaryPressure, 0));
    ASSERT_EQ(values.GetSize(), 3u);
    for (std::uint32_t j = 0; j < 3; ++j)
        EXPECT_NEAR(values[j], p[at[j + 1]], 1e-9) << "row " << j + 1;
}

TEST(BJHReportType, PlotsWithOverlays)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    list.Add(MakeSet(ForwardDesorption(CThicknessFunction(CThicknessFunction::kHalsey), 80.0, 8.0, 0.4), true));
    CBJHDesReportType type;
    UseForwardSettings(type);
    type.itemSwitches[1] = 1; // cumulative volume, overlay samples
    type.plotSettings[0].overlay = kBJHOverlaySamples;
    type.itemSwitches[3] = 1; // dV/dlog(D) with the cumulative volume on the right
    type.plotSettings[2].overlay = kBJHCumulativeVolume;
    EXPECT_TRUE(type.WantsOverlaySamples());

    SRun run;
    RunItems(type, list, run);
    ASSERT_EQ(run.items.size(), 2u);
    auto* overlays = dynamic_cast<CReportGraphData*>(run.items[0]);
    ASSERT_NE(overlays, nullptr);
    EXPECT_EQ(overlays->GetLegendStyle(), 2) << "curves named in a legend";
    ASSERT_EQ(overlays->GetCurveCount(), 2u);
    const unsigned intervals0 = type.GetCalculation(0).intervalsInRange;
    const unsigned intervals1 = type.GetCalculation(1).intervalsInRange;
    EXPECT_EQ(overlays->GetCurveAt(0)->slots[1].bound->GetLength(), intervals0);
    EXPECT_EQ(overlays->GetCurveAt(1)->slots[1].bound->GetLength(), intervals1);
    // The cumulative curve ends at the total pore volume, from the largest pores.
    EXPECT_NEAR(overlays->GetCurveAt(0)->slots[1].bound->Values().back(), type.GetTotalPoreVolume(), 1e-12);

    auto* second = dynamic_cast<CReportGraphData*>(run.items[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCurveCount(), 2u);
    EXPECT_NE(second->FindAxis(3), nullptr);
    EXPECT_TRUE(second->GetCurveAt(1)->GetTitle().Equals(type.GetItemTypeTitle(1)));
}

// The interactive view's axes name the derivative by the pore size Options
// > Units shows and give the quantity's own unit in the parentheses (they
// read "dV/dlog(D) Pore Volume (nm)" with Width chosen); the printed
// report's titles, which the golden set holds, are left as they are.
TEST(BJHReportType, TheInteractiveViewsAxesNameTheChosenPoreSize)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    CBJHDesReportType type;
    UseForwardSettings(type);
    type.Recalculate(list);
    const std::int16_t dimensionBefore = units::BJHPoreDim.GetActiveUnit(),
                       lengthBefore = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(0); // nm
    const struct {
        std::int16_t dimension;
        const char16_t *volume, *area;
    } cases[] = {{29, u"dV/dlog(w) Pore Volume (cm\u00B3/g)", u"dA/dlog(w) Pore Area (m\u00B2/g)"},
                 {31, u"dV/dlog(D) Pore Volume (cm\u00B3/g)", u"dA/dlog(D) Pore Area (m\u00B2/g)"},
                 {30, u"dV/dlog(r) Pore Volume (cm\u00B3/g)", u"dA/dlog(r) Pore Area (m\u00B2/g)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimension);
        units::BJHPoreDim.SetActiveUnit(c.dimension);
        for (const unsigned pane : {0u, 2u}) {
            CReportModel model;
            CReportGraphData graph;
            type.BuildInteractiveGraph(pane, model, graph, &list);
            const CRSGraphAxisData* left = graph.FindAxis(2);
            const CRSGraphAxisData* right = graph.FindAxis(3);
            ASSERT_NE(left, nullptr);
            ASSERT_NE(right, nullptr);
            EXPECT_EQ(left->title.ToUtf8(),
                      CStr(pane == 0 ? u"Cumulative Pore Volume (cm\u00B3/g)" : u"Cumulative Pore Area (m\u00B2/g)")
                          .ToUtf8());
            EXPECT_EQ(right->title.ToUtf8(), CStr(pane == 0 ? c.volume : c.area).ToUtf8());
        }
    }
    units::BJHPoreDim.SetActiveUnit(dimensionBefore);
    units::Length.SetActiveUnit(lengthBefore);
}

// A cumulative plot point (D, V) reads "V of the pores larger than D" when
// cumulated from the largest pores and "V of the pores smaller than D" from
// the smallest: summed by hand from the incremental values of the intervals
// on that side of the boundary D, for both directions, volume and area.
TEST(BJHReportType, CumulativePlotPointsSitAtTheBoundaryTheySumUpTo)
{
    const std::int16_t lengthUnit = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(1);
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    const struct {
        std::uint16_t order; // 0 from the largest pores, 1 from the smallest
        std::uint16_t kind;  // 2 cumulative volume, 5 cumulative area
    } cases[] = {{0, 2}, {1, 2}, {0, 5}, {1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " kind " << c.kind);
        CBJHDesReportType type;
        UseForwardSettings(type);
        type.cumulativeOrder = c.order;
        type.itemSwitches[1] = 1;
        type.plotSettings[0].kind = c.kind;
        SRun run;
        RunItems(type, list, run);
        ASSERT_EQ(run.items.size(), 1u);
        auto* graph = dynamic_cast<CReportGraphData*>(run.items[0]);
        ASSERT_NE(graph, nullptr);
        const CRSGraphCurveData* curve = graph->GetCurveAt(0);
        ASSERT_NE(curve, nullptr);
        const std::vector<double> xs = curve->slots[0].bound->Values();
        const std::vector<double> ys = curve->slots[1].bound->Values();

        const CBJHCalc& calc = type.GetCalculation(0);
        const CNumVector<double> bounds = calc.GetBoundaryDiameters();
        const CNumVector<double> inc = c.kind == 2 ? calc.GetIncrementalVolumes() : calc.GetIncrementalAreas();
        ASSERT_EQ(inc.GetSize() + 1, bounds.GetSize());
        ASSERT_EQ(xs.size(), inc.GetSize());
        ASSERT_EQ(ys.size(), xs.size());
        double total = 0.0;
        for (std::uint32_t i = 0; i < inc.GetSize(); ++i)
            total += inc[i];
        for (std::size_t p = 0; p < xs.size(); ++p) {
            std::uint32_t k = 0;
            while (k < bounds.GetSize() && std::fabs(bounds[k] - xs[p]) > 1e-9 * bounds[k])
                ++k;
            ASSERT_LT(k, bounds.GetSize()) << "point " << p << " is not on a boundary";
            double larger = 0.0; // intervals above boundary k
            for (std::uint32_t i = 0; i < k; ++i)
                larger += inc[i];
            const double expected = c.order == 0 ? larger : total - larger;
            EXPECT_NEAR(ys[p], expected, 1e-9 * total) << "point " << p << " at " << xs[p];
        }
        // The whole amount stands at the far end of the direction.
        const std::size_t far = c.order == 0 ? xs.size() - 1 : 0;
        EXPECT_DOUBLE_EQ(xs[far], c.order == 0 ? bounds[bounds.GetSize() - 1] : bounds[0]);
        EXPECT_NEAR(ys[far], total, 1e-9 * total);
    }
    units::Length.SetActiveUnit(lengthUnit);
}

TEST(BJHReportType, PlotXAxisFollowsTheStoredRange)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    const struct {
        bool automatic;
        double low, high;
        int reversed;
        double shownLow, shownHigh;
    } cases[] = {
        {true, 0.0, 0.0, 0, 0.0, 0.0},
        {false, 20.0, 300.0, 0, 20.0, 300.0},
        {false, 300.0, 20.0, 1, 20.0, 300.0}, // stored high to low: drawn reversed
    };
    const std::int16_t lengthUnit = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(1);
    for (const auto& c : cases) {
        CBJHDesReportType type;
        UseForwardSettings(type);
        type.itemSwitches[1] = 1;
        type.plotSettings[0].xAuto = c.automatic ? 1 : 0;
        type.plotSettings[0].minimum.x = c.low;
        type.plotSettings[0].maximum.x = c.high;
        SRun run;
        RunItems(type, list, run);
        ASSERT_EQ(run.items.size(), 1u);
        auto* graph = dynamic_cast<CReportGraphData*>(run.items[0]);
        ASSERT_NE(graph, nullptr);
        const CRSGraphAxisData* x = graph->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->scaleOption & 1, c.reversed) << c.low << " " << c.high;
        if (!c.automatic) {
            EXPECT_DOUBLE_EQ(x->minimum, c.shownLow);
            EXPECT_DOUBLE_EQ(x->maximum, c.shownHigh);
        }
    }
    units::Length.SetActiveUnit(lengthUnit);
}

// Options > Units may show pore sizes as radii: the table's ranges and
// averages, the plots' pore-size axis with its range markers, and the
// headings then give half the calculated diameters and say so.
TEST(BJHReportType, PoreSizesFollowThePoreDimension)
{
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    const std::int16_t lengthUnit = units::Length.GetActiveUnit();
    const std::int16_t dimension = units::BJHPoreDim.GetActiveUnit();
    units::Length.SetActiveUnit(1);
    const struct {
        std::int16_t unit;
        double factor;
        const char16_t* heading;
        const char16_t* axis;
    } cases[] = {
        {31, 1.0, u"Pore Diameter Range (Å)", u"Pore Diameter (Å)"},
        {30, 0.5, u"Pore Radius Range (Å)", u"Pore Radius (Å)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        units::BJHPoreDim.SetActiveUnit(c.unit);
        CBJHDesReportType type;
        UseForwardSettings(type);
        type.itemSwitches[kBJHTabular] = 1;
        type.itemSwitches[kBJHPlot1] = 1; // cumulative pore volume over the boundaries
        SRun run;
        RunItems(type, list, run);
        ASSERT_EQ(run.items.size(), 2u);
        const CNumVector<double> b = type.GetCalculation(0).GetBoundaryDiameters();
        const CNumVector<double> mean = type.GetCalculation(0).GetMeanDiameters();

        auto* table = dynamic_cast<CReportTableData*>(run.items[0]);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetColumn(0)->heading, CStr(c.heading));
        EXPECT_EQ(table->GetColumn(0)->GetCellText(0),
                  CStr(CFormat(u"%0.1f - %4.1f") % (b[0] * c.factor) % (b[1] * c.factor)));
        EXPECT_EQ(table->GetColumn(1)->GetCellText(2).Trim(), CStr(CFormat(u"%.1f") % (mean[2] * c.factor)));

        auto* graph = dynamic_cast<CReportGraphData*>(run.items[1]);
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(graph->FindAxis(1), nullptr);
        EXPECT_EQ(graph->FindAxis(1)->title, CStr(c.axis));
        const std::vector<double>& x = graph->GetCurveAt(0)->slots[0].bound->Values();
        ASSERT_EQ(x.size(), b.GetSize() - 1);
        EXPECT_DOUBLE_EQ(x[0], b[1] * c.factor);
        ASSERT_NE(graph->GetOverlayAt(0), nullptr);
        EXPECT_DOUBLE_EQ(graph->GetOverlayAt(0)->value, type.poreSizeLower * c.factor);
    }
    units::BJHPoreDim.SetActiveUnit(dimension);
    units::Length.SetActiveUnit(lengthUnit);
}

// A row whose label names the length unit ("Lower pore diameter (Å)")
// gives its number alone: the report's range row and the options listing's
// bounds printed "1.70 nm" beside "(nm)".
TEST(BJHReportType, ARowWhoseLabelNamesTheUnitGivesTheNumberAlone)
{
    const std::int16_t lengthUnit = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(1);
    GADList list;
    list.Add(MakeSet(HalseyPopulation(), true));
    CBJHDesReportType type;
    UseForwardSettings(type);
    type.itemSwitches[kBJHTabular] = 1;
    SRun run;
    RunItems(type, list, run);
    type.AddReportLines(&run.report, &run.model, nullptr, nullptr);
    const std::string unit = "(\xc3\x85)";
    int named = 0;
    for (const auto& node : run.report.GetItemList().Nodes()) {
        auto* table = dynamic_cast<CReportTableData*>(node.element);
        if (table == nullptr || table->GetColumnCount() != 2)
            continue;
        for (std::size_t row = 0; row < table->GetColumn(0)->GetRowCount(); ++row) {
            const std::string label = table->GetColumn(0)->GetCellText(row).ToUtf8();
            if (label.find(unit) == std::string::npos)
                continue;
            ++named;
            const std::string value = table->GetColumn(1)->GetCellText(row).ToUtf8();
            EXPECT_EQ(value.find("\xc3\x85"), std::string::npos) << label << " " << value;
        }
    }
    // The range row of the report and the two bounds of the listing.
    EXPECT_GE(named, 3);
    units::Length.SetActiveUnit(lengthUnit);
}

TEST(BJHReportType, OptionsListing)
{
    CReportModel model;
    CReportTypeData report(u"Options");
    CBJHAdReportType type;
    // Without the tabular report the listing is the one options table.
    auto* only = dynamic_cast<CReportTableData*>(type.AddReportLines(&report, &model, nullptr, nullptr));
    ASSERT_NE(only, nullptr);
    EXPECT_TRUE(only->GetTitle().Equals(type.GetName()));

    // With it, the column table follows: intervals, the columns' heading and
    // six columns, then the fixed pore table (heading, unit line, its two
    // default rows, an empty row).
    type.itemSwitches[kBJHTabular] = 1;
    type.intervalSource = 0;
    auto* columns = dynamic_cast<CReportTableData*>(type.AddReportLines(&report, &model, nullptr, only));
    ASSERT_NE(columns, nullptr);
    EXPECT_TRUE(columns->GetTitle().Equals(CStr(5270)));
    ASSERT_EQ(columns->GetColumn(0)->GetRowCount(), 13u);
    const auto label = [&](std::size_t row) { return columns->GetColumn(0)->GetCellText(row); };
    EXPECT_EQ(label(0), CStr(5526));
    EXPECT_EQ(label(1), CStr(6420));
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(label(2 + i), CStr(static_cast<int>(6421 + i))) << i;
    EXPECT_EQ(label(8), CStr(5520));

    // The intervals row and the fixed table's heading name the pore
    // dimension picked in Options > Units (width, diameter or radius) alike.
    const std::int16_t dimension = units::BJHPoreDim.GetActiveUnit();
    for (const std::int16_t unit : {29, 30, 31}) {
        units::BJHPoreDim.SetActiveUnit(unit);
        SCOPED_TRACE(units::BJHPoreDim.GetUnitText(false).ToUtf8());
        auto* listed = dynamic_cast<CReportTableData*>(type.AddReportLines(&report, &model, nullptr, only));
        ASSERT_NE(listed, nullptr);
        const auto value = [&](std::size_t row) { return listed->GetColumn(1)->GetCellText(row).ToUtf8(); };
        const std::string name = units::BJHPoreDim.GetUnitText(false).ToUtf8();
        EXPECT_NE(value(0).find(name), std::string::npos) << value(0);
        EXPECT_NE(value(9).find(name), std::string::npos) << value(9);
    }
    units::BJHPoreDim.SetActiveUnit(dimension);

    // Calculated intervals list no fixed sizes: the columns end the table.
    type.intervalSource = 1;
    auto* calculated = dynamic_cast<CReportTableData*>(type.AddReportLines(&report, &model, nullptr, only));
    ASSERT_NE(calculated, nullptr);
    ASSERT_EQ(calculated->GetColumn(0)->GetRowCount(), 8u);
    EXPECT_EQ(calculated->GetColumn(0)->GetCellText(7), CStr(6426));
}

TEST(BJHReportType, InstalledInTheReportList)
{
    InstallPoreSizeReportTypes();
    const std::pair<std::uint16_t, const char16_t*> ids[] = {{ReportID::kBJHAdsorption, u"CBJHAdReportType"},
                                                             {ReportID::kBJHDesorption, u"CBJHDesReportType"},
                                                             {ReportID::kDHAdsorption, u"DHAdReportType"},
                                                             {ReportID::kDHDesorption, u"DHDesReportType"}};
    for (const auto& [id, cls] : ids) {
        std::unique_ptr<CReportType> type = MakeGasAdsReportType(id);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->GetClassText().Equals(cls));
        EXPECT_EQ(type->GetReportId(), id);
        EXPECT_TRUE(type->IsDataReduction());
    }
}

} // namespace
