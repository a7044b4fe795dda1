// The stored options of the BJH and Dollimore-Heal report types, one
// committed file per type and stored version: each reads to the member dump
// kept beside it and writes the bytes kept beside it, and the BJH types'
// options XML is kept beside it too. The four types share one record but
// BJH and Dollimore-Heal numbered its versions apart, so the older layouts
// are kept for both. POROSA_UPDATE_GOLDEN=1 writes the files instead (on
// purpose only).

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "calc/CBJHCalc.h"
#include "calc/CThicknessFunction.h"
#include "calc/Equation.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/poresize/AdsParameters.h"
#include "reports/poresize/BJHColumnArray.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CBJHPlotData.h"
#include "reports/poresize/CFixedPoreTable.h"
#include "support/StoredOptionsFixtures.h"

// A namespace of its own: the suite's sources are compiled together.
namespace bjhstoredoptions {

using storedoptions::SFixture;
using storedoptions::Written;

// A BJH type's dump also holds the summary-report switch an older caller
// reads from the record just read; a Dollimore-Heal type sets none.
template <typename T>
SFixture Of(const char* name, std::function<std::string()> build)
{
    SFixture f = storedoptions::Fixture<T>(name, std::move(build));
    f.dump = [](const CReportType& t) {
        const auto& type = static_cast<const T&>(t);
        std::string dump = storedoptions::DumpOf(type);
        if (type.IsBJHMethod())
            dump += "summary switch " +
                    std::to_string(legacy_flags::Get(legacy_flags::kOwnRecord, type.IsAdsorptionBranch()
                                                                                   ? legacy_flags::kBJHAdsorption
                                                                                   : legacy_flags::kBJHDesorption)) +
                    "\n";
        return dump;
    };
    return f;
}

// Every option away from its default.
void SetOptions(CBJHBaseReportType& t)
{
    t.thicknessType = CThicknessFunction::kBroekhoffDeBoer;
    t.halseyCurve.param0 = 5.5;
    t.harkinsJuraCurve.param1 = 0.04;
    t.carbonBlackCurve.param2 = 3.25;
    t.broekhoffDeBoerCurve.param0 = 16.5;
    t.userDefinedCurve.param1 = 0.75;
    t.krukJaroniecSayariCurve.param0 = 61.0;
    t.poreSizeLower = 20.0;
    t.poreSizeUpper = 2500.0;
    t.poreFraction = 0.25;
    t.itemSwitches = {1, 0, 1, 0, 0, 1, 1, 1};
    t.intervalSource = 0;
    t.smoothDerivative = 1;
    t.correction = CBJHCalc::kKrukJaroniecSayari;
    t.cumulativeOrder = 1;
    t.fixedPoreTable.rows = {400.0, 100.0, 40.0, 20.0};
    t.adsorbateParameters.Store(u"Kr", 8.25);
    t.columns.SetColumn(1, 4);
    t.plotSettings[0].kind = kBJHAreaPerLogDiameter;
    t.plotSettings[1].overlay = kBJHOverlaySamples;
    t.plotSettings[2].logX = 1;
    t.plotSettings[3].overlays = 1;
    t.GetPressureRange().Set(0.2, 0.9, 1);
}

// A record of an older version v behind the older header; dh: by the
// Dollimore-Heal numbering. The values are recognisable so that a shifted
// read shows; the plot kinds of the older layouts follow the range in eight
// words (BJH versions 3 to 6, Dollimore-Heal versions 1 and 2).
std::string OlderRecord(std::uint8_t v, bool dh)
{
    std::ostringstream os;
    bin::Write(os, v);
    os << std::string(160, ' ') << std::string(8, '\0');
    bin::Write(os, std::uint16_t{0}); // Halsey
    HalseyEquation halsey;
    halsey.param0 = 4.75;
    halsey.Write(os);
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
    if ((dh && v <= 2) || (!dh && v >= 3 && v <= 6))
        for (std::uint16_t w : {0, 6, 5, 4, 3, 2, 1, 0})
            bin::Write(os, w);
    return os.str();
}

template <typename T>
std::string Defaults()
{
    return Written<T>([](T&) {});
}

template <typename T>
std::string Options()
{
    return Written<T>([](T& t) { SetOptions(t); });
}

const SFixture kFixtures[] = {
    Of<CBJHAdReportType>("bjh-ad-v8-defaults", Defaults<CBJHAdReportType>),
    Of<CBJHAdReportType>("bjh-ad-v8-options", Options<CBJHAdReportType>),
    Of<CBJHDesReportType>("bjh-des-v8-defaults", Defaults<CBJHDesReportType>),
    Of<CBJHDesReportType>("bjh-des-v8-options", Options<CBJHDesReportType>),
    Of<CDHAdReportType>("dh-ad-v8-defaults", Defaults<CDHAdReportType>),
    Of<CDHAdReportType>("dh-ad-v8-options", Options<CDHAdReportType>),
    Of<CDHDesReportType>("dh-des-v8-defaults", Defaults<CDHDesReportType>),
    Of<CDHDesReportType>("dh-des-v8-options", Options<CDHDesReportType>),
    // Kinds outside 2 to 8 take each plot's default.
    Of<CBJHDesReportType>("bjh-des-v8-plot-kinds-outside",
                          [] {
                              return Written<CBJHDesReportType>([](CBJHDesReportType& t) {
                                  t.plotSettings[1].kind = 9;
                                  t.plotSettings[4].kind = 1;
                              });
                          }),
    Of<CBJHAdReportType>("bjh-ad-v7", [] { return OlderRecord(7, false); }),
    Of<CBJHAdReportType>("bjh-ad-v6", [] { return OlderRecord(6, false); }),
    Of<CBJHDesReportType>("bjh-des-v5", [] { return OlderRecord(5, false); }),
    Of<CBJHDesReportType>("bjh-des-v4", [] { return OlderRecord(4, false); }),
    Of<CBJHDesReportType>("bjh-des-v3", [] { return OlderRecord(3, false); }),
    Of<CBJHDesReportType>("bjh-des-v2", [] { return OlderRecord(2, false); }),
    Of<CBJHAdReportType>("bjh-ad-v1", [] { return OlderRecord(1, false); }),
    Of<CDHAdReportType>("dh-ad-v7", [] { return OlderRecord(7, true); }),
    Of<CDHAdReportType>("dh-ad-v6", [] { return OlderRecord(6, true); }),
    Of<CDHDesReportType>("dh-des-v3", [] { return OlderRecord(3, true); }),
    Of<CDHDesReportType>("dh-des-v2", [] { return OlderRecord(2, true); }),
    Of<CDHDesReportType>("dh-des-v1", [] { return OlderRecord(1, true); }),
};

TEST(BJHStoredOptions, EachStoredVersionReadsToItsDumpAndWritesItsBytes)
{
    storedoptions::ExpectEachReadsToItsDumpAndWritesItsBytes(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures);
}

// The options' XML of each record for an adsorptive the adsorbate table
// has: the BJH types' "report" element; nothing from a Dollimore-Heal type.
TEST(BJHStoredOptions, ExportedOptionsXmlIsKept)
{
    EXPECT_GT(storedoptions::ExpectExportedOptionsXmlIsKept(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures, u"Ar"), 0);
}

TEST(BJHStoredOptions, DefaultsAreTheFreshTypes)
{
    storedoptions::ExpectDefaultsAreTheFreshTypes(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures);
}

// A fresh type of each id writes the defaults kept as its record.
TEST(BJHStoredOptions, AFreshTypeWritesTheKeptDefaults)
{
    EXPECT_EQ(storedoptions::ExpectFreshTypesWriteTheKeptDefaults(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures), 4);
}

} // namespace bjhstoredoptions
