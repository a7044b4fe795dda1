#include "datafiles/FindFileByAttribute.h"

#include "TestParts.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "platform/os/CIniFile.h"

#include <gtest/gtest.h>

namespace {

void ClearFindSettings()
{
    os::CIniFile& ini = os::GetSettingsFile();
    for (const std::string& section : ini.GetSections())
        ini.DeleteSection(section);
}

// A committed data file of the model's group named `name` in the folder,
// with attribute 6 (the adsorptive's name in adsorptive files) set to
// `value`.
void MakeFile(const CStr& folder, const char* name, const char16_t* value)
{
    CSubsetFile file(nullptr, CFileSpec(folder + CStr::FromUtf8(name)), SHubKey(), 2);
    ASSERT_TRUE(file.IsLoaded()) << name;
    test::CBytesPart part(nullptr, 300, "x");
    ASSERT_TRUE(file.WriteSubset(part));
    file.SetAttribute(0, u"5135"_s);
    file.SetAttribute(6, CStr(value));
    file.Commit();
}

} // namespace

TEST(FindFileByAttribute, FirstFileOfTheKindWhoseCachedAttributeEqualsTheText)
{
    ClearFindSettings();
    CFileSubsystem files(u"5135"_s);
    files.InitDirectoryKinds();
    files.GetFileManager()->SetCacheFileGroups({SFileGroupEntry(0, u"5135"_s, 2)});
    // Library 0: the adsorptive files ("*.ADP").
    const CStr folder = files.GetFolderForKind(0);
    ASSERT_FALSE(folder.IsEmpty());
    MakeFile(folder, "argon.ADP", u"Argon");
    MakeFile(folder, "nitrogen.ADP", u"Nitrogen");
    MakeFile(folder, "nitrogen-77K.adp", u"Nitrogen");
    // Another kind in the same folder with a matching value is no answer.
    MakeFile(folder, "krypton.SMP", u"Krypton");

    struct SCase {
        const char16_t* text;
        const char* file; // null: no file
    } cases[] = {
        {u"Argon", "argon.ADP"},
        {u"Nitrogen", "nitrogen-77K.adp"}, // the first in listing order (bytewise by name)
        {u"argon", nullptr},               // the value must be equal, case included
        {u"Krypton", nullptr},
        {u"", nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        const CFileSpec found = FindFileByAttribute(files, 0, 6, CStr(c.text));
        if (c.file)
            EXPECT_TRUE(found.IsSamePathAs(folder + CStr::FromUtf8(c.file))) << found.GetNarrowPath();
        else
            EXPECT_TRUE(found.IsEmpty()) << found.GetNarrowPath();
    }

    // Without a process-wide subsystem nothing is found; with it, the same.
    EXPECT_TRUE(FindFileByAttribute(0, 6, u"Argon"_s).IsEmpty());
    SetFileSubsystem(&files);
    EXPECT_TRUE(FindFileByAttribute(0, 6, u"Argon"_s).IsSamePathAs(folder + u"argon.ADP"_s));
    SetFileSubsystem(nullptr);
    ClearFindSettings();
}
