// A unit's configuration file that an earlier version damaged (two writers
// of the file, one with an older directory, left a FREE marker where a
// listed section should begin): at the unit's start that section is dropped
// after the file as it was is copied beside it, the rest is kept, and the
// log and a notice say so. A sound file is left untouched.

#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/DataFileFormat.h"
#include "foundation/CLogger.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstGasConfig.h"
#include "datafiles/RepairDataFile.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The diagnostics counts' section, as another part of the unit keeps it.
class CCountsSection : public CInstGasConfig {
public:
    using CInstGasConfig::CInstGasConfig;
    std::uint16_t GetSubsetType() const override { return 1616; }
};

TEST(UnitFileRepair, ASectionAnEarlierWriterLeftUnreadableIsDroppedAndTheFileKept)
{
    os::GetSettingsFile().WriteString("Unit 24", "Serial", "REPA");
    auto config = std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(24));
    const std::string path = config->GetConfigDataFileSpec();
    os::RemoveFile(path);
    os::RemoveFile(path + ".damaged");
    {
        CInstGasConfig gas(config.get(), config);
        gas.OnGasChanged(2, u"He"_s);
        ASSERT_TRUE(gas.SaveNames());
        CCountsSection counts(config.get(), config);
        ASSERT_TRUE(CSubsetFile::WriteOne(CFileSpec(CStr::FromUtf8(path)), counts));
    }
    std::uint32_t at = 0;
    {
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 3);
        ASSERT_TRUE(file.IsLoaded());
        at = file.GetDirectory()->EntryOffset(1616);
        EXPECT_TRUE(file.ListMismatchedSections().empty());
    }
    ASSERT_NE(at, 0u);
    std::string sound;
    ASSERT_TRUE(os::ReadWholeFile(path, sound));
    EXPECT_TRUE(RepairDataFile(path).empty()) << "a sound file is left as it is";
    EXPECT_FALSE(os::FileExists(path + ".damaged"));
    std::string after;
    ASSERT_TRUE(os::ReadWholeFile(path, after));
    EXPECT_EQ(after, sound);
    {
        datafile::SSegmentHeader free;
        free.Set(datafile::kFreeId, 40);
        std::ostringstream bytes(std::ios::out | std::ios::binary);
        free.Write(bytes);
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(at);
        out.write(bytes.str().data(), static_cast<std::streamsize>(bytes.str().size()));
        ASSERT_TRUE(out.good());
    }
    std::string damaged;
    ASSERT_TRUE(os::ReadWholeFile(path, damaged));
    CLogger::Instance().Shutdown();

    EXPECT_EQ(RepairDataFile(path), std::vector<std::uint16_t>{1616});
    std::string copy;
    ASSERT_TRUE(os::ReadWholeFile(path + ".damaged", copy));
    EXPECT_EQ(copy, damaged) << "the file as it was is kept beside it";
    {
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 3);
        ASSERT_TRUE(file.IsLoaded());
        EXPECT_TRUE(file.ListMismatchedSections().empty());
        EXPECT_FALSE(file.HasSubset(1616));
        EXPECT_TRUE(file.HasSubset(CInstGasConfig::kSubsetType));
    }
    CInstGasConfig back(config.get(), config);
    EXPECT_EQ(back.GetName(2), u"He"_s) << "the readable sections are kept";
    std::string said;
    for (const CLogger::SQueued& q : CLogger::Instance().GetQueue())
        said += q.text.ToUtf8() + "\n";
    CLogger::Instance().Shutdown();
    EXPECT_NE(said.find("1616"), std::string::npos) << said;
    EXPECT_NE(said.find(path + ".damaged"), std::string::npos) << said;
}

} // namespace
