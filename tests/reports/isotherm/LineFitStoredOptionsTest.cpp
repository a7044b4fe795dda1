// The stored options of the line-fit report types, one committed file per
// type and stored version: each reads to the member dump kept beside it and
// writes the bytes kept beside it. The files hold the bytes the program
// writes and has written, so a change to how the options are declared,
// read or written shows here as a changed dump or a changed byte.
// POROSA_UPDATE_GOLDEN=1 writes the files instead (on purpose only).
// The reading and comparing are tests/support/StoredOptionsFixtures.h's.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"
#include "reports/framework/CPlotData.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "support/StoredOptionsFixtures.h"

namespace {

using storedoptions::Fixture;
using storedoptions::SFixture;
using storedoptions::Written;

// The head of a record an older program wrote: the version byte, the
// report header the current version no longer has, the layout byte.
std::string OlderHead(std::uint8_t version, std::uint8_t layout)
{
    std::ostringstream os;
    os << storedoptions::OlderHeader(version);
    bin::Write(os, layout);
    return os.str();
}

std::string PlotBytes(const std::function<void(CPlotData&)>& set)
{
    CPlotData plot;
    plot.SetDefaults();
    set(plot);
    std::ostringstream os;
    plot.Write(os);
    return os.str();
}

const SFixture kFixtures[] = {
    Fixture<CFreundlichReportType>("freundlich-v4-defaults",
                                   [] { return Written<CFreundlichReportType>([](CFreundlichReportType&) {}); }),
    Fixture<CFreundlichReportType>("freundlich-v4-options",
                                   [] {
                                       return Written<CFreundlichReportType>([](CFreundlichReportType& t) {
                                           t.UseCapacity() = 1;
                                           t.Capacity() = 2.5;
                                           t.ResultsItem() = 0;
                                           t.IsothermPlotItem() = 1;
                                           t.LogPlot().minimum = CKVPoint{-3.0, -2.0};
                                           t.LogPlot().maximum = CKVPoint{2.0, 3.0};
                                           t.LogPlot().overlays = 1;
                                           t.IsothermPlot().maximum = CKVPoint{800.0, 40.0};
                                           t.ExtraSwitches() = {0, 1, 1};
                                           t.GetPressureRange().Set(2.0, 600.0, 0);
                                       });
                                   }),
    // Version 3: the older header and layout 3; the range as a record.
    Fixture<CFreundlichReportType>("freundlich-v3-layout3",
                                   [] {
                                       std::ostringstream os;
                                       os << OlderHead(3, 3);
                                       bin::Write(os, std::uint16_t{1});
                                       bin::Write(os, 3.0);
                                       bin::Write(os, std::uint16_t{1});
                                       bin::Write(os, std::uint16_t{0});
                                       os << PlotBytes([](CPlotData& p) {
                                           p.minimum = CKVPoint{-5.0, -4.0};
                                           p.maximum = CKVPoint{3.0, 4.0};
                                       });
                                       bin::Write(os, std::uint16_t{1});
                                       os << PlotBytes([](CPlotData&) {});
                                       for (std::uint16_t s : {0, 0, 1})
                                           bin::Write(os, s);
                                       CPressureRange range(4.0, 650.0, 0);
                                       range.Write(os);
                                       return os.str();
                                   }),
    // Version 2, layout 1: no isotherm plot, no further switches, the range
    // as two numbers.
    Fixture<CFreundlichReportType>("freundlich-v2-layout1",
                                   [] {
                                       std::ostringstream os;
                                       os << OlderHead(2, 1);
                                       bin::Write(os, std::uint16_t{0});
                                       bin::Write(os, 1.0);
                                       bin::Write(os, std::uint16_t{1});
                                       bin::Write(os, std::uint16_t{1});
                                       os << PlotBytes([](CPlotData& p) {
                                           p.minimum = CKVPoint{-4.0, -3.0};
                                           p.maximum = CKVPoint{2.0, 3.0};
                                       });
                                       bin::Write(os, 5.0);
                                       bin::Write(os, 700.0);
                                       return os.str();
                                   }),
    // Version 4 with values an older program could not have written: every
    // option but the range goes back to its default.
    Fixture<CFreundlichReportType>("freundlich-v4-implausible",
                                   [] {
                                       return Written<CFreundlichReportType>([](CFreundlichReportType& t) {
                                           t.UseCapacity() = 1;
                                           t.Capacity() = 5000.0;
                                           t.IsothermPlotItem() = 1;
                                           t.ExtraSwitches() = {0, 1, 1};
                                           t.GetPressureRange().Set(3.0, 300.0, 0);
                                       });
                                   }),
    Fixture<CTemkinReportType>("temkin-v3-defaults",
                               [] { return Written<CTemkinReportType>([](CTemkinReportType&) {}); }),
    Fixture<CTemkinReportType>("temkin-v3-options",
                               [] {
                                   return Written<CTemkinReportType>([](CTemkinReportType& t) {
                                       t.UseEnteredCapacity() = 1;
                                       t.MonolayerCapacity() = 3.0;
                                       t.UseEnteredHeat() = 1;
                                       t.HeatOfAdsorption() = 12.0;
                                       t.ShowSummary() = 0;
                                       t.ShowIsothermPlot() = 1;
                                       t.TemkinPlot().overlays = 1;
                                       t.ExtraSwitches() = {1, 1, 0};
                                       t.GetPressureRange().Set(2.0, 600.0, 0);
                                   });
                               }),
    // Version 2, layout 2: the isotherm plot, no further switches, the range
    // as a record.
    Fixture<CTemkinReportType>("temkin-v2-layout2",
                               [] {
                                   std::ostringstream os;
                                   os << OlderHead(2, 2);
                                   bin::Write(os, std::uint16_t{1});
                                   bin::Write(os, 2.0);
                                   bin::Write(os, std::uint16_t{0});
                                   bin::Write(os, 1.0);
                                   bin::Write(os, std::uint16_t{1});
                                   bin::Write(os, std::uint16_t{1});
                                   os << PlotBytes([](CPlotData&) {});
                                   bin::Write(os, std::uint16_t{1});
                                   os << PlotBytes([](CPlotData&) {});
                                   CPressureRange range(1.0, 900.0, 0);
                                   range.Write(os);
                                   return os.str();
                               }),
    // Version 1, layout 1: no isotherm plot, the range as two numbers.
    Fixture<CTemkinReportType>("temkin-v1-layout1",
                               [] {
                                   std::ostringstream os;
                                   os << OlderHead(1, 1);
                                   bin::Write(os, std::uint16_t{0});
                                   bin::Write(os, 1.0);
                                   bin::Write(os, std::uint16_t{0});
                                   bin::Write(os, 1.0);
                                   bin::Write(os, std::uint16_t{1});
                                   bin::Write(os, std::uint16_t{1});
                                   CPlotData().Write(os);
                                   bin::Write(os, 5.0);
                                   bin::Write(os, 700.0);
                                   return os.str();
                               }),
};

TEST(LineFitStoredOptions, EachStoredVersionReadsToItsDumpAndWritesItsBytes)
{
    storedoptions::ExpectEachReadsToItsDumpAndWritesItsBytes(POROSA_STORED_OPTIONS_DIR, kFixtures);
}

// The defaults put back over any stored record are the fresh type's.
TEST(LineFitStoredOptions, DefaultsAreTheFreshTypes)
{
    storedoptions::ExpectDefaultsAreTheFreshTypes(POROSA_STORED_OPTIONS_DIR, kFixtures);
}

// A fresh type of each id writes the defaults kept as its record.
TEST(LineFitStoredOptions, AFreshTypeWritesTheKeptDefaults)
{
    EXPECT_EQ(storedoptions::ExpectFreshTypesWriteTheKeptDefaults(POROSA_STORED_OPTIONS_DIR, kFixtures), 2);
}

} // namespace
