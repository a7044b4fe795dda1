// The stored options of the isotherm report, the reference isotherm, the
// summary and the switch-only types (options, sample log, validation), one
// committed file per type and stored version: each reads to the member dump
// kept beside it and writes the bytes kept beside it. The files hold the
// bytes the program writes and has written, so a change to how the options
// are declared, read or written shows here as a changed dump or a changed
// byte. POROSA_UPDATE_GOLDEN=1 writes the files instead (on purpose only).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportBasics.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CValidationReportType.h"
#include "support/StoredOptionsFixtures.h"

// Named, so the suite's unity build keeps these apart from the line fits'.
namespace isothermfamilyoptions {

using storedoptions::Fixture;
using storedoptions::OlderHeader;
using storedoptions::SFixture;
using storedoptions::Written;

std::string PlotBytes(const std::function<void(CPlotData&)>& set)
{
    CPlotData plot;
    plot.SetDefaults();
    set(plot);
    std::ostringstream os;
    plot.Write(os);
    return os.str();
}

void Words(std::ostream& os, std::initializer_list<std::int16_t> words)
{
    for (std::int16_t w : words)
        bin::Write(os, w);
}

// A stored record, and what its type's defaults leave as the record had it:
// copied into the fresh type the defaults are compared with.
struct SFamilyFixture {
    SFixture fixture;
    void (*kept)(const CReportType& read, CReportType& fresh) = nullptr;
};

template <typename T>
SFamilyFixture Of(const char* name, std::function<std::string()> build)
{
    return {Fixture<T>(name, std::move(build))};
}

// The isotherm's defaults keep the entered surface area and the molecular
// weight; its reading also decides whether the record came from an older
// version (no member, so added to the dump).
void IsothermKept(const CReportType& read, CReportType& fresh)
{
    const auto& from = static_cast<const CIsothermReportType&>(read);
    auto& to = static_cast<CIsothermReportType&>(fresh);
    to.enteredArea = from.enteredArea;
    to.m_molWeight = from.m_molWeight;
}

SFamilyFixture Isotherm(const char* name, std::function<std::string()> build)
{
    SFixture f = Fixture<CIsothermReportType>(name, std::move(build));
    f.dump = [](const CReportType& t) {
        const auto& type = static_cast<const CIsothermReportType&>(t);
        return storedoptions::DumpOf(type) + "old version " + std::to_string(type.IsFromOldVersion()) + "\n";
    };
    return {std::move(f), &IsothermKept};
}

// The summary's checks keep their limits (format and value) over the
// defaults.
void SummaryKept(const CReportType& read, CReportType& fresh)
{
    const auto& from = static_cast<const CSummaryReportType&>(read);
    auto& to = static_cast<CSummaryReportType&>(fresh);
    for (std::size_t i = 0; i < to.checks.size(); ++i) {
        to.checks[i].minimum = from.checks[i].minimum;
        to.checks[i].maximum = from.checks[i].maximum;
    }
}

SFamilyFixture Summary(const char* name, std::function<std::string()> build)
{
    return {Fixture<CSummaryReportType>(name, std::move(build)), &SummaryKept};
}

// An isotherm record of versions 2 to 6 behind the older header, holding
// what that version held, each value apart from its default.
std::string IsothermOlder(std::uint8_t version)
{
    std::ostringstream os;
    os << OlderHeader(version);
    os << PlotBytes([](CPlotData& p) { p.overlays = 1; });
    os << PlotBytes([](CPlotData& p) {
        p.xAuto = 0;
        p.minimum.x = 0.001;
    });
    if (version >= 3) {
        os << PlotBytes([](CPlotData& p) { p.maximum.x = 700.0; });
        os << PlotBytes([](CPlotData& p) { p.yAuto = 0; });
        if (version >= 4)
            os << PlotBytes([](CPlotData& p) { p.maximum.y = 900.0; });
        Words(os, {0, 1});
        if (version >= 4)
            Words(os, {1});
        bin::Write(os, std::uint16_t{kIsoPerEnteredArea});
        bin::Write(os, 321.5);
    }
    Words(os, {0, 1});
    Words(os, {1, 0, 1});
    if (version >= 3)
        Words(os, {1, 0});
    if (version >= 4) {
        Words(os, {0});
        bin::Write(os, 28.0);
    }
    if (version >= 5)
        Words(os, {1});
    return os.str();
}

// Version 1: a scale word (0: the relative graph on a logarithmic axis),
// one plot, the branches, the tabular and linear-relative switches.
std::string IsothermVersion1(std::int16_t scale)
{
    std::ostringstream os;
    os << OlderHeader(1);
    Words(os, {scale});
    os << PlotBytes([](CPlotData& p) {
        p.xAuto = 0;
        p.minimum.x = 0.01;
    });
    Words(os, {1, 0, 1, 1});
    return os.str();
}

// A summary record of versions 2 to 9 behind the older header, holding what
// that version held.
std::string SummaryOlder(std::uint8_t version)
{
    std::ostringstream os;
    os << OlderHeader(version);
    Words(os, {1, 0}); // report switch, value 0 off
    if (version >= 8)
        bin::Write(os, 0.2);
    Words(os, {1, 0, 1, 0, 1, 0}); // values 1 to 6
    Words(os, {1});
    bin::Write(os, 0.9);
    Words(os, {0});
    bin::Write(os, 0.8);
    Words(os, {1, 0, 1, 0, 1, 0}); // values 9 to 14
    if (version >= 3)
        Words(os, {0, 1, 0});
    if (version >= 4)
        Words(os, {1, 0});
    if (version >= 6)
        Words(os, {1});
    Words(os, {0, 1, 0, 1, 0, 1, 0, 1, 0}); // the micropore values
    if (version >= 5) {
        CSummaryPassFail check;
        check.enabled = 1;
        check.value = 3;
        check.maximumOn = 1;
        check.maximum = 250.0;
        check.maximumText = CStr(u"too large");
        check.Write(os);
        for (int i = 0; i < 3; ++i)
            CSummaryPassFail().Write(os);
    }
    if (version >= 7)
        Words(os, {1, 0, 1, 0, 1, 0});
    if (version >= 9)
        Words(os, {1});
    return os.str();
}

// Version 1 of the summary holds only the report switch; the include flags
// come from the legacy table of the report-options head read before it.
SFamilyFixture SummaryVersion1()
{
    SFamilyFixture f = Summary("summary-v1", [] {
        std::ostringstream os;
        os << OlderHeader(1);
        Words(os, {0});
        return os.str();
    });
    f.fixture.make = [] {
        legacy_flags::Clear();
        legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kBET, 1);
        legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kBET, 1);
        legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kTPlot, 1);
        legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kMP, 1);
        return std::make_unique<CSummaryReportType>();
    };
    return f;
}

// A record of the switch-only types: the older header (before the version
// that dropped it) and the switches.
std::string SwitchesOlder(std::uint8_t version, std::initializer_list<std::int16_t> switches)
{
    std::ostringstream os;
    os << OlderHeader(version);
    Words(os, switches);
    return os.str();
}

// Version 1 of the options report: an options record of its own (a byte,
// a count, a word, a text and count texts) before the switch.
std::string OptionsVersion1()
{
    std::ostringstream os;
    os << OlderHeader(1);
    bin::Write(os, std::uint8_t{1});
    bin::Write(os, std::uint16_t{2});
    bin::Write(os, std::uint16_t{7});
    reportio::WriteString(os, CStr(u"options"));
    reportio::WriteString(os, CStr(u"first"));
    reportio::WriteString(os, CStr(u"second"));
    Words(os, {0});
    return os.str();
}

const SFamilyFixture kFixtures[] = {
    Isotherm("isotherm-v7-defaults", [] { return Written<CIsothermReportType>([](CIsothermReportType&) {}); }),
    Isotherm("isotherm-v7-options",
             [] {
                 return Written<CIsothermReportType>([](CIsothermReportType& t) {
                     t.plots[0].overlays = 1;
                     t.plots[2].xAuto = 0;
                     t.plots[2].maximum.x = 555.0;
                     t.plots[4].yAuto = 0;
                     t.tableColumns = {0, 1, 1};
                     t.basis = kIsoPerEnteredArea;
                     t.enteredArea = 123.5;
                     t.branches = {1, 0};
                     t.items = {0, 1, 0, 1, 0, 0};
                     t.m_molWeight = 39.95;
                     t.interPlotType = CIsothermReportType::kInterWeight;
                 });
             }),
    Isotherm("isotherm-v6", [] { return IsothermOlder(6); }),
    Isotherm("isotherm-v5", [] { return IsothermOlder(5); }),
    Isotherm("isotherm-v4", [] { return IsothermOlder(4); }),
    Isotherm("isotherm-v3", [] { return IsothermOlder(3); }),
    Isotherm("isotherm-v2", [] { return IsothermOlder(2); }),
    Isotherm("isotherm-v1-log-scale", [] { return IsothermVersion1(0); }),
    Isotherm("isotherm-v1-linear-scale", [] { return IsothermVersion1(1); }),

    Of<CManuIsothermReport>("reference-isotherm-v2-defaults",
                            [] { return Written<CManuIsothermReport>([](CManuIsothermReport&) {}); }),
    Of<CManuIsothermReport>("reference-isotherm-v2-options",
                            [] {
                                return Written<CManuIsothermReport>([](CManuIsothermReport& t) {
                                    t.blocks = {1, 0, 0, 1};
                                    t.drawDataSets = 0;
                                    t.scale = 250.0;
                                });
                            }),
    Of<CManuIsothermReport>("reference-isotherm-v1",
                            [] {
                                std::ostringstream os;
                                os << OlderHeader(1);
                                Words(os, {1, 1, 0, 0, 0});
                                bin::Write(os, 300.0);
                                return os.str();
                            }),

    Summary("summary-v10-defaults", [] { return Written<CSummaryReportType>([](CSummaryReportType&) {}); }),
    Summary("summary-v10-options",
            [] {
                return Written<CSummaryReportType>([](CSummaryReportType& t) {
                    t.reportSwitch = 0;
                    t.SetSinglePointPressure(0.25);
                    t.SetTotalPoreVolumePressure(CSummaryReportType::kDesorption, 0.9);
                    for (int v : {2, 8, 15, 16, 24, 30})
                        t.SetIncluded(v, false);
                    t.SetBlockIncluded(CSummaryReportType::kTemkin, false);
                    t.SetBlockIncluded(CSummaryReportType::kDFTDualModel, false);
                    t.checks[2].enabled = 1;
                    t.checks[2].value = 5;
                    t.checks[2].minimumOn = 1;
                    t.checks[2].minimum = 0.05;
                    t.checks[2].minimumText = CStr(u"too small");
                });
            }),
    Summary("summary-v9", [] { return SummaryOlder(9); }),
    Summary("summary-v8", [] { return SummaryOlder(8); }),
    Summary("summary-v7", [] { return SummaryOlder(7); }),
    Summary("summary-v6", [] { return SummaryOlder(6); }),
    Summary("summary-v5", [] { return SummaryOlder(5); }),
    Summary("summary-v4", [] { return SummaryOlder(4); }),
    Summary("summary-v3", [] { return SummaryOlder(3); }),
    Summary("summary-v2", [] { return SummaryOlder(2); }),
    SummaryVersion1(),

    Of<COptionsReportType>("options-v3-defaults",
                           [] { return Written<COptionsReportType>([](COptionsReportType&) {}); }),
    Of<COptionsReportType>("options-v3-off",
                           [] { return Written<COptionsReportType>([](COptionsReportType& t) { t.switches = {0}; }); }),
    Of<COptionsReportType>("options-v2", [] { return SwitchesOlder(2, {0}); }),
    Of<COptionsReportType>("options-v1", [] { return OptionsVersion1(); }),

    Of<CSmpLogReportType>("sample-log-v2-defaults",
                          [] { return Written<CSmpLogReportType>([](CSmpLogReportType&) {}); }),
    Of<CSmpLogReportType>("sample-log-v2-off",
                          [] { return Written<CSmpLogReportType>([](CSmpLogReportType& t) { t.switches = {0}; }); }),
    Of<CSmpLogReportType>("sample-log-v1", [] { return SwitchesOlder(1, {0}); }),

    Of<CValidationReportType>("validation-v3-defaults",
                              [] { return Written<CValidationReportType>([](CValidationReportType&) {}); }),
    Of<CValidationReportType>("validation-v3-options",
                              [] {
                                  return Written<CValidationReportType>([](CValidationReportType& t) {
                                      t.switches.fill(0);
                                      for (std::size_t i : {4u, 9u, 17u, 21u})
                                          t.switches[i] = 1;
                                  });
                              }),
    Of<CValidationReportType>(
        "validation-v2",
        [] { return SwitchesOlder(2, {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1}); }),
    Of<CValidationReportType>(
        "validation-v1", [] { return SwitchesOlder(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}); }),
};

std::vector<SFixture> Records()
{
    std::vector<SFixture> records;
    for (const SFamilyFixture& f : kFixtures)
        records.push_back(f.fixture);
    return records;
}

TEST(IsothermFamilyStoredOptions, EachStoredVersionReadsToItsDumpAndWritesItsBytes)
{
    storedoptions::ExpectEachReadsToItsDumpAndWritesItsBytes(POROSA_STORED_OPTIONS_DIR, Records());
    legacy_flags::Clear();
}

// Each record is what it is built from today: a fresh type (with the
// values the fixture sets) writes the committed bytes, so a changed default
// or a changed writing shows here even where reading it back would not.
TEST(IsothermFamilyStoredOptions, EachRecordIsWhatTheProgramWritesToday)
{
    for (const SFamilyFixture& f : kFixtures) {
        SCOPED_TRACE(f.fixture.name);
        EXPECT_EQ(f.fixture.build(),
                  storedoptions::ReadBytes(std::string(POROSA_STORED_OPTIONS_DIR) + "/" + f.fixture.name + ".bin"));
    }
    legacy_flags::Clear();
}

// The defaults put back over any stored record are the fresh type's, but
// for what the type's defaults keep as they are.
TEST(IsothermFamilyStoredOptions, DefaultsAreTheFreshTypesButForWhatTheyKeep)
{
    for (const SFamilyFixture& f : kFixtures) {
        SCOPED_TRACE(f.fixture.name);
        const std::string bytes = storedoptions::ReadBytes(std::string(POROSA_STORED_OPTIONS_DIR) + "/" +
                                                           f.fixture.name + ".bin");
        auto read = [&] {
            std::unique_ptr<CReportType> type = f.fixture.make();
            std::istringstream is(bytes);
            EXPECT_TRUE(type->Read(is));
            return type;
        };
        // What the defaults keep is taken from the record as read.
        const std::unique_ptr<CReportType> stored = read();
        std::unique_ptr<CReportType> type = read();
        type->SetDefaults();
        std::unique_ptr<CReportType> fresh = f.fixture.make();
        if (f.kept)
            f.kept(*stored, *fresh);
        // The older-version flag is the reading's, not an option.
        auto options = [&](const CReportType& t) {
            const std::string dump = f.fixture.dump(t);
            return dump.substr(0, dump.find("old version"));
        };
        EXPECT_EQ(options(*type), options(*fresh));
    }
    legacy_flags::Clear();
}

} // namespace isothermfamilyoptions
