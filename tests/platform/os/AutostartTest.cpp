// The desktop session's autostart entry: where it goes, what it says, what
// it refuses to write.
#include "platform/os/Autostart.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// XDG_CONFIG_HOME and HOME set for the test, restored after.
class CScopedConfigHome {
public:
    CScopedConfigHome(const char* config, const char* home) : m_config(Read("XDG_CONFIG_HOME")), m_home(Read("HOME"))
    {
        Set("XDG_CONFIG_HOME", config);
        Set("HOME", home);
    }
    ~CScopedConfigHome()
    {
        Set("XDG_CONFIG_HOME", m_config.first ? m_config.second.c_str() : nullptr);
        Set("HOME", m_home.first ? m_home.second.c_str() : nullptr);
    }
    CScopedConfigHome(const CScopedConfigHome&) = delete;
    CScopedConfigHome& operator=(const CScopedConfigHome&) = delete;

private:
    static std::pair<bool, std::string> Read(const char* name)
    {
        const char* value = std::getenv(name);
        return {value != nullptr, value ? value : ""};
    }
    static void Set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::pair<bool, std::string> m_config;
    std::pair<bool, std::string> m_home;
};

TEST(Autostart, TheFolderFollowsTheConfigurationHomeElseTheHome)
{
    {
        CScopedConfigHome env("/cfg", "/home/u");
        EXPECT_EQ(os::AutostartFolder(), "/cfg/autostart");
        EXPECT_EQ(os::AutostartEntryPath("porosa"), "/cfg/autostart/porosa.desktop");
    }
    {
        // A relative configuration home is ignored, as the convention says.
        CScopedConfigHome env("rel", "/home/u");
        EXPECT_EQ(os::AutostartFolder(), "/home/u/.config/autostart");
    }
    {
        CScopedConfigHome env(nullptr, nullptr);
        EXPECT_EQ(os::AutostartFolder(), "");
        EXPECT_EQ(os::AutostartEntryPath("porosa"), "");
    }
    CScopedConfigHome env("/cfg", "/home/u");
    for (const char* bad : {"", ".", "..", "a/b", "a\nb"})
        EXPECT_EQ(os::AutostartEntryPath(bad), "") << bad;
}

TEST(Autostart, TheEntryStartsTheProgramByItsQuotedPathAndIsRemoved)
{
    test::TempDir config("porosa-autostart");
    CScopedConfigHome env(config.Path().c_str(), "/nonexistent");
    const std::string entry = config.Path() + "/autostart/porosa.desktop";
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/porosa/bin/porosa", R"(Exec="/opt/porosa/bin/porosa")"},
        // A space, the characters the Exec key reserves and a percent sign.
        {R"(/opt/my lab/"x"$`%\y)", R"(Exec="/opt/my lab/\\"x\\"\\$\\`%%\\\\y")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        ASSERT_TRUE(os::WriteAutostartEntry("porosa", "Porosa", c.path, &error)) << error;
        const std::string text = test::ReadFileBytes(entry);
        EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Porosa\n", 0), 0u) << text;
        EXPECT_NE(text.find(std::string("\n") + c.exec + "\n"), std::string::npos) << text;
    }
    EXPECT_TRUE(os::RemoveAutostartEntry("porosa"));
    EXPECT_TRUE(test::ReadFileBytes(entry).empty());
    EXPECT_TRUE(os::RemoveAutostartEntry("porosa")) << "none left is no failure";

    // What an entry cannot name safely is not written at all.
    for (const char* bad : {"porosa", "/opt/a\nExec=/bin/sh", "/opt/a\rb", ""}) {
        EXPECT_FALSE(os::WriteAutostartEntry("porosa", "Porosa", bad)) << bad;
        EXPECT_TRUE(test::ReadFileBytes(entry).empty()) << bad;
    }
    EXPECT_FALSE(os::WriteAutostartEntry("porosa", "Porosa\nExec=/bin/sh", "/opt/porosa"));
    EXPECT_TRUE(test::ReadFileBytes(entry).empty());
}

// An entry of the same name that the user made (in the desktop's settings,
// say) already starts the program: a run neither replaces nor removes it.
TEST(Autostart, TheUsersOwnEntryIsNeitherReplacedNorRemoved)
{
    test::TempDir config("porosa-autostart-own");
    CScopedConfigHome env(config.Path().c_str(), "/nonexistent");
    const std::string entry = config.Path() + "/autostart/porosa.desktop";
    const std::string own = "[Desktop Entry]\nType=Application\nName=Lab start\nExec=/usr/bin/porosa --demo\n";
    ASSERT_TRUE(os::CreateDirectories(config.Path() + "/autostart"));
    ASSERT_TRUE(os::WriteFileAtomic(entry, own));
    EXPECT_TRUE(os::WriteAutostartEntry("porosa", "Porosa", "/opt/porosa/bin/porosa"));
    EXPECT_EQ(test::ReadFileBytes(entry), own);
    EXPECT_TRUE(os::RemoveAutostartEntry("porosa"));
    EXPECT_EQ(test::ReadFileBytes(entry), own);
}

} // namespace
