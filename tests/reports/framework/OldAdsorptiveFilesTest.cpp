// The adsorptive data files of the previous program version.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/Files.h"
#include "reports/framework/OldAdsorptiveFiles.h"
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
