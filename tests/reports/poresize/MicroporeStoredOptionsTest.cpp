// The stored options of the micropore report types (Horvath-Kawazoe,
// Dubinin, MP), one committed file per type and stored version: each reads
// to the member dump kept beside it and writes the bytes kept beside it.
// The files hold the bytes the program writes and has written, so a change
// to how the options are declared, read or written shows here as a changed
// dump or a changed byte. POROSA_UPDATE_GOLDEN=1 writes the files instead
// (on purpose only).

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "calc/CHKCalc.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/CHKPhysicalParams.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/poresize/AdsParameters.h"
#include "reports/poresize/CDUBColumnArray.h"
#include "reports/poresize/CDubXIsoPlotData.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "support/StoredOptionsFixtures.h"

namespace {

using storedoptions::OlderHeader;
using storedoptions::SFixture;
using storedoptions::Written;

// The member dump with the summary-report switch an older caller reads
// from the record just read.
template <typename T, int Entry>
SFixture Fixture(const char* name, std::function<std::string()> build)
{
    SFixture f = storedoptions::Fixture<T>(name, std::move(build));
    f.dump = [](const CReportType& t) {
        return storedoptions::DumpOf(static_cast<const T&>(t)) + "summary switch " +
               std::to_string(legacy_flags::Get(legacy_flags::kOwnRecord, Entry)) + "\n";
    };
    return f;
}

template <typename T>
constexpr int kEntry = 0;
template <>
constexpr int kEntry<CHKReportType> = legacy_flags::kHK;
template <>
constexpr int kEntry<CDubininReportType> = legacy_flags::kDubinin;
template <>
constexpr int kEntry<CMPMethodReportType> = legacy_flags::kMP;

template <typename T>
SFixture Of(const char* name, std::function<std::string()> build)
{
    return Fixture<T, kEntry<T>>(name, std::move(build));
}

// Horvath-Kawazoe versions 2 to 5 behind the older header: the plot kinds
// of versions 3 and 4 from two of four words after the plots, the range
// from version 3 on, the smoothing switch from version 4.
std::string HKIntermediate(std::uint8_t version, std::uint16_t w1, std::uint16_t w2)
{
    std::ostringstream os;
    os << OlderHeader(version);
    for (std::uint16_t s : {1, 1, 1, 0})
        bin::Write(os, s);
    bin::Write(os, std::uint16_t{0});
    bin::Write(os, std::uint16_t{eIPEntered});
    bin::Write(os, 4.0e-43);
    bin::Write(os, std::uint16_t{CHKCalc::kSphere});
    bin::Write(os, std::uint16_t{1});
    CHKPhysicalParams().Write(os);
    HKColumnArray().Write(os);
    HKPlotData p1, p2;
    p1.kind = eHKDerivative;
    p2.kind = eHKCumulativeVolume;
    p1.Write(os);
    p2.Write(os);
    if (version == 3 || version == 4)
        for (std::uint16_t w : {std::uint16_t{0}, w1, w2, std::uint16_t{0}})
            bin::Write(os, w);
    if (version >= 3)
        CPressureRange(1e-6, 0.12, 1).Write(os);
    if (version >= 4)
        bin::Write(os, std::uint16_t{1});
    return os.str();
}

// The first Horvath-Kawazoe layout: three numbers, the switches, the
// columns, the adsorbate pairs, the plots.
std::string HKFirstLayout()
{
    std::ostringstream os;
    bin::Write(os, std::uint8_t{1});
    os << std::string(160, ' ') << std::string(8, '\0');
    for (double d : {3.1, 2.6, 2.5})
        bin::Write(os, d);
    for (std::uint16_t s : {1, 0, 1, 1})
        bin::Write(os, s);
    bin::Write(os, std::uint16_t{0});
    HKColumnArray().Write(os);
    AdsParameters ads;
    ads.Store(u"N2", 3.3, 2.8);
    ads.Write(os);
    HKPlotData p1;
    p1.kind = 1;
    p1.Write(os);
    HKPlotData().Write(os);
    return os.str();
}

// A Dubinin record of version v (1 to 4) with recognisable ranges.
std::string DubininRecord(std::uint8_t v)
{
    std::ostringstream os;
    os << OlderHeader(v);
    for (std::uint16_t s : {1, 1, 0, 1, 1, 0, 1})
        bin::Write(os, s);
    bin::Write(os, 3.0);
    if (v == 1) {
        bin::Write(os, 0.0);
        bin::Write(os, 0.0);
        CPlotData().Write(os);
    } else {
        CPlotData().Write(os);
        CDubXIsoPlotData transform;
        transform.rangeLower = 0.003;
        transform.rangeUpper = 0.4;
        transform.Write(os);
        if (v >= 3) {
            bin::Write(os, 0.001);
            bin::Write(os, 0.2);
        }
        if (v >= 4) {
            bin::Write(os, 0.002);
            bin::Write(os, 0.3);
        }
    }
    bin::Write(os, std::uint16_t{0});
    CDUBColumnArray().Write(os);
    AdsParameters ads;
    ads.Store(u"N2", 0.34);
    ads.Write(os);
    if (v >= 3)
        CPressureRange(0.0, 0.5, 1).Write(os);
    return os.str();
}

// An MP record of an earlier version: the older header before today's
// options; version 2 carries the plotted quantities once more, coded 1 to
// 4, after the plots, and version 1 has no pressure range.
std::string MPEarlier(std::uint8_t v)
{
    CMPMethodReportType stored;
    for (MPPlotData& plot : stored.plotSettings)
        plot.kind = eMPImportedData;
    stored.itemSwitches = {1, 1, 0, 0, 1, 1};
    stored.thicknessType = 9; // beyond the known types: the current one stays
    stored.GetPressureRange().Set(0.1, 0.5, 1);
    std::ostringstream os;
    stored.Write(os);
    const std::string v4 = os.str();
    const std::size_t rangeSize = stored.GetPressureRange().GetSize();
    const std::string options = v4.substr(1, v4.size() - 1 - rangeSize);
    const std::string range = v4.substr(v4.size() - rangeSize);
    std::string codes;
    for (const std::uint16_t code : {0, 4, 3, 0, 9, 0}) {
        codes += static_cast<char>(code & 0xff);
        codes += static_cast<char>(code >> 8);
    }
    const std::string head = OlderHeader(v);
    return v == 2 ? head + options + codes + range : v == 3 ? head + options + range : head + options;
}

const SFixture kFixtures[] = {
    Of<CHKReportType>("hk-v6-defaults", [] { return Written<CHKReportType>([](CHKReportType&) {}); }),
    Of<CHKReportType>("hk-v6-options",
                      [] {
                          return Written<CHKReportType>([](CHKReportType& t) {
                              t.reportSwitches = {0, 1, 0, 1};
                              t.ipSelection = eIPEntered;
                              t.enteredIP = 4.25e-43;
                              t.poreGeometry = CHKCalc::kCylinder;
                              t.applyChenYang = 1;
                              t.physicalParams.Select(2);
                              t.columns.SetColumn(0, eHKColPoreWidth);
                              t.plots[0].kind = eHKDerivative;
                              t.plots[0].overlays = 1;
                              t.plots[1].overlay = eHKSlitModel;
                              t.GetPressureRange().Set(1e-6, 0.12, 1);
                              t.smoothDerivative = 1;
                          });
                      }),
    // Kinds outside 2 to 7 take each plot's default.
    Of<CHKReportType>("hk-v6-plot-kinds-outside",
                      [] {
                          return Written<CHKReportType>([](CHKReportType& t) {
                              t.plots[0].kind = 8;
                              t.plots[1].kind = 0;
                          });
                      }),
    Of<CHKReportType>("hk-v5", [] { return HKIntermediate(5, 0, 0); }),
    Of<CHKReportType>("hk-v4", [] { return HKIntermediate(4, 1, 2); }),
    Of<CHKReportType>("hk-v3", [] { return HKIntermediate(3, 2, 1); }),
    Of<CHKReportType>("hk-v2", [] { return HKIntermediate(2, 0, 0); }),
    Of<CHKReportType>("hk-v1", [] { return HKFirstLayout(); }),
    Of<CDubininReportType>("dubinin-v5-defaults",
                           [] { return Written<CDubininReportType>([](CDubininReportType&) {}); }),
    Of<CDubininReportType>("dubinin-v5-options",
                           [] {
                               return Written<CDubininReportType>([](CDubininReportType& t) {
                                   t.methodSwitches = {0, 1, 0};
                                   t.reportSwitches = {0, 1, 1, 1};
                                   t.fixedExponent = 2.5;
                                   t.poreSizePlot.overlays = 1;
                                   t.transformPlot.maximum = CKVPoint{4.0, 2.0};
                                   t.drLower = 0.0002;
                                   t.drUpper = 0.04;
                                   t.daLower = 0.0003;
                                   t.daUpper = 0.07;
                                   t.columns.SetColumn(1, 0);
                                   t.adsorbates.Store(u"Kr", 0.4);
                                   t.GetPressureRange().Set(0.001, 0.3, 1);
                               });
                           }),
    Of<CDubininReportType>("dubinin-v4", [] { return DubininRecord(4); }),
    Of<CDubininReportType>("dubinin-v3", [] { return DubininRecord(3); }),
    Of<CDubininReportType>("dubinin-v2", [] { return DubininRecord(2); }),
    Of<CDubininReportType>("dubinin-v1", [] { return DubininRecord(1); }),
    Of<CMPMethodReportType>("mp-v4-defaults", [] { return Written<CMPMethodReportType>([](CMPMethodReportType&) {}); }),
    Of<CMPMethodReportType>("mp-v4-options",
                            [] {
                                return Written<CMPMethodReportType>([](CMPMethodReportType& t) {
                                    t.thicknessType = 0;
                                    t.halseyCurve.SetDefaults();
                                    t.itemSwitches = {1, 1, 0, 1, 0, 1};
                                    t.columns.SetColumn(1, 5);
                                    t.plotSettings[2].overlay = 1;
                                    t.plotSettings[3].kind = 3;
                                    t.plotSettings[0].overlays = 1;
                                    t.GetPressureRange().Set(0.05, 0.4, 1);
                                });
                            }),
    Of<CMPMethodReportType>("mp-v3", [] { return MPEarlier(3); }),
    Of<CMPMethodReportType>("mp-v2", [] { return MPEarlier(2); }),
    Of<CMPMethodReportType>("mp-v1", [] { return MPEarlier(1); }),
};

TEST(MicroporeStoredOptions, EachStoredVersionReadsToItsDumpAndWritesItsBytes)
{
    storedoptions::ExpectEachReadsToItsDumpAndWritesItsBytes(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures);
}

// The options' XML of each record a type exports options of, for an
// adsorptive the physical-parameter table has, kept beside the record.
TEST(MicroporeStoredOptions, ExportedOptionsXmlIsKept)
{
    EXPECT_GT(storedoptions::ExpectExportedOptionsXmlIsKept(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures, u"Ar"), 0);
}

TEST(MicroporeStoredOptions, DefaultsAreTheFreshTypes)
{
    storedoptions::ExpectDefaultsAreTheFreshTypes(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures);
}

// A fresh type of each id writes the defaults kept as its record.
TEST(MicroporeStoredOptions, AFreshTypeWritesTheKeptDefaults)
{
    EXPECT_EQ(storedoptions::ExpectFreshTypesWriteTheKeptDefaults(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures), 3);
}

} // namespace
