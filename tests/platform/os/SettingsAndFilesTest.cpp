#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/os/SettingsSaveBatch.h"
#include "platform/os/WriteFaults.h"
#include "support/CommaCLocale.h"
#include "support/FileOpOrder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>

TEST(CIniFile, ProfileSemanticsSurviveAReopen)
{
    test::TempDir dir;
    const std::string path = dir.File("s.INI");
    {
        os::CIniFile ini(path);
        EXPECT_EQ(ini.GetInt("public", "LogSize", 400), 400); // missing key gives the default
        EXPECT_TRUE(ini.WriteInt("public", "LogSize", 512));
        EXPECT_TRUE(ini.WriteString("private", "Pressure", "mmHg"));
        EXPECT_TRUE(ini.WriteString("Private", "FSFactor", "0.003"));
        EXPECT_TRUE(ini.WriteString("x", "multi", "a\nb"));
    }
    os::CIniFile ini(path);
    EXPECT_EQ(ini.GetInt("PUBLIC", "logsize", 0), 512); // case-insensitive sections and keys
    EXPECT_EQ(ini.GetString("private", "PRESSURE"), "mmHg");
    EXPECT_DOUBLE_EQ(ini.GetDouble("private", "fsfactor", 0), 0.003); // "Private" and "private" are one section
    EXPECT_EQ(ini.GetString("x", "multi"), "a b");                    // one line per value
    EXPECT_TRUE(ini.WriteString("private", "Pressure", "kPa"));
    EXPECT_EQ(ini.GetKeys("private").size(), 2u); // overwritten, not duplicated
}

// A write of the value the file holds replaces nothing (each replacement is
// a new file renamed over the old one: a new inode); a changed value, a
// file gone from the disk and a file left behind by a failed save are
// written.
TEST(CIniFile, AnUnchangedValueIsNotWrittenAgainUnlessTheFileIsBehind)
{
    test::TempDir dir;
    const std::string path = dir.File("s.INI");
    auto inode = [&path] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    os::CIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("private", "Units", "1"));
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    EXPECT_TRUE(ini.WriteString("PRIVATE", "units", "1"));
    EXPECT_EQ(inode(), first) << "unchanged: not replaced";
    EXPECT_TRUE(ini.WriteString("private", "Units", "2"));
    EXPECT_NE(inode(), first) << "changed: replaced";

    std::filesystem::remove(path);
    EXPECT_TRUE(ini.WriteString("private", "Units", "2"));
    EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=2\n\n");

    // A save that fails (a folder stands where the file goes) leaves the
    // file behind: once the old file is back, the same value is saved.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(ini.WriteString("private", "Units", "3"));
    std::filesystem::remove(path);
    ASSERT_TRUE(test::WriteFileBytes(path, "[private]\nUnits=2\n\n"));
    EXPECT_TRUE(ini.WriteString("private", "Units", "3"));
    EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=3\n\n");
}

// Many writes in a batch replace the file once, at the end of the outermost
// batch; reads see them at once, and a Reload meanwhile keeps them (saved
// first); a batch without a change replaces nothing.
TEST(CIniFile, ABatchOfWritesReplacesTheFileOnceAndLosesNone)
{
    test::TempDir dir;
    const std::string path = dir.File("s.INI");
    os::CIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("private", "Units", "1"));
    auto renames = [] {
        int n = 0;
        for (const os::SRecordedFileOp& op : os::TakeRecordedFileOps())
            n += op.op == os::EFileOp::kRename ? 1 : 0;
        return n;
    };
    os::RecordFileOps(true);
    (void)os::TakeRecordedFileOps();
    {
        os::CSettingsSaveBatch outer(ini);
        {
            os::CSettingsSaveBatch inner(ini);
            for (int k = 0; k < 20; ++k)
                EXPECT_TRUE(ini.WriteInt("private", "Key" + std::to_string(k), k));
            EXPECT_EQ(ini.GetInt("private", "Key7", -1), 7) << "a read sees a held write";
        }
        EXPECT_EQ(renames(), 0) << "saved before the outermost batch ended";
        EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=1\n\n");
        ini.Reload();
        EXPECT_EQ(renames(), 1) << "a reload saves what the batch holds first";
        EXPECT_EQ(ini.GetInt("private", "Key19", -1), 19) << "a reload lost a held write";
        EXPECT_TRUE(ini.DeleteKey("private", "Key0"));
        EXPECT_TRUE(ini.WriteString("private", "Units", "2"));
    }
    EXPECT_EQ(renames(), 1) << "the end of the batch saves once";
    os::CIniFile reread(path);
    EXPECT_EQ(reread.GetString("private", "Units"), "2");
    EXPECT_FALSE(reread.HasKey("private", "Key0"));
    EXPECT_EQ(reread.GetInt("private", "Key19", -1), 19);
    {
        os::CSettingsSaveBatch unchanged(ini);
        EXPECT_TRUE(ini.WriteString("private", "Units", "2"));
    }
    EXPECT_EQ(renames(), 0) << "a batch without a change replaced the file";
    os::RecordFileOps(false);
}

// The save at the end of a batch fails (a folder stands where the file
// goes): the writes stay readable and the file says it is behind, with the
// cause; once the way is clear the next write saves them all.
TEST(CIniFile, AFailedSaveAtTheEndOfABatchIsToldAndLosesNothing)
{
    test::TempDir dir;
    const std::string path = dir.File("s.INI");
    os::CIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("private", "Units", "1"));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    {
        os::CSettingsSaveBatch batch(ini);
        EXPECT_TRUE(ini.WriteString("private", "Units", "2"));
        EXPECT_TRUE(ini.WriteString("private", "Pressure", "kPa"));
        EXPECT_EQ(ini.UnsavedError(), 0) << "held, not yet saved";
    }
    EXPECT_EQ(ini.UnsavedError(), EISDIR);
    EXPECT_EQ(ini.GetString("private", "Units"), "2");
    EXPECT_EQ(ini.GetString("private", "Pressure"), "kPa");
    std::filesystem::remove(path);
    EXPECT_TRUE(ini.WriteString("private", "Units", "2"));
    EXPECT_EQ(ini.UnsavedError(), 0);
    EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=2\nPressure=kPa\n\n");
}

TEST(CIniFile, NonNumbersGiveTheDefault)
{
    test::TempDir dir;
    test::WriteFileBytes(dir.File("s.INI"), "[a]\nn=12abc\nm= 7 \nempty=\n; comment\nbad line\n");
    os::CIniFile ini(dir.File("s.INI"));
    EXPECT_EQ(ini.GetInt("a", "n", -1), -1);
    EXPECT_EQ(ini.GetInt("a", "m", -1), 7);
    EXPECT_EQ(ini.GetInt("a", "empty", -1), -1);
    EXPECT_TRUE(ini.HasKey("a", "empty"));
}

// Factors such as "FSFactor" feed the reduction: a user's decimal comma must
// neither drop a stored "0.005" for the default nor store "0,25".
TEST(CIniFile, DecimalNumbersKeepTheFullStopInACommaLocale)
{
    test::TempDir dir;
    test::WriteFileBytes(dir.File("s.INI"), "[private]\nFSFactor=0.005\nPadded= 1.5e-3 \nTail=0.5x\n");
    const test::CommaCLocale comma(dir.Path());
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale can be had on this system";
    os::CIniFile ini(dir.File("s.INI"));
    EXPECT_DOUBLE_EQ(ini.GetDouble("private", "FSFactor", 0.003), 0.005);
    EXPECT_DOUBLE_EQ(ini.GetDouble("private", "Padded", 0.0), 0.0015);
    EXPECT_DOUBLE_EQ(ini.GetDouble("private", "Tail", 0.25), 0.25); // not a whole number: the default
    ASSERT_TRUE(ini.WriteDouble("private", "Correction", 0.25));
    EXPECT_EQ(ini.GetString("private", "Correction"), "0.25");
    EXPECT_DOUBLE_EQ(os::CIniFile(dir.File("s.INI")).GetDouble("private", "Correction", 0.0), 0.25);
}

// A file that is not a settings file as a whole is renamed aside before
// anything is written (the next save must not overwrite the original with
// what could be read of it), the receiver hears of it, and what could be
// read is kept. A clean file with comments and blank lines stays.
TEST(CIniFile, ADamagedFileIsKeptAsideAndWhatWasReadableIsKept)
{
    struct SCase {
        const char* what;
        std::string bytes;
    };
    const std::string units = "[Unit 1]\nSerial=DEM001\n";
    const SCase damaged[] = {
        {"a zero byte", "[private]\nUnits=1\n" + std::string("x\0y=2\n", 6) + units},
        {"a stray line", "[private]\nUnits=1\n\x89PNG garbage\n" + units},
        {"an entry before any section", "Units=1\n[private]\nUnits=1\n" + units},
        {"a section cut short", "[private]\nUnits=1\n[Unit 2\n" + units},
    };
    std::vector<os::SSetAsideFile> heard;
    os::SetSetAsideNotifier([&heard](const os::SSetAsideFile& file) { heard.push_back(file); });
    heard.clear(); // what other tests left behind
    for (const SCase& c : damaged) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.File("porosa.INI");
        ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));
        heard.clear();
        os::CIniFile ini(path);
        EXPECT_EQ(ini.GetString("Unit 1", "Serial"), "DEM001");
        EXPECT_EQ(ini.GetString("private", "Units"), "1");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].path, path);
        EXPECT_EQ(heard[0].asidePath, path + ".damaged");
        EXPECT_NE(heard[0].reason.find("line"), std::string::npos) << heard[0].reason;
        EXPECT_EQ(test::ReadFileBytes(path + ".damaged"), c.bytes);
        EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=1\n\n[Unit 1]\nSerial=DEM001\n\n");

        // The readable part is what the next save writes; the original stays aside.
        ASSERT_TRUE(ini.WriteString("private", "Units", "2"));
        EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=2\n\n[Unit 1]\nSerial=DEM001\n\n");
        EXPECT_EQ(test::ReadFileBytes(path + ".damaged"), c.bytes);

        // Damaged again: an earlier copy aside is never overwritten.
        ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));
        ini.Reload();
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[1].asidePath, path + ".damaged-2");
        EXPECT_EQ(test::ReadFileBytes(path + ".damaged-2"), c.bytes);
    }

    {
        // A sparse file of 6 GB: not read into memory (which ended the start
        // with an uncaught allocation failure), kept aside, said. What its
        // head holds is kept, the operator guards' marks among them: a file
        // grown past the limit lost them, and the guards with them.
        test::TempDir dir;
        const std::string path = dir.File("porosa.INI");
        ASSERT_TRUE(test::WriteFileBytes(path, "[private]\nUnits=1\nRestrictUserSet=1\n"));
        ASSERT_EQ(::truncate(path.c_str(), std::int64_t{6} << 30), 0);
        heard.clear();
        os::CIniFile ini(path);
        EXPECT_EQ(ini.GetString("private", "Units"), "1");
        EXPECT_EQ(ini.GetString("private", "RestrictUserSet"), "1");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].asidePath, path + ".damaged");
        EXPECT_NE(heard[0].reason.find("6144 MiB"), std::string::npos) << heard[0].reason;
        EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=1\nRestrictUserSet=1\n\n");
        ASSERT_TRUE(ini.WriteString("private", "Units", "2"));
        EXPECT_EQ(test::ReadFileBytes(path), "[private]\nUnits=2\nRestrictUserSet=1\n\n");

        // The marks past the limit: after megabytes of settings text, of one
        // line without an end, or of a hole. They are kept wherever they
        // stand, and so is what fits within the limit.
        std::string filler = "[filler]\n";
        for (int i = 0; filler.size() <= (std::size_t{17} << 20); ++i)
            filler += "Line" + std::to_string(i) + "=" + std::string(4000, 'x') + "\n";
        const std::string marks = "\n[Private]\nRestrictUserSet=1\nOptionPresentationPasswordSet=1\nOther=2\n";
        const std::string head = "[private]\nUnits=1\n";
        for (int layout = 0; layout < 3; ++layout) {
            SCOPED_TRACE(layout);
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << head;
                if (layout == 0)
                    out << filler;
                if (layout == 1)
                    out << "Note=" << std::string(std::size_t{17} << 20, 'y');
                if (layout == 2)
                    out.seekp(std::int64_t{17} << 20);
                out << marks;
            }
            heard.clear();
            os::CIniFile past(path);
            EXPECT_EQ(heard.size(), 1u);
            EXPECT_EQ(past.GetString("private", "Units"), "1");
            EXPECT_EQ(past.GetString("private", "RestrictUserSet"), "1");
            EXPECT_EQ(past.GetString("private", "OptionPresentationPasswordSet"), "1");
            // Past a limit the text fills, only the marks; lines dropped count for nothing.
            EXPECT_EQ(past.GetString("private", "Other"), layout == 0 ? "" : "2");
            EXPECT_EQ(past.GetString("filler", "Line0"), layout == 0 ? std::string(4000, 'x') : std::string());
            EXPECT_LE(std::filesystem::file_size(path), (std::uintmax_t{16} << 20) + 4096);
            std::filesystem::remove(path + ".damaged");
            std::filesystem::remove(path + ".damaged-2");
        }

        // Nothing but zeros within the limit: nothing readable takes its place.
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
        ASSERT_EQ(::truncate(path.c_str(), (std::int64_t{16} << 20) + 1), 0);
        os::CIniFile empty(path);
        EXPECT_EQ(empty.GetString("private", "Units"), "");
        EXPECT_FALSE(std::filesystem::exists(path));
    }

    test::TempDir dir;
    const std::string path = dir.File("porosa.INI");
    const std::string clean = "\xEF\xBB\xBF; made by hand\r\n\r\n[private]\r\n# units\r\nUnits = 1 \r\n" + units;
    ASSERT_TRUE(test::WriteFileBytes(path, clean));
    heard.clear();
    os::CIniFile ini(path);
    EXPECT_EQ(ini.GetString("private", "units"), "1");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(test::ReadFileBytes(path), clean);
    os::SetSetAsideNotifier(nullptr);
}

// Sections and keys are found through an index: it must follow every
// deletion (a stale index finds the wrong entry or none).
TEST(CIniFile, LookupsFollowDeletedKeysAndSections)
{
    test::TempDir dir;
    os::CIniFile ini(dir.File("s.INI"));
    for (const char* section : {"A", "B", "C"})
        for (const char* key : {"x", "y", "z"})
            ASSERT_TRUE(ini.WriteString(section, key, std::string(section) + key));
    ASSERT_TRUE(ini.DeleteSection("a"));
    ASSERT_TRUE(ini.DeleteKey("b", "X"));
    EXPECT_FALSE(ini.HasKey("A", "x"));
    EXPECT_FALSE(ini.HasKey("B", "x"));
    EXPECT_EQ(ini.GetString("b", "y"), "By");
    EXPECT_EQ(ini.GetString("B", "Z"), "Bz");
    EXPECT_EQ(ini.GetString("c", "x"), "Cx");
    ASSERT_TRUE(ini.WriteString("b", "x", "again"));
    EXPECT_EQ(ini.GetKeys("B"), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(ini.GetSections(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("s.INI")), "[B]\ny=By\nz=Bz\nx=again\n\n[C]\nx=Cx\ny=Cy\nz=Cz\n\n");
}

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporaryFile)
{
    test::TempDir dir;
    const std::string path = dir.File("data.bin");
    ASSERT_TRUE(os::WriteFileAtomic(path, "old"));
    ASSERT_TRUE(os::WriteFileAtomic(path, std::string("new\0bytes", 9)));
    EXPECT_EQ(test::ReadFileBytes(path), std::string("new\0bytes", 9));
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Files, AReplacedFileIsFlushedWholeBeforeItsRename)
{
    // The helper every whole-file replacement goes through, the settings
    // file that uses it, and a file whose writer closed it before the
    // rename (flushed by name first).
    test::TempDir dir;
    const std::string data = dir.File("data.bin");
    const std::string settings = dir.File("s.INI");
    const std::string closed = dir.File("closed.bin");
    struct SCase {
        const char* what;
        const std::string& target;
        std::function<bool()> replace;
    };
    const SCase cases[] = {
        {"atomic write", data, [&] { return os::WriteFileAtomic(data, "new bytes"); }},
        {"settings", settings, [&] { return os::CIniFile(settings).WriteString("public", "LogSize", "512"); }},
        {"closed temporary file", closed,
         [&] {
             const std::string tmp = os::MakeTempFileBeside(closed);
             std::string text = "written, closed";
             const int fd = ::open(tmp.c_str(), O_WRONLY | O_CLOEXEC);
             const bool written = fd >= 0 && os::WriteAt(fd, text.data(), text.size(), 0, 0);
             if (fd >= 0)
                 ::close(fd);
             return written && os::SyncFileByName(tmp) && os::ReplaceFile(tmp, closed);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ops = test::RecordFileOps([&] { EXPECT_TRUE(c.replace()); });
        EXPECT_EQ(test::CheckFlushedBeforeRename(ops, c.target), "");
    }
    EXPECT_EQ(test::ReadFileBytes(closed), "written, closed");
    EXPECT_EQ(os::CIniFile(settings).GetInt("public", "LogSize", 0), 512);

    // The check itself: a rename without the flush is caught.
    const std::string tmp = os::MakeTempFileBeside(data);
    const auto unflushed = test::RecordFileOps([&] {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(os::WriteAt(fd, "x", 1, 0, 0));
        ::close(fd);
        EXPECT_TRUE(os::ReplaceFile(tmp, data));
    });
    EXPECT_NE(test::CheckFlushedBeforeRename(unflushed, data).find("without an fsync"), std::string::npos);
}

TEST(Files, FailedWriteKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.File("data.bin");
    ASSERT_TRUE(os::WriteFileAtomic(path, "old"));
    std::string error;
    EXPECT_FALSE(os::WriteFileAtomic(dir.File("missing/x.bin"), "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadFileBytes(path), "old");
}

TEST(DataRoot, OverrideIsCreatedAndCarriesTheSettingsFile)
{
    test::TempDir dir;
    const std::string previous = os::GetDataRoot();
    const std::string root = dir.File("fresh/root");
    os::SetDataRootOverride(root + "/");
    EXPECT_EQ(os::GetDataRoot(), root);
    EXPECT_TRUE(os::DirectoryExists(root));
    EXPECT_EQ(os::GetSettingsFile().Path(), root + "/porosa.INI");
    os::SetDataRootOverride(previous);
}

// A relative POROSA_HOME is taken against the folder the program started
// in, once: a later change of the working folder (a file dialog, a script)
// does not move the data root.
TEST(DataRoot, ARelativeRootStaysTheSameFolderAfterTheWorkingFolderChanges)
{
    test::TempDir dir;
    const std::string previous = os::GetDataRoot();
    const char* home = std::getenv("POROSA_HOME");
    const std::string previousHome = home ? home : "";
    const std::filesystem::path previousCwd = std::filesystem::current_path();
    std::filesystem::create_directories(dir.File("start"));
    std::filesystem::create_directories(dir.File("elsewhere"));
    const std::string start = std::filesystem::canonical(dir.File("start")).string();

    std::filesystem::current_path(start);
    ::setenv("POROSA_HOME", "rel/root", 1);
    os::SetDataRootOverride("");
    const std::string first = os::GetDataRoot();
    std::filesystem::current_path(dir.File("elsewhere"));
    const std::string second = os::GetDataRoot();

    std::filesystem::current_path(previousCwd);
    if (home)
        ::setenv("POROSA_HOME", previousHome.c_str(), 1);
    else
        ::unsetenv("POROSA_HOME");
    os::SetDataRootOverride(previous);
    EXPECT_EQ(first, start + "/rel/root");
    EXPECT_EQ(second, first);
}

TEST(Clock, SteppedClockIsInstalledAndRemoved)
{
    os::CSteppedClock clock(1000);
    os::SetClock(&clock);
    clock.Advance(250);
    EXPECT_EQ(os::GetClock().NowMs(), 1250);
    os::SetClock(nullptr);
    EXPECT_NE(&os::GetClock(), &clock);
}
