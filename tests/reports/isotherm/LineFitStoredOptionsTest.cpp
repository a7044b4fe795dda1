// The stored options of the line-fit report types, one committed file per
// type and stored version: each reads to the member dump kept beside it and
// writes the bytes kept beside it. The files hold the bytes the program
// writes and has written, so a change to how the options are declared,
// read or written shows here as a changed dump or a changed byte.
// POROSA_UPDATE_GOLDEN=1 writes the files instead (on purpose only).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "reports/framework/CPlotData.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CTemkinReportType.h"

namespace {

bool Updating()
{
    const char* update = std::getenv("POROSA_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

std::string Path(const std::string& name)
{
    return std::string(POROSA_STORED_OPTIONS_DIR) + "/" + name;
}

std::string ReadBytes(const std::string& name)
{
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

void Dump(const NMeta::STypeValue& node, int depth, std::ostringstream& out)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.label.ToUtf8() << " = " << node.value.ToUtf8()
        << " | " << node.text.ToUtf8() << "\n";
    for (const NMeta::STypeValue& child : node.values)
        Dump(child, depth + 1, out);
    for (const NMeta::STypeValue& child : node.groups)
        Dump(child, depth + 1, out);
}

// The member dump, and what the dump leaves out: the range and the
// availability switch.
template <typename T>
std::string DumpOf(const T& type)
{
    std::ostringstream out;
    Dump(NMeta::DescribeObject(type), 0, out);
    const CPressureRange& range = type.GetPressureRange();
    out << "range " << range.GetMinimum() << " " << range.GetMaximum() << " size " << type.GetSize() << " switch "
        << type.GetAvailabilitySwitch() << "\n";
    return out.str();
}

// The head of a record an older program wrote: the version byte, the
// report header the current version no longer has, the layout byte.
std::string OlderHead(std::uint8_t version, std::uint8_t layout)
{
    std::ostringstream os;
    bin::Write(os, version);
    os << std::string(168, '\0');
    bin::Write(os, layout);
    return os.str();
}

template <typename T>
std::string Written(const std::function<void(T&)>& set)
{
    T type;
    set(type);
    std::ostringstream os;
    type.Write(os);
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

// The records as the program writes them today, and as older programs
// wrote them (built the way the type tests build them).
struct SFixture {
    const char* name;
    std::function<std::string()> build;
    std::function<std::unique_ptr<CReportType>()> make;
    std::function<std::string(const CReportType&)> dump;
};

template <typename T>
SFixture Fixture(const char* name, std::function<std::string()> build)
{
    return {name, std::move(build), [] { return std::make_unique<T>(); },
            [](const CReportType& t) { return DumpOf(static_cast<const T&>(t)); }};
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
    for (const SFixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        const std::string stored = std::string(f.name) + ".bin";
        const std::string dumpFile = std::string(f.name) + ".dump";
        const std::string writtenFile = std::string(f.name) + ".written.bin";
        if (Updating())
            WriteBytes(stored, f.build());
        const std::string bytes = ReadBytes(stored);
        ASSERT_FALSE(bytes.empty());

        std::unique_ptr<CReportType> type = f.make();
        std::istringstream is(bytes);
        ASSERT_TRUE(type->Read(is));
        std::ostringstream os;
        ASSERT_TRUE(type->Write(os));
        const std::string dump = f.dump(*type);
        if (Updating()) {
            WriteBytes(dumpFile, dump);
            WriteBytes(writtenFile, os.str());
        }
        EXPECT_EQ(dump, ReadBytes(dumpFile));
        EXPECT_EQ(os.str(), ReadBytes(writtenFile));
        EXPECT_EQ(os.str().size(), type->GetSize()); // the version byte included
    }
}

// The defaults put back over any stored record are the fresh type's.
TEST(LineFitStoredOptions, DefaultsAreTheFreshTypes)
{
    for (const SFixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CReportType> type = f.make();
        std::istringstream is(ReadBytes(std::string(f.name) + ".bin"));
        ASSERT_TRUE(type->Read(is));
        type->SetDefaults();
        EXPECT_EQ(f.dump(*type), f.dump(*f.make()));
    }
}

} // namespace
