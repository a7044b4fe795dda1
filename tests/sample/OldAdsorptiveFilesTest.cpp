// The adsorptive data files of the previous program version.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/Files.h"
#include "sample/OldAdsorptiveFiles.h"
#include "support/TempDir.h"

namespace {

using namespace oldgas;
using test::TempDir;
using test::WriteFileBytes;

// UTF-16 little-endian bytes of an ASCII text, zero-padded to the width.
std::string Utf16(const std::string& text, std::size_t width)
{
    std::string bytes(width, '\0');
    for (std::size_t i = 0; i < text.size() && 2 * i < width; ++i)
        bytes[2 * i] = text[i];
    return bytes;
}

TEST(OldAdsorptiveFiles, ResolvedBesideTheImportedFilesFolderAndReadAsBytes)
{
    TempDir dir;
    ASSERT_TRUE(os::CreateDirectories(dir.File("data")));
    const CFileSpec imported(CStr::FromUtf8(dir.File("data/SI0001.DAT")));
    const CFileSpec gasPath = OldAdsorptiveFilePath(imported, u"..\\GASDAT.DAT"_s);
    EXPECT_EQ(gasPath.GetNarrowPath(), dir.File("GASDAT.DAT"));

    // Missing: the defaults, and "Other" takes the default name.
    SGasDataRecord record;
    ReadGasDataRecord(record, gasPath);
    EXPECT_EQ(record.GetName(), u"OTHER"_s);
    EXPECT_EQ(record.GetAbbreviation(), u"OTH"_s);
    EXPECT_FLOAT_EQ(record.GetFloat(48), 9.53f);
    EXPECT_FLOAT_EQ(record.GetFloat(116 + 12), -11.82f);
    EXPECT_EQ(GasDataNameTable()[kOtherEntry].name, u"OTHER"_s);

    // A whole record is taken byte for byte (CR LF pairs included); the name
    // table keeps at most 16 characters of the name and 4 of the abbreviation.
    std::string bytes = Utf16("Neopentane-deuterated", 32) + Utf16("NeoPD", 8);
    bytes += std::string("\r\n\r\n", 4);
    bytes.resize(kGasDataSize, '\x01');
    ASSERT_TRUE(WriteFileBytes(gasPath.GetNarrowPath(), bytes));
    ReadGasDataRecord(record, gasPath);
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.end()), bytes);
    EXPECT_EQ(GasDataNameTable()[kOtherEntry].name, u"Neopentane-deute"_s);
    EXPECT_EQ(GasDataNameTable()[kOtherEntry].abbreviation, u"NeoP"_s);

    // One byte short: the defaults again.
    ASSERT_TRUE(WriteFileBytes(gasPath.GetNarrowPath(), bytes.substr(0, kGasDataSize - 1)));
    ReadGasDataRecord(record, gasPath);
    EXPECT_EQ(record.GetName(), u"OTHER"_s);
}

// The defaults a sample of the older program gets without its files: every
// value of the gas record (three values, five groups, 25 plain groups) and
// of the ten parameter sets, entries 2 and 3 being the only different ones.
TEST(OldAdsorptiveFiles, DefaultRecordsHoldEveryValue)
{
    SGasDataRecord gas;
    SetGasDataDefaults(gas);
    const struct {
        std::size_t offset;
        float value;
    } gasValues[] = {{40, 0.0015468f}, {44, 0.001558f}, {48, 9.53f},   {84, 0.138f},   {88, 0.000114f},
                     {92, 1.3633f},    {96, -3.744f},   {100, 0.136f}, {104, 6.3e-5f}, {108, 1.25f},
                     {112, -3.242f},   {116, 0.21f},    {120, 3e-5f},  {124, 1.919f},  {128, -11.82f}};
    for (const auto& v : gasValues)
        EXPECT_FLOAT_EQ(gas.GetFloat(v.offset), v.value) << v.offset;
    const float plain[4] = {0.162f, 6.6e-5f, 1.0f, 0.0f};
    for (std::size_t group = 0; group < 2 + 25; ++group) {
        const std::size_t at = group < 2 ? 52 + 16 * group : 132 + 16 * (group - 2);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(gas.GetFloat(at + 4 * k), plain[k]) << at << " " << k;
    }
    EXPECT_EQ(gas.GetName(), u"OTHER"_s);
    EXPECT_EQ(gas.GetAbbreviation(), u"OTH"_s);

    SParameterRecord parameters;
    SetParameterDefaults(parameters);
    const float common[7] = {6.6e-5f, 0.142f, 0.00128f, 2.95f, 2.53f, 3.145f, 3.625f};
    const float second[7] = {6.6e-5f, 0.17f, 0.00181589f, 3.23f, 2.77f, 3.145f, 3.604f};
    const float third[7] = {6.6e-5f, 0.162f, 0.001546f, 3.0f, 2.574f, 3.145f, 3.86f};
    for (std::size_t e = 0; e < kParameterEntries; ++e) {
        const float* want = e == 2 ? second : e == 3 ? third : common;
        for (std::size_t v = 0; v < 7; ++v)
            EXPECT_FLOAT_EQ(parameters.GetValue(e, v), want[v]) << e << " " << v;
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(parameters.GetFloat(56 + e * kParameterEntryBytes + 28 + 4 * k), 0.0f) << e;
    }
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(parameters.GetFloat(40 + 4 * k), 0.0f);
    EXPECT_EQ(parameters.GetAbbreviation(), u"OTH"_s);
}

TEST(OldAdsorptiveFiles, ParameterFileWithoutAllEntriesKeepsTheDefaults)
{
    TempDir dir;
    const CFileSpec path(CStr::FromUtf8(dir.File("GASDATM.DAT")));
    std::string bytes = Utf16("Butane", 32) + Utf16("C4", 8) + std::string(16, '\0');
    bytes += std::string(3 * kParameterEntryBytes, '\x02'); // three entries only
    ASSERT_TRUE(WriteFileBytes(path.GetNarrowPath(), bytes));
    SParameterRecord record;
    ReadParameterRecord(record, path);
    EXPECT_EQ(record.GetName(), u"OTHER"_s);
    EXPECT_FLOAT_EQ(record.GetValue(2, 1), 0.17f);
    EXPECT_FLOAT_EQ(record.GetValue(3, 6), 3.86f);
    EXPECT_FLOAT_EQ(record.GetValue(9, 3), 2.95f);
    EXPECT_EQ(ParameterNameTable()[kOtherEntry].abbreviation, u"OTH"_s);

    bytes.resize(kParameterSize, '\0');
    ASSERT_TRUE(WriteFileBytes(path.GetNarrowPath(), bytes));
    ReadParameterRecord(record, path);
    EXPECT_EQ(record.GetName(), u"Butane"_s);
    EXPECT_EQ(ParameterNameTable()[kOtherEntry].name, u"Butane"_s);
    EXPECT_EQ(ParameterNameTable()[kOtherEntry].abbreviation, u"C4"_s);
}

} // namespace
