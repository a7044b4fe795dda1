// The stored options of the DFT report types (pore size, surface energy,
// dual model), one committed file per type and stored version: each reads
// to the member dump kept beside it, writes the bytes kept beside it and
// exports the options' XML kept beside it. The files hold the bytes the
// program writes and has written, so a change to how the options are
// declared, read or written shows here as a changed dump or a changed byte.
// POROSA_UPDATE_GOLDEN=1 writes the files instead (on purpose only).

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "calc/CDFTModelSpecBase.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/poresize/CDFTReportType.h"
#include "support/StoredOptionsFixtures.h"

// Named: the suite's sources are compiled together.
namespace dftstoredoptions {

using storedoptions::OlderHeader;
using storedoptions::SFixture;
using storedoptions::Written;

// Every option away from its default: the regularization entry and
// smoothing, the model, the range, some items off, the pore table's
// columns, two result graphs' options and the dual members.
void SetOptions(CDFTReportType& t)
{
    t.regularization.index = 6;
    t.regularization.logWidthSmoothing = 0;
    t.modelSpec.Set(static_cast<EDFTCategory>(t.modelSpec.category), kDFTTypeClassical, kDFTCylinder, 87.3, u"Ar",
                    u"Ar at 87 K, cylinders");
    t.GetPressureRange().Set(1e-5, 0.6, 1);
    t.items[1].SetSelected(false);
    t.items[3].SetSelected(false);
    t.items[2].graph.plotStyle = CDFTResultGraphOptions::kMainAsBars;
    t.items[2].graph.secondPlot = CDFTResultGraphOptions::kSecondNone;
    t.items[3].graph.yAxis.automatic = 0;
    t.items[3].graph.xAxis.scaleChoice = 1;
    t.poreColumns.SetColumn(1, 4);
    t.dualSamplePath = u"/data/dual.SMP";
    t.dualModelSpec.Set(static_cast<EDFTCategory>(t.modelSpec.category), kDFTTypeDFT, kDFTSlit, 77.35, u"N2",
                        u"N2 at 77 K, slits");
    t.dualRange.Set(0.001, 0.5, 1);
}

// The head of a version 1 record: the two texts of the report header and
// its two words.
std::string TextHeader(std::uint8_t version)
{
    std::ostringstream os;
    bin::Write(os, version);
    CStr(u"DFT").Write(os);
    CStr(u"").Write(os);
    bin::Write(os, std::uint32_t{0});
    bin::Write(os, std::uint32_t{0});
    return os.str();
}

// An older record: the head, the options of a type with SetOptions, a list
// of `count` entries of item version 1 (each its version byte and flag,
// every third one off), and from version 2 on the dual members.
template <typename T>
std::string Earlier(const std::string& head, std::uint8_t version, std::uint16_t count)
{
    T t;
    SetOptions(t);
    std::ostringstream os;
    os << head;
    t.regularization.Write(os);
    t.modelSpec.Write(os);
    t.GetPressureRange().Write(os);
    bin::Write(os, count);
    for (std::uint16_t i = 0; i < count; ++i) {
        bin::Write(os, std::uint8_t{1});
        bin::Write(os, static_cast<std::uint16_t>(i % 3 == 1 ? 0 : 1));
    }
    if (version >= 2) {
        t.dualSamplePath.Write(os);
        t.dualModelSpec.Write(os);
        t.dualRange.Write(os);
    }
    return os.str();
}

// Today's version with the list as this program wrote it before the empty
// marks: version byte and flag per item, the pore table's columns and each
// graph's options.
template <typename T>
std::string Unmarked()
{
    T t;
    SetOptions(t);
    std::ostringstream os;
    bin::Write(os, std::uint8_t{3});
    t.regularization.Write(os);
    t.modelSpec.Write(os);
    t.GetPressureRange().Write(os);
    bin::Write(os, static_cast<std::uint16_t>(t.items.size()));
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const bool graph = t.items[i].kind == SDFTItem::kResultGraph;
        const bool columns = i == 0 && t.IsPorosityModel();
        bin::Write(os, columns || graph ? std::uint8_t{2} : std::uint8_t{1});
        bin::Write(os, static_cast<std::uint16_t>(t.items[i].IsSelected() ? 1 : 0));
        if (columns)
            t.poreColumns.Write(os);
        if (graph)
            t.items[i].graph.Write(os);
    }
    t.dualSamplePath.Write(os);
    t.dualModelSpec.Write(os);
    t.dualRange.Write(os);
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

using Pore = CDFTPoreSizeReportType;
using Energy = CDFTSurfaceEnergyReportType;
using Dual = CDFTDualModelReportType;
using storedoptions::Fixture;

const SFixture kFixtures[] = {
    Fixture<Pore>("dft-pore-size-v3-defaults", &Defaults<Pore>),
    Fixture<Pore>("dft-pore-size-v3-options", &Options<Pore>),
    Fixture<Pore>("dft-pore-size-v3-unmarked", &Unmarked<Pore>),
    // The ten entries of the older list, behind either form of the header.
    Fixture<Pore>("dft-pore-size-v2", [] { return Earlier<Pore>(OlderHeader(2), 2, 12); }),
    Fixture<Pore>("dft-pore-size-v1", [] { return Earlier<Pore>(TextHeader(1), 1, 10); }),
    Fixture<Energy>("dft-surface-energy-v3-defaults", &Defaults<Energy>),
    Fixture<Energy>("dft-surface-energy-v3-options", &Options<Energy>),
    Fixture<Energy>("dft-surface-energy-v3-unmarked", &Unmarked<Energy>),
    Fixture<Energy>("dft-surface-energy-v2", [] { return Earlier<Energy>(OlderHeader(2), 2, 7); }),
    Fixture<Energy>("dft-surface-energy-v1", [] { return Earlier<Energy>(TextHeader(1), 1, 7); }),
    Fixture<Dual>("dft-dual-model-v3-defaults", &Defaults<Dual>),
    Fixture<Dual>("dft-dual-model-v3-options", &Options<Dual>),
    Fixture<Dual>("dft-dual-model-v3-unmarked", &Unmarked<Dual>),
    Fixture<Dual>("dft-dual-model-v2", [] { return Earlier<Dual>(OlderHeader(2), 2, 12); }),
    Fixture<Dual>("dft-dual-model-v1", [] { return Earlier<Dual>(TextHeader(1), 1, 10); }),
};

TEST(DFTStoredOptions, EachStoredVersionReadsToItsDumpAndWritesItsBytes)
{
    storedoptions::ExpectEachReadsToItsDumpAndWritesItsBytes(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures);
}

// The options' XML of each record, kept beside it.
TEST(DFTStoredOptions, ExportedOptionsXmlIsKept)
{
    EXPECT_GT(storedoptions::ExpectExportedOptionsXmlIsKept(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures, u"N2"), 0);
}

TEST(DFTStoredOptions, DefaultsAreTheFreshTypes)
{
    storedoptions::ExpectDefaultsAreTheFreshTypes(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures);
}

// A fresh type of each id writes the defaults kept as its record.
TEST(DFTStoredOptions, AFreshTypeWritesTheKeptDefaults)
{
    EXPECT_EQ(storedoptions::ExpectFreshTypesWriteTheKeptDefaults(POROSA_MICROPORE_STORED_OPTIONS_DIR, kFixtures), 3);
}

} // namespace dftstoredoptions
