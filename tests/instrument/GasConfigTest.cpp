/*
 * Runs a unit's six gas inlet names through the life of their stored section: created for a new
 * unit, edited in a dialog, saved, reread and refused. CInstGasConfig holds the names being edited
 * and registers with the unit's CInstConfig5130, which passes it the dialog's opening, acceptance
 * and cancelling. Acceptance sends the names two ways, into the configuration data file and into
 * the unit's own port names. The tests remove that file before they start, because a section left
 * under the same serial would be read back.
 */
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "instrument/CInstGasConfig.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The serial goes into the settings file before the configuration is built. A second call with the
// same unit and serial gives a new object on the same data file, which is how these tests imitate
// a restart.
std::shared_ptr<CInstConfig5130> NewUnit(int unit, const std::string& serial)
{
    os::GetSettingsFile().WriteString("Unit " + std::to_string(unit), "Serial", serial);
    return std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(unit));
}

// Writes its record with a version this program does not know yet.
class CNewerGasConfig : public CInstGasConfig {
public:
    using CInstGasConfig::CInstGasConfig;
    // The inherited save writes this number as the record's version, so a plain CInstGasConfig
    // later meets a section it cannot read.
    std::uint8_t GetVersion() const override { return 2; }
};

TEST(GasConfig, NewUnitCreatesTheSectionWithSixEmptyNames)
{
    auto config = NewUnit(21, "GASA");
    os::RemoveFile(config->GetConfigDataFileSpec());
    CInstGasConfig gas(config.get(), config);
    EXPECT_TRUE(gas.IsAttached());
    EXPECT_TRUE(gas.IsRegistered());
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetConfigDataFileSpec())), SHubKey(), 3);
    ASSERT_TRUE(file.IsLoaded());
    ASSERT_TRUE(file.HasSubset(CInstGasConfig::kSubsetType));
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(config->GetConfigDataFileSpec(), bytes));
    // Version byte 1, then six empty string records (tag, version 1, count 0).
    const std::string emptyName("\xE0\x01\x00\x00\x00\x00\x00", 7);
    // The expected record is 1 + 6 * 7 = 43 bytes long.
    std::string record("\x01");
    for (int i = 0; i < 6; ++i)
        record += emptyName;
    EXPECT_NE(bytes.find(record), std::string::npos);
}

TEST(GasConfig, AcceptSavesAndPushesCancelRestores)
{
    auto config = NewUnit(22, "GASB");
    os::RemoveFile(config->GetConfigDataFileSpec());
    {
        CInstGasConfig gas(config.get(), config);
        config->NotifyDialogOpening(nullptr);
        // The control number less kFirstGasControl is the inlet index, here 2.
        gas.OnGasControlChanged(CInstGasConfig::kFirstGasControl + 2, CStr(u"He"));
        config->NotifyDialogCancelled();
        EXPECT_TRUE(gas.GetName(2).IsEmpty());
        EXPECT_TRUE(config->GetGasPortName(2).IsEmpty());

        config->NotifyDialogOpening(nullptr);
        gas.OnGasControlChanged(CInstGasConfig::kFirstGasControl + 2, CStr(u"He"));
        gas.OnGasControlChanged(600, CStr(u"N2")); // not a gas box
        EXPECT_TRUE(config->GetGasPortName(2).IsEmpty()); // learnt only on acceptance
        config->NotifyDialogAccepted();
        EXPECT_EQ(config->FindGasPort(CStr(u"he")), 2);
        EXPECT_FALSE(gas.HasSnapshot());
    }
    // The part took itself off the unit's list when it was destroyed at the end of the block.
    EXPECT_EQ(config->GetConfigDataCount(), 0u);
    auto again = NewUnit(22, "GASB");
    CInstGasConfig reread(again.get(), again);
    EXPECT_EQ(reread.GetName(2), CStr(u"He"));
    EXPECT_EQ(again->GetGasPortName(2), CStr(u"He"));
}

TEST(GasConfig, UnreadableSectionIsNeverWrittenOver)
{
    auto config = NewUnit(23, "GASC");
    os::RemoveFile(config->GetConfigDataFileSpec());
    {
        CNewerGasConfig newer(config.get(), config);
        newer.OnGasChanged(1, CStr(u"Ar"));
        ASSERT_TRUE(newer.SaveNames());
    }
    // The whole file is compared byte for byte later, so even a rewrite holding equal names in
    // another layout would be noticed.
    std::string before;
    ASSERT_TRUE(os::ReadWholeFile(config->GetConfigDataFileSpec(), before));

    auto fresh = NewUnit(23, "GASC");
    CInstGasConfig gas(fresh.get(), fresh);
    EXPECT_FALSE(gas.IsAttached());
    EXPECT_TRUE(gas.GetName(1).IsEmpty());
    fresh->NotifyDialogOpening(nullptr);
    gas.OnGasChanged(1, CStr(u"N2"));
    fresh->NotifyDialogAccepted(); // reported, and the file stays as it was
    EXPECT_FALSE(gas.SaveNames());
    std::string after;
    ASSERT_TRUE(os::ReadWholeFile(fresh->GetConfigDataFileSpec(), after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(fresh->GetGasPortName(1), CStr(u"N2")); // pushed all the same
}

TEST(GasConfig, NamesGoToTheObserver)
{
    struct CObserver : CGasNameObserver {
        void OnGasNameChanged(int inlet, const CStr& name) override { names[static_cast<std::size_t>(inlet)] = name; }
        std::array<CStr, 6> names;
    } observer;
    auto config = NewUnit(24, "GASD");
    os::RemoveFile(config->GetConfigDataFileSpec());
    CInstGasConfig gas(config.get(), config);
    // The name changes before an observer is set, so the check below passes only if setting the
    // observer hands it the names already held.
    gas.OnGasChanged(5, CStr(u"CO2"));
    gas.SetNameObserver(&observer);
    EXPECT_EQ(observer.names[5], CStr(u"CO2"));
}

} // namespace
