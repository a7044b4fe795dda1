// Mass-spectrometer gases: entries, lists, the definition file and the
// program-wide table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "gasprops/CMassSpecList.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

namespace {

SMassSpecTableEntry Entry(const char* name, std::initializer_list<std::pair<double, double>> peaks)
{
    SMassSpecTableEntry e;
    e.name = CStr::FromUtf8(name);
    std::uint32_t i = 0;
    for (const auto& [mass, intensity] : peaks) {
        e.masses[i] = mass;
        e.intensities[i] = intensity;
        ++i;
    }
    return e;
}

TEST(MassSpecList, RelativeIntensityAndValidity)
{
    const SMassSpecTableEntry n2 = Entry("N2", {{28, 100}, {14, 50}});
    EXPECT_DOUBLE_EQ(n2.GetRelativeIntensity(14), 50.0 / 150.0);
    EXPECT_EQ(n2.GetRelativeIntensity(32), 0.0);
    EXPECT_EQ(CMassSpecList::EmptyEntry().GetRelativeIntensity(28), 0.0);
    // The walk ends at the first peak without intensity: a later peak is
    // neither summed nor found. Of two pairs at one mass the last counts.
    const SMassSpecTableEntry gap = Entry("G", {{28, 100}, {14, 0}, {7, 50}});
    EXPECT_EQ(gap.GetRelativeIntensity(7), 0.0);
    EXPECT_DOUBLE_EQ(gap.GetRelativeIntensity(28), 1.0);
    const SMassSpecTableEntry twice = Entry("T", {{28, 100}, {28.0000005, 50}});
    EXPECT_DOUBLE_EQ(twice.GetRelativeIntensity(28), 50.0 / 150.0);

    CMassSpecList list;
    const SMassSpecTableEntry bad = Entry("X", {{28, 100}, {0, 5}});
    EXPECT_FALSE(list.Append(bad));
    EXPECT_FALSE(list.Merge(bad));
    EXPECT_FALSE(list.Append(Entry("", {{28, 100}})));
    ASSERT_TRUE(list.Append(n2));
    EXPECT_EQ(list.IndexOf(u"N2"_s), 0);
    EXPECT_EQ(list.IndexOf(u"Ar"_s), -1);
    EXPECT_EQ(list.GetAt(5).name, CStr());
    EXPECT_TRUE(list.Remove(u"N2"_s));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.Append(n2));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(MassSpecList, RecordRoundTrip)
{
    CMassSpecList list;
    list.Append(Entry("N2", {{28, 100}, {14, 50}}));
    list.Append(Entry("Ar", {{40, 100}, {20, 12}}));
    std::ostringstream os;
    ASSERT_TRUE(list.Write(os));
    EXPECT_EQ(os.str().size(), list.GetSize());
    std::istringstream is(os.str());
    CMassSpecList back;
    ASSERT_TRUE(back.Read(is));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.GetAt(1) == list.GetAt(1));
    std::istringstream cut(os.str().substr(0, os.str().size() - 4));
    EXPECT_FALSE(back.Read(cut));
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(MassSpecList, DefinitionFile)
{
    CMassSpecList list;
    list.ReadDefinitions("# name\tmasses\n"
                         "CO2\t12\t44\t28\t0\t0\t0\t0\t0\t0\t0\r\n"
                         "10\t100\t50\t0\t0\t0\t0\t0\t0\t0\r\n"
                         "N2\t28\t14\t0\t0\t0\t0\t0\t0\t0\t0\n"
                         "100\t7\t0\t0\t0\t0\t0\t0\t0\t0\n"
                         "\t\t\n"
                         "Ar\t40\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                         "100\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
    ASSERT_EQ(list.GetCount(), 2);   // a line of tabs ends the file
    // Each new gas goes in front: the gas listed last comes first.
    EXPECT_EQ(list.GetAt(0).name, u"N2"_s);
    const SMassSpecTableEntry& co2 = list.GetAt(1);
    EXPECT_EQ(co2.name, u"CO2"_s);
    EXPECT_EQ(co2.intensities[0], 100.0);
    EXPECT_EQ(co2.intensities[1], 50.0);
    EXPECT_EQ(co2.intensities[2], 10.0);
    EXPECT_EQ(co2.masses[0], 44.0);
    EXPECT_EQ(co2.masses[1], 28.0);
    EXPECT_EQ(co2.masses[2], 12.0);
    EXPECT_DOUBLE_EQ(co2.GetRelativeIntensity(28), 50.0 / 160.0);

    // A gas whose second line is short ends the reading; nothing of it is kept.
    list.ReadDefinitions("N2\t28\t14\t0\t0\t0\t0\t0\t0\t0\t0\n100\t7\n"
                         "Ar\t40\t0\t0\t0\t0\t0\t0\t0\t0\t0\n100\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
    EXPECT_EQ(list.GetCount(), 0);
    // A repeated name replaces the stored entry.
    list.ReadDefinitions("N2\t28\t0\t0\t0\t0\t0\t0\t0\t0\t0\n100\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                         "N2\t14\t28\t0\t0\t0\t0\t0\t0\t0\t0\n5\t100\t0\t0\t0\t0\t0\t0\t0\t0\n");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).masses[0], 28.0);
    EXPECT_EQ(list.GetAt(0).intensities[1], 5.0);

    // Only the first entry is compared: a name met again after another gas
    // is a further entry in front, the earlier one left as it was.
    CMassSpecList merged;
    ASSERT_TRUE(merged.Merge(Entry("N2", {{28, 100}})));
    ASSERT_TRUE(merged.Merge(Entry("Ar", {{40, 100}})));
    ASSERT_TRUE(merged.Merge(Entry("He", {{4, 100}})));
    ASSERT_TRUE(merged.Merge(Entry("He", {{2, 10}, {4, 90}})));
    ASSERT_TRUE(merged.Merge(Entry("N2", {{14, 100}})));
    ASSERT_EQ(merged.GetCount(), 4);
    const char* const order[] = {"N2", "He", "Ar", "N2"};
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(merged.GetAt(i).name, CStr::FromUtf8(order[i])) << i;
    EXPECT_EQ(merged.GetAt(0).masses[0], 14.0);
    EXPECT_EQ(merged.GetAt(1).masses[0], 4.0); // replaced, peaks reordered
    EXPECT_EQ(merged.GetAt(1).intensities[1], 10.0);
    EXPECT_EQ(merged.GetAt(3).masses[0], 28.0);
}

TEST(MassSpecTable, MadeFromTheDefinitionsAndSaved)
{
    test::TempDir dir;
    ASSERT_TRUE(os::WriteFileAtomic(dir.File("MS-GAS.DEF"),
                                    "# gas\tmasses\nHe\t4\t2\t0\t0\t0\t0\t0\t0\t0\t0\n100\t1\t0\t0\t0\t0\t0\t0\t0\t0\n"));
    {
        CMassSpecTable table(dir.Path());
        ASSERT_TRUE(table.LoadOrCreate(dir.File("MS-GAS.DAT")));
        ASSERT_EQ(table.GetCount(), 1);
        EXPECT_EQ(table.GetByName(u"He"_s).masses[0], 4.0);
        EXPECT_EQ(table.GetByName(u"Ne"_s).name, CStr());
    }
    EXPECT_TRUE(os::FileExists(dir.File("MS-GAS.DAT")));
    // The saved table is read back even when the definitions are gone.
    ASSERT_TRUE(os::RemoveFile(dir.File("MS-GAS.DEF")));
    CMassSpecTable again(dir.Path());
    ASSERT_TRUE(again.LoadOrCreate(dir.File("MS-GAS.DAT")));
    EXPECT_EQ(again.GetCount(), 1);

    // The program-wide table lives in the data root.
    EXPECT_EQ(GetMassSpecTable().GetCount(), 0);
    EXPECT_TRUE(os::FileExists(os::GetDataRoot() + "/MS-GAS.DAT"));
}

} // namespace
