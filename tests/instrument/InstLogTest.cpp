/*
 * Drives the instrument log through real files under the data root and checks what lands in them,
 * what is read back and what is passed on. Most tests build an SUnit, which gives a fresh
 * configuration, log and file path, then append through the log's own methods or plant raw bytes
 * made by Record. Results are checked on two levels: ReadAll goes through the log's iterator,
 * while StoredCategories decodes the file directly and stops at the first record it cannot read.
 * Settings, event descriptors, expansion tables, the clock, option keys and the program logger are
 * shared by the whole process, so tests set them up and reset several of them.
 */
#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/FakeMessagePresenter.h"
#include "support/FileOpOrder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using namespace NInstLog;

constexpr std::int64_t kBase = 1700000000; // a fixed local time for stamps

// One unit with its log, ready for a first append. The settings are written before the
// configuration is built, and the empty LogFileUpdate makes the daily rewrite due on the next
// append. Some serials occur in more than one test, so a file left under the same name is removed
// here; a test that plants its own bytes must therefore do so after constructing this.
struct SUnit {
    explicit SUnit(int unit, const std::string& serial)
    {
        const std::string section = "Unit " + std::to_string(unit);
        os::GetSettingsFile().WriteString(section, "Serial", serial);
        os::GetSettingsFile().WriteString(section, "LogFileUpdate", "");
        config = std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(unit));
        log = MakeInstLog(config);
        path = os::GetDataRoot() + "/Hardware/" + serial + ".log";
        os::RemoveFile(path);
    }
    std::shared_ptr<CInstConfig5130> config;
    std::shared_ptr<CInstLog> log;
    std::string path;
};

// Builds the bytes of one stored record. Version 1 is laid out by hand: version, byte count, the
// raw narrow bytes, category and stamp, so "caf\xe9" gets the count 4 and no terminator. Any other
// version goes through WriteRecord, which takes the text as UTF-8 and writes version 2.
std::string Record(std::uint16_t version, const std::string& narrowText, std::uint16_t category, std::int64_t t)
{
    std::ostringstream os(std::ios::binary);
    if (version == 1) {
        const std::uint16_t v = 1, n = static_cast<std::uint16_t>(narrowText.size());
        os.write(reinterpret_cast<const char*>(&v), 2);
        os.write(reinterpret_cast<const char*>(&n), 2);
        os << narrowText;
        os.write(reinterpret_cast<const char*>(&category), 2);
        CTimeStamp(t).Write(os);
    } else {
        WriteRecord(os, CStr::FromUtf8(narrowText), category, CTimeStamp(t));
        if (version != 2) {
            std::string bytes = os.str();
            // Only the low byte of the little-endian version is replaced, so the rest of the
            // record keeps the version 2 layout. This works for version numbers up to 255.
            bytes[0] = static_cast<char>(version);
            return bytes;
        }
    }
    return os.str();
}

// Decodes the file without going through the log, and so shows the categories as stored. Reading
// ends at the first record ReadRecord refuses, which makes the length of the result a check that
// nothing unreadable lies between the records. An empty file gives an empty list.
std::vector<std::uint16_t> StoredCategories(const std::string& path)
{
    std::string bytes;
    os::ReadWholeFile(path, bytes);
    std::istringstream is(bytes, std::ios::binary);
    std::vector<std::uint16_t> categories;
    CStr text;
    std::uint16_t category = 0;
    CTimeStamp stamp;
    while (ReadRecord(is, text, category, stamp))
        categories.push_back(category);
    return categories;
}

// Collects entries through the log's iterator. A maxCount of 0 means no limit. The category list
// has no 6 because 7 stands for category 2 and everything above 4; an empty list would let nothing
// through.
std::vector<SEntry> ReadAll(const CInstLogBase& log, std::size_t maxCount = 0, bool newestFirst = true)
{
    SFilter filter;
    filter.categories = {0, 1, 2, 3, 4, 5, 7};
    filter.newestFirst = newestFirst;
    std::vector<SEntry> entries;
    for (auto it = log.CreateIterator(maxCount, filter); !it->AtEnd(); it->Next())
        entries.push_back(it->Current());
    return entries;
}

// Pins the layout on disk byte by byte, since files already written must stay readable.
TEST(InstLog, TextEntryIsAVersionTwoRecordAndReadsBackWithItsCategory)
{
    SUnit unit(11, "LOGA");
    unit.log->LogText(3, CTimeStamp(kBase), CStr(u"abc"), 0);
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(unit.path, bytes));
    // Version, string header, text, category and stamp: 37 bytes for "abc". The text takes 2 x 3 +
    // 2 = 8 bytes, so the category starts at 2 + 7 + 8 = 17.
    ASSERT_EQ(bytes.size(), 2u + 7u + 8u + 2u + 18u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xE0u);            // string record
    EXPECT_EQ(bytes.substr(5, 4), std::string("\x08\x00\x00\x00", 4)); // 2 x 3 characters + 2
    EXPECT_EQ(bytes.substr(17, 2), std::string("\x03\x00", 2));        // category

    const auto entries = ReadAll(*unit.log);
    ASSERT_EQ(entries.size(), 1u);
    // The file holds just the category, so the descriptor is looked up again on reading; code -1
    // asks for no particular code and yields the first one found in category 3.
    EXPECT_EQ(entries[0].desc, FindCategoryEventDesc(3, -1));
    EXPECT_EQ(entries[0].GetCategory(), 3);
    EXPECT_EQ(entries[0].text, CStr(u"abc"));
    EXPECT_TRUE(entries[0].stamp.Equals(CTimeStamp(kBase)));
    EXPECT_TRUE(entries[0].values.empty());
}

// Category 6 has no descriptor here, so the entry is kept but stored as 0. LogInstrumentEvent
// takes no category at all and also ends up under 0.
TEST(InstLog, CategoryWithoutDescriptorIsFiledUnderZero)
{
    SUnit unit(12, "LOGB");
    unit.log->LogText(6, CTimeStamp(kBase), CStr(u"x"), 0);
    EXPECT_EQ(StoredCategories(unit.path), std::vector<std::uint16_t>{0});
    unit.log->LogInstrumentEvent(CTimeStamp(kBase + 1), CStr(u"analysis"));
    EXPECT_EQ(StoredCategories(unit.path), (std::vector<std::uint16_t>{0, 0}));
}

TEST(InstLog, OlderRecordsAreReadAndANewerVersionEndsTheReading)
{
    SUnit unit(13, "LOGC");
    os::CreateDirectories(os::GetDataRoot() + "/Hardware");
    // Ten bytes are the version, the 7-byte string header and a single byte of text, so the header
    // promises more text than follows.
    const std::string truncated = Record(2, "cut", 2, kBase + 3).substr(0, 10);
    // The version 3 record stops the iterator for good: "after" is an ordinary version 2 record,
    // yet it is not returned. Version 0 shares the version 2 layout and is read the same way.
    ASSERT_TRUE(test::WriteFileBytes(unit.path, Record(1, "caf\xe9", 1, kBase) + Record(0, "zero", 4, kBase + 1) +
                                                    Record(3, "newer", 2, kBase + 2) +
                                                    Record(2, "after", 2, kBase + 3)));
    auto entries = ReadAll(*unit.log, 0, false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, CStr(u"caf\u00e9")); // narrow text widened
    EXPECT_EQ(entries[0].GetCategory(), 1);
    EXPECT_EQ(entries[1].text, CStr(u"zero"));

    ASSERT_TRUE(test::WriteFileBytes(unit.path, Record(2, "whole", 2, kBase) + truncated));
    entries = ReadAll(*unit.log);
    ASSERT_EQ(entries.size(), 1u); // a record cut short is not returned
    EXPECT_EQ(entries[0].text, CStr(u"whole"));
}

// The category serves as the trace of a rewrite: a planted 6 turns into 0 if the file was
// rewritten and stays 6 if the append merely added to it.
TEST(InstLog, RewriteRunsOncePerDay)
{
    SUnit unit(14, "LOGD");
    os::CreateDirectories(os::GetDataRoot() + "/Hardware");
    // A stored category without a descriptor is written back as 0 by the rewrite.
    ASSERT_TRUE(test::WriteFileBytes(unit.path, Record(2, "six", 6, kBase)));
    unit.log->LogText(2, CTimeStamp(kBase + 1), CStr(u"first"), 0);
    EXPECT_EQ(StoredCategories(unit.path), (std::vector<std::uint16_t>{0, 2}));
    EXPECT_FALSE(os::GetSettingsFile().GetString("Unit 14", "LogFileUpdate").empty());

    // Planting the 6 again while LogFileUpdate is set separates the two conditions: the file would
    // change if rewritten, but the day's mark holds the rewrite back.
    ASSERT_TRUE(test::WriteFileBytes(unit.path, Record(2, "six", 6, kBase)));
    unit.log->LogText(2, CTimeStamp(kBase + 2), CStr(u"second"), 0);
    EXPECT_EQ(StoredCategories(unit.path), (std::vector<std::uint16_t>{6, 2})); // not rewritten again
    EXPECT_FALSE(os::FileExists(unit.path + ".TMP"));
}

// Uses the same 6-to-0 trace as the once-per-day test, but with a stepped clock, so that the day
// changes under the test's control.
TEST(InstLog, FirstAppendOfTheNextDayRewritesAgain)
{
    os::CSteppedClock clock(0, kBase);
    // Installed before the unit is built and the first entry logged, so the stored day comes from
    // the stepped clock and not from the machine's.
    os::SetClock(&clock);
    SUnit unit(25, "LOGL");
    os::CreateDirectories(os::GetDataRoot() + "/Hardware");
    unit.log->LogText(2, CTimeStamp(kBase), CStr(u"first"), 0);
    const std::string firstDay = os::GetSettingsFile().GetString("Unit 25", "LogFileUpdate");

    ASSERT_TRUE(test::WriteFileBytes(unit.path, Record(2, "six", 6, kBase)));
    // The clock advances in milliseconds while stamps count seconds, so this step matches the
    // kBase + 86400 of the next entry.
    clock.Advance(24 * 3600 * 1000);
    unit.log->LogText(2, CTimeStamp(kBase + 86400), CStr(u"next day"), 0);
    // The clock is a local object handed over by address, so it is detached before it goes out of
    // scope.
    os::SetClock(nullptr);
    EXPECT_EQ(StoredCategories(unit.path), (std::vector<std::uint16_t>{0, 2})); // rewritten
    EXPECT_NE(os::GetSettingsFile().GetString("Unit 25", "LogFileUpdate"), firstDay);
}

// Without the flush, a crash just after the rename could leave the log's name on a copy whose
// contents never reached the disk. The append runs inside RecordFileOps so that the order of its
// file operations can be examined; an empty string from the check means the order was right.
TEST(InstLog, TheDailyRewriteFlushesItsCopyBeforeTheRename)
{
    SUnit unit(26, "LOGF");
    os::CreateDirectories(os::GetDataRoot() + "/Hardware");
    ASSERT_TRUE(test::WriteFileBytes(unit.path, Record(2, "old", 2, kBase)));
    const auto ops = test::RecordFileOps([&] { unit.log->LogText(2, CTimeStamp(kBase + 1), CStr(u"new"), 0); });
    EXPECT_EQ(test::CheckFlushedBeforeRename(ops, unit.path), "");
    EXPECT_EQ(StoredCategories(unit.path), (std::vector<std::uint16_t>{2, 2}));
}

// A record of a newer version is not treated as damage: the file stays in place and the new entry
// is simply added behind it. The first record has category 6, so a rewrite of even the readable
// part would show up in the byte comparison. LogFileUpdate stays empty, which leaves the rewrite
// due.
TEST(InstLog, RewriteLeavesAFileItCannotReadWhole)
{
    SUnit unit(20, "LOGI");
    os::CreateDirectories(os::GetDataRoot() + "/Hardware");
    const std::string original = Record(2, "old", 6, kBase) + Record(3, "from a newer program", 2, kBase + 1);
    ASSERT_TRUE(test::WriteFileBytes(unit.path, original));
    unit.log->LogText(2, CTimeStamp(kBase + 2), CStr(u"new"), 0);
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(unit.path, bytes));
    EXPECT_EQ(bytes, original + Record(2, "new", 2, kBase + 2));
    EXPECT_TRUE(os::GetSettingsFile().GetString("Unit 20", "LogFileUpdate").empty()); // tried again next time
}

// A write cut short leaves a torn record; entries appended after it were
// unreadable for good. The window reads past the damage, and the next append
// keeps the damaged file aside byte for byte, goes on from every readable
// entry and tells the user where the copy is; a second append copies nothing.
TEST(InstLog, ADamagedLogIsKeptAsideAndEveryReadableEntryStays)
{
    // Twelve bytes end 3 bytes into the text, while the header announces 2 x 4 + 2 = 10. In the
    // middle of a file, a reader trusting that length would take the start of the next record for
    // text.
    const std::string torn = Record(2, "torn", 2, kBase + 2).substr(0, 12);
    struct SCase {
        const char* name;
        std::string bytes;
        std::vector<CStr> before; // read before the next append
        // The first number stops at the first damaged stretch and the second covers everything
        // found beyond it, so two stretches with an entry after each give "1 entries; 2 later".
        const char16_t* counts;   // entries before the damage and found after it
    } cases[] = {
        {"torn at the end",
         Record(2, "first", 0, kBase) + Record(2, "second", 1, kBase + 1) + torn,
         {CStr(u"first"), CStr(u"second")},
         u" 2 entries; 0 later"},
        {"torn in the middle",
         Record(2, "first", 0, kBase) + torn + Record(2, "second", 1, kBase + 3),
         {CStr(u"first"), CStr(u"second")},
         u" 1 entries; 1 later"},
        {"two damaged stretches",
         Record(2, "first", 0, kBase) + torn + Record(2, "second", 1, kBase + 3) + torn +
             Record(2, "third", 3, kBase + 3),
         {CStr(u"first"), CStr(u"second"), CStr(u"third")},
         u" 1 entries; 2 later"},
    };
    const std::string folder = os::GetDataRoot() + "/Hardware";
    os::CreateDirectories(folder);
    const auto damagedCopies = [&] {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the start of the name, so this is a prefix test;
        // the log file itself, LOGT.log, does not match.
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind("LOGT.damaged-", 0) == 0)
                found.push_back(e.path().string());
        return found;
    };
    const auto texts = [](const std::vector<SEntry>& entries) {
        std::vector<CStr> out;
        for (const SEntry& e : entries)
            out.push_back(e.text);
        return out;
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::CFakeMessagePresenter presenter;
        SUnit unit(27, "LOGT");
        // The cases share one serial and SUnit removes only the log file, so copies left by an
        // earlier case or an aborted run are cleared to keep the later count of one meaningful.
        for (const std::string& copy : damagedCopies())
            os::RemoveFile(copy);
        ASSERT_TRUE(test::WriteFileBytes(unit.path, c.bytes));
        EXPECT_EQ(texts(ReadAll(*unit.log, 0, false)), c.before);

        unit.log->LogText(3, CTimeStamp(kBase + 4), CStr(u"after the damage"), 0);
        // The second append finds a file that already reads whole. The single copy and single
        // notice expected below show that it did not start the repair again.
        unit.log->LogText(3, CTimeStamp(kBase + 5), CStr(u"and the next"), 0);

        std::vector<CStr> after = c.before;
        after.push_back(CStr(u"after the damage"));
        after.push_back(CStr(u"and the next"));
        EXPECT_EQ(texts(ReadAll(*unit.log, 0, false)), after);
        EXPECT_EQ(StoredCategories(unit.path).size(), after.size()); // the file itself reads whole
        const auto copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        std::string kept;
        ASSERT_TRUE(os::ReadWholeFile(copies[0], kept));
        EXPECT_EQ(kept, c.bytes);
        ASSERT_EQ(presenter.notices.size(), 1u);
        EXPECT_NE(presenter.notices[0].Str().find(CStr::FromUtf8(copies[0]).Str()), std::u16string::npos);
        EXPECT_NE(presenter.notices[0].Str().find(c.counts), std::u16string::npos);
        os::RemoveFile(copies[0]);
    }
}

TEST(InstLog, FiltersByCategory)
{
    auto expression = [](const char* pattern) {
        // Category 0 in the list does not narrow the result to 0 once an expression is set: the
        // patterns below accept category 1 with this same list.
        SFilter f;
        f.categories = {0};
        EXPECT_TRUE(SetExpression(f, pattern));
        return f;
    };
    SFilter bad;
    // A pattern that does not compile is reported by the return value and leaves the expression
    // switched off in the filter.
    EXPECT_FALSE(SetExpression(bad, "("));
    EXPECT_FALSE(bad.useExpression);
    SFilter none;
    SFilter noneWithExpression = expression("1");
    noneWithExpression.categories.clear();
    SFilter seven;
    seven.categories = {7};
    const SFilter anchored = expression("^1$");
    const SFilter digit = expression("1");
    const CTimeStamp stamp(kBase);
    // The expression is searched for in the category's decimal text and need not match all of it:
    // "1" accepts 1, 10 to 19 and 21, while "^1$" accepts 1 alone. An empty category list refuses
    // everything, even where the expression would match.
    for (int category = 0; category <= 25; ++category) {
        EXPECT_FALSE(Accepts(category, stamp, none));
        EXPECT_FALSE(Accepts(category, stamp, noneWithExpression));
        EXPECT_EQ(Accepts(category, stamp, seven), category == 2 || category > 4) << category;
        EXPECT_EQ(Accepts(category, stamp, anchored), category == 1) << category;
        EXPECT_EQ(Accepts(category, stamp, digit), std::to_string(category).find('1') != std::string::npos) << category;
    }
    // Both ends of the time window are inclusive, so with a span of 10 seconds the stamps at 0 and
    // 10 pass and those at -1 and 11 do not.
    SFilter window;
    window.categories = {0};
    window.start = CTimeStamp(kBase);
    window.end = CTimeStamp(kBase + 10);
    EXPECT_TRUE(Accepts(0, CTimeStamp(kBase), window));
    EXPECT_TRUE(Accepts(0, CTimeStamp(kBase + 10), window));
    EXPECT_FALSE(Accepts(0, CTimeStamp(kBase - 1), window));
    EXPECT_FALSE(Accepts(0, CTimeStamp(kBase + 11), window));
}

TEST(InstLog, MaxCountKeepsTheNewest)
{
    SUnit unit(15, "LOGE");
    for (int i = 1; i <= 5; ++i)
        unit.log->LogText(0, CTimeStamp(kBase + 60 * i), CStr::FromUtf8(std::to_string(i)), 0);
    auto texts = [](const std::vector<SEntry>& entries) {
        std::string s;
        for (const auto& e : entries)
            s += e.text.ToUtf8();
        return s;
    };
    // The limit picks the entries first and the direction only orders them: of 1 to 5 the newest
    // three remain, read as 543 or 345, never as 123.
    EXPECT_EQ(texts(ReadAll(*unit.log, 3, true)), "543");
    EXPECT_EQ(texts(ReadAll(*unit.log, 3, false)), "345");
    EXPECT_EQ(texts(ReadAll(*unit.log, 0, false)), "12345");

    SFilter filter;
    filter.categories = {0};
    auto it = unit.log->CreateIterator(1, filter);
    it->Next();
    ASSERT_TRUE(it->AtEnd());
    // Moving on from the end is allowed and leaves the iterator there; Current then gives a
    // default entry.
    it->Next();
    EXPECT_EQ(it->Current(), SEntry()); // the empty entry at the end
}

TEST(InstLog, EventsCarryTheirDescriptorsValues)
{
    SUnit unit(16, "LOGF"); // registers the built-in descriptors
    // The expansion tables are shared by the process, so they start empty here, receive only the
    // reading expansions and are emptied again once the events are logged.
    CFmtNum::ResetExpansionTables();
    RegisterReadingExpansions(); // message 227: "Point [2] skipped"
    auto desc = std::make_shared<SEventDesc>();
    desc->id = 227;
    desc->category = 3;
    desc->code = 7;
    desc->params = {SParamDesc{1, 42, nullptr}};
    RegisterEventDesc(desc);
    // The registry hands back the very object that was registered, found by its id or by category
    // and code.
    EXPECT_EQ(FindEventDescById(227), desc);
    EXPECT_EQ(FindCategoryEventDesc(3, 7), desc);
    EXPECT_NE(FindCategoryEventDesc(3, -1), desc); // the built-in code 1 comes first

    struct CCapture : CObserver {
        void OnEntry(const SEntry& entry, std::int32_t) override { entries.push_back(entry); }
        std::vector<SEntry> entries;
    } capture;
    // The log is given the address of a local observer, so it is removed again before the test
    // ends.
    unit.log->AddObserver(&capture);
    unit.log->LogEvent(desc, CTimeStamp(kBase), {CFmtNum::SExpandItem(1.5), CFmtNum::SExpandItem(2.5)}, 0);
    unit.log->LogEvent(EmptyEventDesc(), CTimeStamp(kBase), {}, 0); // logs nothing

    // The entry keeps the values its text's tags took, not those it was
    // given: one tag, two values and two parameters give one value.
    auto twoParams = std::make_shared<SEventDesc>(*desc);
    twoParams->id = 25; // "Holding for [SEC] s"
    twoParams->code = 8;
    twoParams->params = {SParamDesc{1, 42, nullptr}, SParamDesc{2, 43, nullptr}};
    RegisterEventDesc(twoParams);
    // The message has one tag, so 2.5 is taken and 9.0 is left over, even though a second
    // parameter is declared for it. The text shows 3, while the entry keeps the unrounded 2.5.
    unit.log->LogEvent(twoParams, CTimeStamp(kBase), {CFmtNum::SExpandItem(2.5), CFmtNum::SExpandItem(9.0)}, 0);
    unit.log->RemoveObserver(&capture);
    CFmtNum::ResetExpansionTables();

    ASSERT_EQ(capture.entries.size(), 2u);
    ASSERT_EQ(capture.entries[0].values.size(), 1u); // no parameter for the second value
    EXPECT_EQ(capture.entries[0].values[0].number, 42);
    EXPECT_EQ(capture.entries[0].values[0].value, 1.5);
    EXPECT_EQ(capture.entries[0].text, CStr::FromUtf8("Point 1.50 skipped"));
    EXPECT_EQ(capture.entries[1].text, CStr::FromUtf8("Holding for 3 s"));
    ASSERT_EQ(capture.entries[1].values.size(), 1u) << "only the value the tag took";
    EXPECT_EQ(capture.entries[1].values[0].number, 42);
    EXPECT_EQ(capture.entries[1].values[0].value, 2.5);
    EXPECT_EQ(StoredCategories(unit.path), (std::vector<std::uint16_t>{3, 3}));
}

// Being uncalibrated is not enough for an entry: the third case is uncalibrated as well, but its
// serial keeps it from being logged. Each case takes its own unit number, from 30 to 32, and so
// its own settings section.
TEST(InstLog, UncalibratedRealUnitIsWarnedAndLogged)
{
    const struct {
        const char* serial;
        bool calibrated;
        std::size_t entries;
    } cases[] = {{"LOGJ", false, 1}, {"LOGK", true, 0}, {"DEMLOG", false, 0}};
    int unitNumber = 30;
    for (const auto& c : cases) {
        SUnit unit(unitNumber++, c.serial);
        unit.config->WarnIfNotCalibrated(unit.log.get(), c.calibrated);
        const auto entries = ReadAll(*unit.log);
        ASSERT_EQ(entries.size(), c.entries) << c.serial;
        if (c.entries) {
            EXPECT_EQ(entries[0].GetCategory(), kCategoryCalibration);
        }
    }
}

TEST(InstLog, SecondConfigurationKeepsTheFirstDescriptors)
{
    SUnit first(17, "LOGG");
    const EventDescPtr before = FindEventDescById(2);
    SUnit second(18, "LOGH");
    // Compares pointers, not contents: building a second configuration must leave the registered
    // descriptor in place, so that pointers held since the first one still equal what a lookup
    // returns.
    EXPECT_EQ(FindEventDescById(2), before);
    std::vector<EventDescPtr> all;
    second.log->GetEventDescs(all);
    EXPECT_GE(all.size(), 6u);
}

TEST(InstLog, FailedAppendGoesToTheProgramLog)
{
    test::TempDir dir;
    ASSERT_TRUE(CLogger::Instance().OpenAt(dir.File("program.LOG"), dir.File("settings.INI")));
    SUnit unit(19, "LOGBAD");
    // A directory under the log's name makes opening it as a file fail, which forces the append to
    // fail without relying on permissions or a full disk.
    ASSERT_TRUE(os::CreateDirectories(unit.path)); // a folder where the log file should be
    unit.log->LogText(2, CTimeStamp(kBase), CStr(u"lost entry"), 0);
    // The logger is shut down before its file is read, so the entry is looked for in a finished
    // file.
    CLogger::Instance().Shutdown();
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(dir.File("program.LOG"), bytes));
    // The program log holds two-byte characters, so the character count is half the byte count.
    // The bytes are copied because a char buffer may not simply be read as char16_t.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    EXPECT_NE(text.find(u"lost entry"), std::u16string::npos);
    os::RemoveFile(unit.path);
}

// Under secure-account mode (switch 8) an entry logged with a parameter
// (a user's comment) is copied into the program log, which the audit trail
// reads; without the switch, or without the parameter, it stays in the unit's
// log alone.
TEST(InstLog, SecureModeCopiesEntriesWithAParameterIntoTheProgramLog)
{
    struct SCase {
        bool secure;
        std::int32_t param;
        bool copied;
    };
    // Each of the last two cases drops one of the two conditions, showing that the switch and the
    // parameter are both required for the copy.
    const SCase cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
    for (const SCase& c : cases) {
        test::TempDir dir;
        ASSERT_TRUE(CLogger::Instance().OpenAt(dir.File("program.LOG"), dir.File("settings.INI")));
        SUnit unit(20, "LOGSEC");
        if (c.secure)
            SetOptionKey(8);
        unit.log->LogText(2, CTimeStamp(kBase), CStr(u"checked the seals"), c.param);
        // Cleared in every case, whether set or not, because the switch belongs to the process and
        // would otherwise carry over into the next case and later tests.
        ClearOptionKey(8);
        CLogger::Instance().Shutdown();
        std::string bytes;
        os::ReadWholeFile(dir.File("program.LOG"), bytes);
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        // The expected line is built from message 3675 with the unit number, the serial and the
        // text, so the test follows the message's wording instead of repeating it.
        const std::string line = (CFormat(CStr(3675)) % 20 % "LOGSEC" % "checked the seals").StrUtf8();
        EXPECT_EQ(CStr(text).ToUtf8().find(line) != std::string::npos, c.copied)
            << c.secure << " " << c.param << ": " << CStr(text).ToUtf8();
        EXPECT_EQ(ReadAll(*unit.log).size(), 1u) << "the unit's own log has it in every case";
        os::RemoveFile(unit.path);
    }
}

} // namespace

namespace {

// A log window kind that only notes on which log and frame it was asked for.
struct CNotingFactory : CViewFactory {
    std::vector<std::pair<const CInstLogBase*, const CKVViewFrame*>> made;
    CKVFrameInterface* CreateView(const std::shared_ptr<CInstLogBase>& log, CKVViewFrame* frame) override
    {
        made.emplace_back(log.get(), frame);
        return nullptr;
    }
};

} // namespace

// The unit's log window and the analysis and service-test frames' log pages
// all ask the log for a window of a kind; the configuration's factory of
// that kind makes it on that log, a negative kind counts as 0, and a kind
// without a factory makes nothing.
TEST(InstLog, ALogWindowIsMadeByTheFactoryOfItsKind)
{
    SUnit unit(17, "LOGW");
    auto config = std::dynamic_pointer_cast<CInstLogConfig>(unit.log->GetConfig());
    ASSERT_TRUE(config);
    auto kind0 = std::make_shared<CNotingFactory>();
    auto kind2 = std::make_shared<CNotingFactory>();
    config->SetViewFactory(0, kind0);
    config->SetViewFactory(2, kind2);
    auto* frame = reinterpret_cast<CKVViewFrame*>(&unit); // never dereferenced
    unit.log->CreateLogWindow(frame, 0);
    // The call for -3 shows up as the second request in kind0, which is why two are expected
    // there.
    unit.log->CreateLogWindow(frame, -3);
    unit.log->CreateLogWindow(frame, 2);
    unit.log->CreateLogWindow(frame, 5); // none registered
    ASSERT_EQ(kind0->made.size(), 2u);
    EXPECT_EQ(kind0->made[0].first, unit.log.get());
    EXPECT_EQ(kind0->made[0].second, frame);
    EXPECT_EQ(kind2->made.size(), 1u);
}
