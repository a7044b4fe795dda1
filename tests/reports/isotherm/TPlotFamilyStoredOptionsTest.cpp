// The stored options of the t-plot, alpha-s and f-plot report types, one
// committed file per type and stored version: each reads to the member dump
// kept beside it and writes the bytes kept beside it; the t-plot's also
// exports the options' XML kept beside it. The files hold the bytes the
// program writes and has written, so a change to how the options are
// declared, read or written shows here as a changed dump or a changed byte.
// POROSA_UPDATE_GOLDEN=1 writes the files instead (on purpose only).

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "calc/CThicknessFunction.h"
#include "datafiles/CFileSpec.h"
#include "foundation/BinaryIO.h"
#include "foundation/CKVPoint.h"
#include "foundation/NMeta.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "support/StoredOptionsFixtures.h"

namespace {

using storedoptions::OlderHeader;
using storedoptions::SFixture;
using storedoptions::Written;

// A value no record writes into the t-plot's summary switch.
constexpr std::int16_t kTPlotSwitchUntouched = 77;

// The f-plot has no member table: its dump names each option.
std::string FPlotFamilyDump(const CReportType& t)
{
    auto& type = const_cast<CFPlotReportType&>(static_cast<const CFPlotReportType&>(t));
    std::ostringstream out;
    out.precision(17);
    for (const CKVPoint& p : type.ReferencePoints())
        out << "reference point " << p.x << " " << p.y << "\n";
    out << "reference file " << type.ReferenceFile().GetFullPath().ToUtf8() << "\n";
    out << "reference text " << type.ReferenceText().ToUtf8() << "\n";
    out << "items " << type.ItemSwitches()[0] << " " << type.ItemSwitches()[1] << "\n";
    storedoptions::Dump(NMeta::DescribeObject(type.PlotSettings()), 0, out);
    const CPressureRange& range = type.GetPressureRange();
    out << "range " << range.GetMinimum() << " " << range.GetMaximum() << " relative " << range.IsRelative() << " size "
        << type.GetSize() << " switch " << type.GetAvailabilitySwitch() << "\n";
    return out.str();
}

SFixture FPlotFixture(const char* name, std::function<std::string()> build)
{
    SFixture f = storedoptions::Fixture<CFPlotReportType>(name, std::move(build));
    f.dump = &FPlotFamilyDump;
    return f;
}

// ---------------------------------------------------------------- t-plot

// The t-plot's options as the non-default records hold them.
void SetTPlotOptions(CTPlotReportType& t)
{
    t.thicknessType = CThicknessFunction::kBroekhoffDeBoer;
    t.params = {3.0, 6.0, 1.2};
    t.tabular = 0;
    t.plot.overlays = 1;
    t.plot.xAuto = 0;
    t.plot.minimum = CKVPoint{2.0, 1.0};
    t.plot.maximum = CKVPoint{9.0, 300.0};
    t.areaSource = CTPlotReportType::kAreaEntered;
    t.enteredArea = 321.0;
    t.GetEquation(CThicknessFunction::kHalsey).param0 = 4.5;
    t.GetEquation(CThicknessFunction::kCarbonBlackSTSA).param1 = 3.25;
    t.GetEquation(CThicknessFunction::kKrukJaroniecSayari).param0 = 99.0;
    t.GetPressureRange().Set(0.1, 0.6, 1);
}

// A t-plot record of an older version: the older header, the fields that
// version holds; below 3 the two switches in a block of ten bytes whose
// fourth word is the summary switch.
std::string TPlotOlder(std::uint8_t version, std::uint16_t storedType)
{
    CTPlotReportType t;
    SetTPlotOptions(t);
    std::ostringstream os;
    os << OlderHeader(version);
    bin::Write(os, storedType);
    t.GetEquation(0).Write(os);
    t.GetEquation(1).Write(os);
    t.plot.Write(os);
    for (double p : t.params)
        bin::Write(os, p);
    if (version >= 3) {
        bin::Write(os, t.tabular);
        bin::Write(os, t.plotSwitch);
    } else {
        const std::uint8_t block[10] = {0, 0, 1, 0, 9, 9, 1, 0, 9, 9};
        os.write(reinterpret_cast<const char*>(block), sizeof block);
    }
    if (version >= 2) {
        t.GetEquation(2).Write(os);
        t.GetPressureRange().Write(os);
    }
    if (version >= 3) {
        t.GetEquation(3).Write(os);
        t.GetEquation(4).Write(os);
        if (version >= 4)
            t.GetEquation(5).Write(os);
        bin::Write(os, t.areaSource);
        bin::Write(os, t.enteredArea);
    }
    return os.str();
}

// ---------------------------------------------------------------- alpha-s

void SetAlphaSOptions(CAlphaSReportType& t)
{
    t.referenceTable = {CKVPoint(0.05, 0.4), CKVPoint(0.2, 0.8), CKVPoint(0.4, 1.0), CKVPoint(0.6, 1.3)};
    t.lowerBound = 0.5;
    t.upperBound = 1.1;
    t.GetPressureRange().Set(0.02, 0.7, 1);
    t.tabular = 0;
    t.plot.overlays = 1;
    t.plot.yAuto = 0;
    t.plot.maximum = CKVPoint{2.0, 150.0};
    t.referenceName = CStr(u"nonporous silica");
    t.referenceArea = 152.5;
    t.referenceQuantityAt04 = 35.25;
}

// An alpha-s record of an older version: the older header below 5, one
// reference point, the alpha-s window, the range (two numbers below 3),
// both switches, the plot, the name, the area from 2 on.
std::string AlphaSOlder(std::uint8_t version, double lower, double upper)
{
    CAlphaSReportType source;
    std::ostringstream os;
    if (version < 5) {
        os << OlderHeader(version);
    } else {
        bin::Write(os, version);
    }
    bin::Write(os, std::uint16_t{1});
    CKVPoint(0.1, 0.5).Write(os);
    bin::Write(os, lower);
    bin::Write(os, upper);
    if (version >= 3) {
        CPressureRange(0.05, 0.9, 1).Write(os);
    } else {
        bin::Write(os, 0.05);
        bin::Write(os, 0.9);
    }
    bin::Write(os, std::int16_t{1});
    bin::Write(os, std::int16_t{0});
    source.plot.Write(os);
    CStr(u"carbon").Write(os);
    if (version >= 2)
        bin::Write(os, 20.0);
    return os.str();
}

// ---------------------------------------------------------------- f-plot

void SetFPlotOptions(CFPlotReportType& t)
{
    t.ReferencePoints() = {{0.1, 2.0}, {0.2, 3.0}, {0.5, 4.5}};
    t.ReferenceFile() = CFileSpec(CStr(u"/data/ref.SMP"));
    t.ReferenceText() = CStr(u"carbon black");
    t.ItemSwitches() = {0, 1};
    t.PlotSettings().overlays = 1;
    t.PlotSettings().xAuto = 0;
    t.PlotSettings().maximum = CKVPoint{0.9, 2.0};
    t.GetPressureRange().Set(0.05, 0.8, 1);
}

// An f-plot record of an older version: the older header, the points, the
// file, the text from 2 on, the switches, the plot, the range (two numbers
// below 3).
std::string FPlotOlder(std::uint8_t version)
{
    std::ostringstream os;
    os << OlderHeader(version);
    bin::Write(os, std::uint16_t{2});
    CKVPoint(0.1, 2.0).Write(os);
    CKVPoint(0.3, 3.5).Write(os);
    CFileSpec(CStr(u"/data/old.SMP")).Write(os);
    if (version >= 2)
        CStr(u"old reference").Write(os);
    bin::Write(os, std::uint16_t{1});
    bin::Write(os, std::uint16_t{0});
    CPlotData().Write(os);
    if (version >= 3) {
        CPressureRange(0.1, 0.7, 1).Write(os);
    } else {
        bin::Write(os, 0.2);
        bin::Write(os, 0.8);
    }
    return os.str();
}

const SFixture kTPlotFamilyFixtures[] = {
    storedoptions::Fixture<CTPlotReportType>("tplot-v5-defaults",
                                             [] { return Written<CTPlotReportType>([](CTPlotReportType&) {}); }),
    storedoptions::Fixture<CTPlotReportType>("tplot-v5-options",
                                             [] { return Written<CTPlotReportType>(&SetTPlotOptions); }),
    storedoptions::Fixture<CTPlotReportType>("tplot-v4",
                                             [] { return TPlotOlder(4, CThicknessFunction::kKrukJaroniecSayari); }),
    // A curve type beyond the known ones: the fresh type's stays.
    storedoptions::Fixture<CTPlotReportType>("tplot-v3", [] { return TPlotOlder(3, 9); }),
    storedoptions::Fixture<CTPlotReportType>("tplot-v2", [] { return TPlotOlder(2, CThicknessFunction::kHalsey); }),
    storedoptions::Fixture<CTPlotReportType>("tplot-v1",
                                             [] { return TPlotOlder(1, CThicknessFunction::kCarbonBlackSTSA); }),
    storedoptions::Fixture<CAlphaSReportType>("alphas-v6-defaults",
                                              [] { return Written<CAlphaSReportType>([](CAlphaSReportType&) {}); }),
    storedoptions::Fixture<CAlphaSReportType>("alphas-v6-options",
                                              [] { return Written<CAlphaSReportType>(&SetAlphaSOptions); }),
    storedoptions::Fixture<CAlphaSReportType>("alphas-v5", [] { return AlphaSOlder(5, 0.0, 1000.0); }),
    storedoptions::Fixture<CAlphaSReportType>("alphas-v4", [] { return AlphaSOlder(4, 0.0, 1000.0); }),
    // The limits an older program stored for a reference never filled in:
    // the usual window replaces them.
    storedoptions::Fixture<CAlphaSReportType>("alphas-v3", [] { return AlphaSOlder(3, 0.0, 1000.0); }),
    storedoptions::Fixture<CAlphaSReportType>("alphas-v2", [] { return AlphaSOlder(2, 0.3, 0.7); }),
    storedoptions::Fixture<CAlphaSReportType>("alphas-v1", [] { return AlphaSOlder(1, 0.3, 0.7); }),
    FPlotFixture("fplot-v4-defaults", [] { return Written<CFPlotReportType>([](CFPlotReportType&) {}); }),
    FPlotFixture("fplot-v4-options", [] { return Written<CFPlotReportType>(&SetFPlotOptions); }),
    FPlotFixture("fplot-v3", [] { return FPlotOlder(3); }),
    FPlotFixture("fplot-v2", [] { return FPlotOlder(2); }),
    // The first layout has no text: the reference file's path stands for it.
    FPlotFixture("fplot-v1", [] { return FPlotOlder(1); }),
};

TEST(TPlotFamilyStoredOptions, EachStoredVersionReadsToItsDumpAndWritesItsBytes)
{
    storedoptions::ExpectEachReadsToItsDumpAndWritesItsBytes(POROSA_STORED_OPTIONS_DIR, kTPlotFamilyFixtures);
}

// The records of today's version are what today's types write: a fresh
// type its defaults, a set type its options.
TEST(TPlotFamilyStoredOptions, TodaysTypesWriteTheCurrentRecords)
{
    int current = 0;
    for (const SFixture& f : kTPlotFamilyFixtures) {
        const std::string name = f.name;
        if (name.find("-defaults") == std::string::npos && name.find("-options") == std::string::npos)
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(f.build(), storedoptions::ReadBytes(std::string(POROSA_STORED_OPTIONS_DIR) + "/" + name + ".bin"));
        ++current;
    }
    EXPECT_EQ(current, 6);
}

// The options' XML of each record of a type that exports its options, kept
// beside the record.
TEST(TPlotFamilyStoredOptions, ExportedOptionsXmlIsKept)
{
    EXPECT_EQ(storedoptions::ExpectExportedOptionsXmlIsKept(POROSA_STORED_OPTIONS_DIR, kTPlotFamilyFixtures, u"N2"), 6);
}

// The records older than version 3 carry the summary switch in their block
// of switches; the later ones leave it as it was.
TEST(TPlotFamilyStoredOptions, TheOldestTPlotRecordsCarryTheSummarySwitch)
{
    const struct {
        const char* name;
        std::int16_t summarySwitch;
    } cases[] = {{"tplot-v1", 1}, {"tplot-v2", 1}, {"tplot-v3", kTPlotSwitchUntouched}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kTPlot, kTPlotSwitchUntouched);
        CTPlotReportType type;
        std::istringstream is(storedoptions::ReadBytes(std::string(POROSA_STORED_OPTIONS_DIR) + "/" + c.name + ".bin"));
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(legacy_flags::Get(legacy_flags::kOwnRecord, legacy_flags::kTPlot), c.summarySwitch);
    }
}

TEST(TPlotFamilyStoredOptions, DefaultsAreTheFreshTypes)
{
    storedoptions::ExpectDefaultsAreTheFreshTypes(POROSA_STORED_OPTIONS_DIR, kTPlotFamilyFixtures);
}

} // namespace
