#pragma once
// Stored report options kept as committed files: one record per report type
// and stored version, the member dump it reads to and the bytes it writes
// back. A change to how the options are declared, read or written shows as a
// changed dump or a changed byte. POROSA_UPDATE_GOLDEN=1 writes the files
// instead (on purpose only).

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ReportOptionsXml.h"

namespace storedoptions {

inline bool Updating()
{
    const char* update = std::getenv("POROSA_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline void Dump(const NMeta::STypeValue& node, int depth, std::ostringstream& out)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.label.ToUtf8() << " = " << node.value.ToUtf8()
        << " | " << node.text.ToUtf8() << "\n";
    for (const NMeta::STypeValue& child : node.values)
        Dump(child, depth + 1, out);
    for (const NMeta::STypeValue& child : node.groups)
        Dump(child, depth + 1, out);
}

// The member dump, and what the dump may leave out: the range, the stored
// size and the availability switch.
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

// The head of a record an older program wrote: the version byte and the
// report header of 168 bytes the current versions no longer have.
inline std::string OlderHeader(std::uint8_t version)
{
    std::ostringstream os;
    bin::Write(os, version);
    os << std::string(168, '\0');
    return os.str();
}

// The record a fresh type writes after set.
template <typename T>
std::string Written(const std::function<void(T&)>& set)
{
    T type;
    set(type);
    std::ostringstream os;
    type.Write(os);
    return os.str();
}

// A record as the program writes it today, or as an older program wrote it
// (built the way the type tests build it).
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

// Each record in dir reads to the dump kept beside it and writes the bytes
// kept beside it, of the stored size.
inline void ExpectEachReadsToItsDumpAndWritesItsBytes(const std::string& dir, std::span<const SFixture> fixtures)
{
    for (const SFixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::string stored = dir + "/" + f.name + ".bin";
        const std::string dumpFile = dir + "/" + f.name + ".dump";
        const std::string writtenFile = dir + "/" + f.name + ".written.bin";
        if (Updating())
            WriteBytes(stored, f.build());
        const std::string bytes = ReadBytes(stored);
        if (bytes.empty()) {
            ADD_FAILURE() << "no stored record";
            continue;
        }

        std::unique_ptr<CReportType> type = f.make();
        std::istringstream is(bytes);
        // A record that fails is named and the others still read, so one
        // break shows every record it touches.
        if (!type->Read(is)) {
            ADD_FAILURE() << "the record does not read";
            continue;
        }
        std::ostringstream os;
        if (!type->Write(os)) {
            ADD_FAILURE() << "the record does not write";
            continue;
        }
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
inline void ExpectDefaultsAreTheFreshTypes(const std::string& dir, std::span<const SFixture> fixtures)
{
    for (const SFixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CReportType> type = f.make();
        std::istringstream is(ReadBytes(dir + "/" + f.name + ".bin"));
        if (!type->Read(is)) {
            ADD_FAILURE() << "the record does not read";
            continue;
        }
        type->SetDefaults();
        EXPECT_EQ(f.dump(*type), f.dump(*f.make()));
    }
}

// Each record of today's defaults (a fixture named "...-defaults") is what
// a fresh type writes: a changed default shows here, where a record that
// holds the field reads back whatever it holds. The number of such records.
inline int ExpectFreshTypesWriteTheKeptDefaults(const std::string& dir, std::span<const SFixture> fixtures)
{
    int defaults = 0;
    for (const SFixture& f : fixtures) {
        const std::string_view name = f.name;
        if (!name.ends_with("-defaults"))
            continue;
        SCOPED_TRACE(f.name);
        std::ostringstream os;
        EXPECT_TRUE(f.make()->Write(os));
        EXPECT_EQ(os.str(), ReadBytes(dir + "/" + f.name + ".bin"));
        ++defaults;
    }
    return defaults;
}

// The options' XML each record writes, for the adsorptive given, is the one
// kept beside it (name.xml). Types that export no options are passed over.
// The number of records compared.
inline int ExpectExportedOptionsXmlIsKept(const std::string& dir, std::span<const SFixture> fixtures,
                                          const char16_t* adsorptive)
{
    int exported = 0;
    for (const SFixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CReportType> type = f.make();
        const auto* source = dynamic_cast<const IReportOptionsXmlSource*>(type.get());
        if (!source)
            continue;
        std::istringstream is(ReadBytes(dir + "/" + f.name + ".bin"));
        if (!type->Read(is)) {
            ADD_FAILURE() << "the record does not read";
            continue;
        }
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("root");
        root.append_child("reportOptions");
        source->WriteOptionsXml(root, adsorptive);
        std::ostringstream xml;
        doc.save(xml, "  ");
        const std::string file = dir + "/" + f.name + ".xml";
        if (Updating())
            WriteBytes(file, xml.str());
        EXPECT_EQ(xml.str(), ReadBytes(file));
        ++exported;
    }
    return exported;
}

} // namespace storedoptions
