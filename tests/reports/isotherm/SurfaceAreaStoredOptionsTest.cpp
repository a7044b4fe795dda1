// The stored options of the BET and Langmuir report types, one committed
// file per type and stored version: each reads to the member dump kept
// beside it and writes the bytes kept beside it, and the BET options' XML is
// kept beside each BET record. The files hold the bytes the program writes
// and has written, so a change to how the options are declared, read or
// written shows here as a changed dump, byte or element.
// POROSA_UPDATE_GOLDEN=1 writes the files instead (on purpose only).
// The reading and comparing are tests/support/StoredOptionsFixtures.h's.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"
#include "support/StoredOptionsFixtures.h"

namespace {

using storedoptions::OlderHeader;
using storedoptions::SFixture;
using storedoptions::Written;

// BET: the member dump with the summary-report switch an older caller
// reads from the record just read.
SFixture BETFixture(const char* name, std::function<std::string()> build)
{
    SFixture f = storedoptions::Fixture<CBETReportType>(name, std::move(build));
    f.dump = [](const CReportType& t) {
        return storedoptions::DumpOf(static_cast<const CBETReportType&>(t)) + "summary switch " +
               std::to_string(legacy_flags::Get(legacy_flags::kOwnRecord, legacy_flags::kBET)) + "\n";
    };
    return f;
}

SFixture LangmuirFixture(const char* name, std::function<std::string()> build)
{
    return storedoptions::Fixture<CLangmuirReportType>(name, std::move(build));
}

void WritePointRecord(std::ostream& os, double x, double y)
{
    bin::Write(os, std::uint16_t{2});
    bin::Write(os, x);
    bin::Write(os, y);
}

// The end both types share from version 5 on: the report range record, the
// fit range (a range record in version 5, two numbers later) and the table
// switch; before version 5 none of them.
void WriteRangesAndTableSwitch(std::ostream& os, std::uint8_t version, const CPressureRange& range,
                               const CPressureRange& fit)
{
    if (version < 5)
        return;
    range.Write(os);
    if (version == 5) {
        fit.Write(os);
    } else {
        bin::Write(os, fit.GetMinimum());
        bin::Write(os, fit.GetMaximum());
    }
    bin::Write(os, std::uint16_t{1});
}

// A table as a count and its values (Langmuir's form; BET's as this
// program once wrote it).
void WriteValueTable(std::ostream& os, std::initializer_list<double> values)
{
    bin::Write(os, static_cast<std::uint16_t>(values.size()));
    for (double v : values)
        bin::Write(os, v);
}

// A BET record an older program wrote (versions 1 to 6): ten switches and
// four corners from version 4 (six and two before), the table from 2 as a
// pressure-table record (counted: as a count and its values, the form this
// program once wrote).
std::string BETOlder(std::uint8_t version, bool counted = false)
{
    std::ostringstream os;
    os << OlderHeader(version);
    const std::uint16_t switches4[] = {0, 1, 1, 1, 0, 1, 1, 0, 1, 0};
    const std::uint16_t switches1[] = {0, 1, 1, 1, 0, 0};
    for (std::uint16_t s :
         version >= 4 ? std::span<const std::uint16_t>(switches4) : std::span<const std::uint16_t>(switches1))
        bin::Write(os, s);
    WritePointRecord(os, 0.01, 0.0);
    WritePointRecord(os, 0.4, 60.0);
    if (version >= 4) {
        WritePointRecord(os, 0.02, 5.0);
        WritePointRecord(os, 0.5, 700.0);
    }
    if (version >= 2 && counted)
        WriteValueTable(os, {0.08, 0.16, 0.24});
    else if (version >= 2)
        surfacearea::WritePressureTableRecord(os, {0.08, 0.16, 0.24});
    WriteRangesAndTableSwitch(os, version, CPressureRange(0.1, 0.4, 1), CPressureRange(0.12, 0.28, 1));
    return os.str();
}

// A Langmuir record an older program wrote (versions 1 to 6): the isotherm
// plot's switches and ranges from version 4, the table from 2.
std::string LangmuirOlder(std::uint8_t version)
{
    std::ostringstream os;
    os << OlderHeader(version);
    const std::uint16_t switches4[] = {0, 1, 1, 1, 0, 0, 0, 1, 1, 0};
    const std::uint16_t switches1[] = {0, 1, 1, 0, 1, 0};
    for (std::uint16_t s :
         version >= 4 ? std::span<const std::uint16_t>(switches4) : std::span<const std::uint16_t>(switches1))
        bin::Write(os, s);
    WritePointRecord(os, 5.0, 500.0);
    WritePointRecord(os, 0.1, 2.0);
    if (version >= 4) {
        WritePointRecord(os, 10.0, 600.0);
        WritePointRecord(os, 1.0, 30.0);
    }
    if (version >= 2)
        WriteValueTable(os, {50.0, 100.0, 150.0});
    WriteRangesAndTableSwitch(os, version, CPressureRange(1.0, 400.0, 1), CPressureRange(2.0, 300.0, 0));
    return os.str();
}

std::string CommittedSection(const char* name)
{
    return storedoptions::ReadBytes(std::string(POROSA_ISOTHERM_TEST_DATA) + "/" + name);
}

const SFixture kSurfaceAreaFixtures[] = {
    BETFixture("bet-v7-defaults", [] { return Written<CBETReportType>([](CBETReportType&) {}); }),
    BETFixture("bet-v7-options",
               [] {
                   return Written<CBETReportType>([](CBETReportType& t) {
                       t.PlotSwitches() = {0, 1, 1, 1, 0, 1};
                       t.ReportSwitches() = {0, 1, 1, 0};
                       t.AxisRanges()[CBETReportType::eTransformMin] = CKVPoint{0.02, 0.001};
                       t.AxisRanges()[CBETReportType::eIsothermMax] = CKVPoint{0.6, 450.0};
                       t.PressureTable() = {0.07, 0.14, 0.21, 0.28};
                       t.GetPressureRange().Set(0.04, 0.32, 1);
                       t.SetFitRange(0.06, 0.27);
                       t.UseTable() = 1;
                   });
               }),
    // The committed sections of the same options: version 7 with the table
    // as a pressure-table record, and the two forms this program wrote for
    // a while: version 7 with the table as a count and its values, and
    // version 8 with the record.
    BETFixture("bet-v7-file", [] { return CommittedSection("bet-options-v7.bin"); }),
    BETFixture("bet-v7-counted-file", [] { return CommittedSection("bet-options-v7-counted.bin"); }),
    BETFixture("bet-v8-file", [] { return CommittedSection("bet-options-v8.bin"); }),
    BETFixture("bet-v6", [] { return BETOlder(6); }),
    BETFixture("bet-v6-counted", [] { return BETOlder(6, true); }),
    BETFixture("bet-v5", [] { return BETOlder(5); }),
    BETFixture("bet-v4", [] { return BETOlder(4); }),
    BETFixture("bet-v3", [] { return BETOlder(3); }),
    BETFixture("bet-v2", [] { return BETOlder(2); }),
    BETFixture("bet-v1", [] { return BETOlder(1); }),
    LangmuirFixture("langmuir-v7-defaults", [] { return Written<CLangmuirReportType>([](CLangmuirReportType&) {}); }),
    LangmuirFixture("langmuir-v7-options",
                    [] {
                        return Written<CLangmuirReportType>([](CLangmuirReportType& t) {
                            t.TransformPlot().xAuto = 0;
                            t.TransformPlot().overlays = 1;
                            t.TransformPlot().minimum = CKVPoint{4.0, 0.5};
                            t.TransformPlot().maximum = CKVPoint{700.0, 3.0};
                            t.IsothermPlot().yAuto = 0;
                            t.IsothermPlot().maximum = CKVPoint{800.0, 45.0};
                            t.ResultsItem() = 0;
                            t.IsothermPlotItem() = 1;
                            t.PressureTable() = {40.0, 80.0, 160.0};
                            t.GetPressureRange().Set(3.0, 650.0, 0);
                            t.SetFitRange(5.0, 600.0);
                            t.UseTable() = 1;
                        });
                    }),
    LangmuirFixture("langmuir-v6", [] { return LangmuirOlder(6); }),
    LangmuirFixture("langmuir-v5", [] { return LangmuirOlder(5); }),
    LangmuirFixture("langmuir-v4", [] { return LangmuirOlder(4); }),
    LangmuirFixture("langmuir-v3", [] { return LangmuirOlder(3); }),
    LangmuirFixture("langmuir-v2", [] { return LangmuirOlder(2); }),
    LangmuirFixture("langmuir-v1", [] { return LangmuirOlder(1); }),
};

TEST(SurfaceAreaStoredOptions, EachStoredVersionReadsToItsDumpAndWritesItsBytes)
{
    storedoptions::ExpectEachReadsToItsDumpAndWritesItsBytes(POROSA_STORED_OPTIONS_DIR, kSurfaceAreaFixtures);
}

// The options' XML of each record of a type that exports its options, kept
// beside the record.
TEST(SurfaceAreaStoredOptions, ExportedOptionsXmlIsKept)
{
    EXPECT_GT(storedoptions::ExpectExportedOptionsXmlIsKept(POROSA_STORED_OPTIONS_DIR, kSurfaceAreaFixtures, u"N2"), 0);
}

// A fresh type writes the defaults kept in the files: a changed default
// shows here.
TEST(SurfaceAreaStoredOptions, AFreshTypeWritesTheKeptDefaults)
{
    EXPECT_EQ(storedoptions::ExpectFreshTypesWriteTheKeptDefaults(POROSA_STORED_OPTIONS_DIR, kSurfaceAreaFixtures), 2);
}

// The defaults put back over any stored record are the fresh type's.
TEST(SurfaceAreaStoredOptions, DefaultsAreTheFreshTypes)
{
    storedoptions::ExpectDefaultsAreTheFreshTypes(POROSA_STORED_OPTIONS_DIR, kSurfaceAreaFixtures);
}

} // namespace
