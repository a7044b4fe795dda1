// The sample log: every stored form it reads, the entries it adds and
// tells about, the shared-file save that keeps other holders' entries, and
// the rows of its report table.

#include "SampleFixture.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/PlainReportTables.h"
#include "support/PayloadPart.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using SampleLogTest = test::SampleFixture;

// A stored section of a chosen version byte.
class CVersionedPart : public test::CPayloadPart {
public:
    CVersionedPart(std::uint16_t type, std::uint8_t version, std::string body)
        : CPayloadPart(nullptr, type, std::move(body)), m_version(version) {}
    std::uint8_t GetVersion() const override { return m_version; }

private:
    std::uint8_t m_version;
};

void WriteStamp(std::ostream& os, std::int64_t t)
{
    CTimeStamp(t).Write(os);
}

std::string Tagged(const char16_t* text)
{
    std::ostringstream os;
    CStr(text).Write(os);
    return os.str();
}

std::string Legacy(const std::string& text)
{
    std::ostringstream os;
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(text.size()));
    os << text;
    return os.str();
}

class CCountingObserver : public CSampleLogNotify {
public:
    void OnLogChanged() override { ++calls; }
    int calls = 0;
};

CSampleLog& Log(CGasAdsSample& sample)
{
    return dynamic_cast<CSampleLog&>(*sample.GetSampleLog());
}

std::vector<CStr> Texts(const CSampleLog& log)
{
    std::vector<CStr> texts;
    for (const SSampleLogEntry& e : log.GetEntries())
        texts.push_back(e.text);
    return texts;
}

TEST_F(SampleLogTest, EveryStoredFormReadsAndTheNextSaveWritesVersionThree)
{
    // version 1: reserved word, 16-bit count, entries (tagged and legacy text)
    std::ostringstream v1;
    bin::Write<std::uint16_t>(v1, 7);
    bin::Write<std::uint16_t>(v1, 2);
    WriteStamp(v1, 1700000000);
    v1 << Tagged(u"weighed");
    WriteStamp(v1, 1700000600);
    v1 << Legacy("degassed");
    // version 2: reserved word, 2 legacy sub-sections 1100 and 1101
    std::ostringstream v2;
    bin::Write<std::uint16_t>(v2, 0);
    bin::Write<std::uint16_t>(v2, 2);
    std::ostringstream sub0;
    bin::Write<std::uint16_t>(sub0, 1);
    WriteStamp(sub0, 1700000000);
    sub0 << Legacy("weighed");
    std::ostringstream sub1;
    bin::Write<std::uint16_t>(sub1, 1);
    WriteStamp(sub1, 1700000600);
    sub1 << Tagged(u"degassed");
    // the early form of this program (version 1, 32-bit count, 64-bit times)
    std::ostringstream early;
    bin::Write<std::uint32_t>(early, 2);
    bin::Write<std::int64_t>(early, 1700000000);
    early << Tagged(u"weighed");
    bin::Write<std::int64_t>(early, 1700000600);
    early << Tagged(u"degassed");

    struct SCase {
        const char* name;
        std::uint8_t version;
        std::string body;
        std::vector<std::pair<std::uint16_t, std::string>> subsections;
        std::uint16_t reserved;
    };
    const SCase cases[] = {
        {"v1.SMP", 1, v1.str(), {}, 7},
        {"v2.SMP", 2, v2.str(), {{1100, sub0.str()}, {1101, sub1.str()}}, 0},
        {"early.SMP", 1, early.str(), {}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NewSample(c.name)->SaveAs(CFileSpec()));
        {
            CSubsetFile file(nullptr, Path(c.name), SHubKey(), 0);
            CVersionedPart log(CSampleLog::kSubsetType, c.version, c.body);
            ASSERT_TRUE(file.WriteSubset(log));
            for (const auto& [type, body] : c.subsections) {
                CVersionedPart sub(type, 1, body);
                ASSERT_TRUE(file.WriteSubset(sub));
            }
            ASSERT_TRUE(file.Flush());
        }
        auto sample = NewSample(c.name);
        const std::vector<CStr> expected = {u"weighed"_s, u"degassed"_s};
        EXPECT_EQ(Texts(Log(*sample)), expected);
        ASSERT_EQ(Log(*sample).GetEntries().size(), 2u);
        EXPECT_EQ(Log(*sample).GetEntries()[1].time.GetTime64(), 1700000600);
        EXPECT_EQ(Log(*sample).GetReserved(), c.reserved);

        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        sample.reset();
        {
            CSubsetFile file(nullptr, Path(c.name), SHubKey(), 3);
            CVersionedPart stored(CSampleLog::kSubsetType, 3, {});
            ASSERT_TRUE(file.ReadSubsetDirect(stored));
            EXPECT_EQ(stored.GetVersionByte(), 3);
            EXPECT_FALSE(file.HasSubset(1100)) << "the legacy sub-sections went into the body";
        }
        auto back = NewSample(c.name, accessvalue::kRead);
        EXPECT_EQ(Texts(Log(*back)), expected);
        EXPECT_EQ(Log(*back).GetReserved(), c.reserved) << "the reserved word is kept";
    }
}

// The stored size is 7 plus, per entry, the 18-byte stamp and the text's
// record; a version-3 body cut inside its last entry keeps the entries
// before it.
TEST_F(SampleLogTest, SizeCountsEveryEntryAndACutBodyKeepsTheWholeEntries)
{
    CSampleLog log(nullptr);
    log.AddEntry(CTimeStamp(1700000000), u"Degassed"_s);
    log.AddEntry(CTimeStamp(1700000060), u"Tube cracked at the neck"_s);
    std::ostringstream os;
    ASSERT_TRUE(log.Write(os));
    const std::string stored = os.str();
    EXPECT_EQ(log.GetSize(), 7u + 2u * 18u + CStr(u"Degassed"_s).GetStreamSize() +
                                 CStr(u"Tube cracked at the neck"_s).GetStreamSize());
    EXPECT_EQ(stored.size(), log.GetSize());

    CSampleLog cut(nullptr);
    std::istringstream is(stored.substr(0, stored.size() - 4));
    cut.Read(is);
    ASSERT_EQ(cut.GetEntries().size(), 1u);
    EXPECT_EQ(cut.GetEntries()[0].text, u"Degassed"_s);
}

TEST_F(SampleLogTest, ALongLogCutShortKeepsEveryEntryBeforeTheCut)
{
    // A body that lost most of its end still promises the full count: the
    // entries it does hold must come back, not an empty log.
    CSampleLog log(nullptr);
    for (int i = 0; i < 40; ++i)
        log.AddEntry(CTimeStamp(1700000000 + i), CStr::FromUtf8("Step " + std::to_string(100 + i)));
    std::ostringstream os;
    ASSERT_TRUE(log.Write(os));
    const std::string stored = os.str();
    const std::size_t head = 7; // version byte, reserved word, 32-bit count
    const std::size_t entryBytes = 18 + CStr(u"Step 100"_s).GetStreamSize();
    ASSERT_EQ(stored.size(), head + 40 * entryBytes);
    for (const std::size_t whole : {1u, 3u, 25u}) {
        SCOPED_TRACE(whole);
        // Cut inside the text of the entry after the last whole one.
        std::istringstream is(stored.substr(0, head + whole * entryBytes + 20));
        CSampleLog cut(nullptr);
        cut.Read(is);
        ASSERT_EQ(cut.GetEntries().size(), whole);
        EXPECT_EQ(cut.GetEntries().back().text, CStr::FromUtf8("Step " + std::to_string(100 + whole - 1)));
        EXPECT_EQ(cut.GetEntries().back().time.GetTime64(), 1700000000 + std::int64_t(whole) - 1);
    }
}

TEST_F(SampleLogTest, EmptyTextAddsNothingOtherTextsTellEachObserverOnce)
{
    auto sample = NewSample("obs.SMP");
    CSampleLog& log = Log(*sample);
    CCountingObserver a;
    CCountingObserver b;
    log.AddObserver(&a);
    log.AddObserver(&a); // listed already
    log.AddObserver(&b);
    log.AddEntry(CTimeStamp(1700000000), CStr());
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_EQ(a.calls, 0);
    log.AddEntry(CTimeStamp(1700000000), u"weighed"_s);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    log.RemoveObserver(&a);
    log.AddEntry(CTimeStamp(1700000000), u"again"_s);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
}

TEST_F(SampleLogTest, CommentDialogAddsTheFormattedTextOnlyWhenSomethingWasTyped)
{
    auto sample = NewSample("dlg.SMP");
    CSampleLog& log = Log(*sample);
    EXPECT_FALSE(log.AddEntryByDialog(nullptr)) << "no prompt installed";
    struct SCase {
        bool confirmed;
        const char16_t* typed;
        bool added;
    };
    for (const SCase c : {SCase{false, u"ignored", false}, SCase{true, u"", false}, SCase{true, u"tube cracked", true}}) {
        CSampleLog::SetCommentPrompt([&](void*, CStr& text) {
            text = CStr(c.typed);
            return c.confirmed;
        });
        EXPECT_EQ(log.AddEntryByDialog(nullptr), c.added);
    }
    CSampleLog::SetCommentPrompt({});
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].text, u"Comment: tube cracked"_s);
    EXPECT_FALSE(log.GetEntries()[0].time.IsNull());
}

TEST_F(SampleLogTest, SavingASharedFileKeepsWhatAnotherHolderStored)
{
    auto sample = NewSample("shared.SMP");
    sample->AddLogEntry(CTimeStamp(1700000000), u"weighed"_s);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    ASSERT_EQ(sample->GetAccessState(), accessvalue::kEdit);

    // Another holder of the file (an analysis) stores its log with one more
    // entry, then this holder adds its own and saves.
    {
        std::ostringstream body;
        bin::Write<std::uint16_t>(body, 0);
        bin::Write<std::uint32_t>(body, 2);
        WriteStamp(body, 1700000000);
        CStr(u"weighed"_s).Write(body);
        WriteStamp(body, 1700000300);
        CStr(u"analysis started"_s).Write(body);
        CVersionedPart other(CSampleLog::kSubsetType, 3, body.str());
        ASSERT_TRUE(sample->GetSubsetFile()->WriteSubset(other));
    }
    sample->AddLogEntry(CTimeStamp(1700000400), u"comment"_s);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    const std::vector<CStr> expected = {u"weighed"_s, u"analysis started"_s, u"comment"_s};
    EXPECT_EQ(Texts(Log(*sample)), expected);
    // A second save adds nothing twice.
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    EXPECT_EQ(Texts(Log(*sample)), expected);
    sample.reset();
    EXPECT_EQ(Texts(Log(*NewSample("shared.SMP", accessvalue::kRead))), expected);
}

// An analysis (access 5) that saves its sample tells the other holders of
// the file: an editing holder (4) takes the stored entries up at once,
// keeping its own unsaved comment after them, and tells its observers; a
// plain reader keeps what it read. A comment the editing holder saved is
// kept by the analysis's next save.
TEST_F(SampleLogTest, AnAnalysisSavingItsLogReachesTheEditingHolder)
{
    {
        auto first = NewSample("live.SMP");
        first->AddLogEntry(CTimeStamp(1700000000), u"weighed"_s);
        ASSERT_TRUE(first->SaveAs(CFileSpec()));
    }
    auto analysis = NewSample("live.SMP", accessvalue::kAnalysis);
    ASSERT_EQ(analysis->GetAccessState(), accessvalue::kAnalysis);
    auto editing = NewSample("live.SMP", accessvalue::kEdit);
    ASSERT_EQ(editing->GetAccessState(), accessvalue::kEdit);
    auto reading = NewSample("live.SMP", accessvalue::kRead);
    struct CCounter : CSampleLogNotify {
        int told = 0;
        void OnLogChanged() override { ++told; }
    } counter;
    Log(*editing).AddObserver(&counter);
    editing->AddLogEntry(CTimeStamp(1700000100), u"comment"_s);
    ASSERT_EQ(counter.told, 1);

    analysis->AddLogEntry(CTimeStamp(1700000200), u"degas started"_s);
    ASSERT_TRUE(analysis->Save(analysis->GetSubsetFile()));
    EXPECT_EQ(Texts(Log(*editing)), (std::vector<CStr>{u"weighed"_s, u"degas started"_s, u"comment"_s}));
    EXPECT_EQ(counter.told, 2) << "the editing holder's views follow";
    EXPECT_EQ(Texts(Log(*reading)), (std::vector<CStr>{u"weighed"_s}));

    // The comment is still the editing holder's own: its save adds it once,
    // and the analysis's next save keeps it.
    ASSERT_TRUE(editing->Save(editing->GetSubsetFile()));
    analysis->AddLogEntry(CTimeStamp(1700000300), u"degas done"_s);
    ASSERT_TRUE(analysis->Save(analysis->GetSubsetFile()));
    const std::vector<CStr> all = {u"weighed"_s, u"degas started"_s, u"comment"_s, u"degas done"_s};
    EXPECT_EQ(Texts(Log(*editing)), all);
    Log(*editing).RemoveObserver(&counter);
    editing.reset();
    reading.reset();
    analysis.reset();
    EXPECT_EQ(Texts(Log(*NewSample("live.SMP", accessvalue::kRead))), all);
}

// A legacy sub-section that breaks off inside an entry: the entries read
// before it stay, the broken one stays as a blank line (no date, no text)
// where reading stopped, and the load fails. The report rows give the
// readable entries their local date and time.
TEST_F(SampleLogTest, ALegacySubSectionThatBreaksOffLeavesABlankLineAndFailsTheLoad)
{
    std::ostringstream v2;
    bin::Write<std::uint16_t>(v2, 0);
    bin::Write<std::uint16_t>(v2, 2);
    std::ostringstream sub0;
    bin::Write<std::uint16_t>(sub0, 1);
    WriteStamp(sub0, 1700000000);
    sub0 << Legacy("weighed");
    std::ostringstream sub1;
    bin::Write<std::uint16_t>(sub1, 2);
    WriteStamp(sub1, 1700000600);
    sub1 << Tagged(u"degassed");
    WriteStamp(sub1, 1700000900);
    sub1 << Legacy("analysed").substr(0, 5);
    ASSERT_TRUE(NewSample("broken.SMP")->SaveAs(CFileSpec()));
    {
        CSubsetFile file(nullptr, Path("broken.SMP"), SHubKey(), 0);
        CVersionedPart log(CSampleLog::kSubsetType, 2, v2.str());
        CVersionedPart first(1100, 1, sub0.str());
        CVersionedPart second(1101, 1, sub1.str());
        ASSERT_TRUE(file.WriteSubset(log) && file.WriteSubset(first) && file.WriteSubset(second));
        ASSERT_TRUE(file.Flush());
    }
    auto sample = NewSample("broken.SMP", accessvalue::kRead);
    CSampleLog& log = Log(*sample);
    EXPECT_FALSE(log.Load(sample->GetSubsetFile()));
    const std::vector<CStr> texts = {u"weighed"_s, u"degassed"_s, CStr()};
    EXPECT_EQ(Texts(log), texts);
    ASSERT_EQ(log.GetEntries().size(), 3u);
    EXPECT_TRUE(log.GetEntries()[2].time.IsNull()) << "the broken entry keeps a cleared stamp";
    const auto rows = log.GetReportRows();
    ASSERT_EQ(rows.size(), 3u);
    CTimeStamp weighed(1700000000);
    EXPECT_EQ(rows[0][0], weighed.GetLocaleDate());
    EXPECT_EQ(rows[0][1], weighed.GetLocaleTime());
    EXPECT_FALSE(rows[0][0].IsEmpty());
    EXPECT_EQ(rows[2], (std::array<CStr, 3>{})) << "the blank line shows no date";
    sample.reset();

    // Opened for editing and saved, the readable entries are stored and the
    // damaged sub-sections stay in the file.
    auto edited = NewSample("broken.SMP");
    EXPECT_EQ(Texts(Log(*edited)), texts);
    ASSERT_TRUE(edited->SaveAs(CFileSpec()));
    edited.reset();
    EXPECT_EQ(Texts(Log(*NewSample("broken.SMP", accessvalue::kRead))), texts);
    CSubsetFile file(nullptr, Path("broken.SMP"), SHubKey(), 3);
    EXPECT_TRUE(file.HasSubset(1101));
}

// With secure accounts on (switch 8) the log is titled as the audit trail
// and every line a sample writes also goes to the program log, named by
// its file; without them neither.
TEST_F(SampleLogTest, SecureAccountsTitleTheLogAndCopyEachLineToTheProgramLog)
{
    auto sample = NewSample("audit.SMP");
    for (const bool secure : {true, false}) {
        SCOPED_TRACE(secure ? "secure accounts" : "plain");
        if (secure)
            SetOptionKey(kSecureAccountSwitch);
        else
            ClearOptionKey(kSecureAccountSwitch);
        test::TakeMessages();
        sample->AddLogEntry(CTimeStamp(1700000000), u"weighed"_s);
        EXPECT_EQ(CSampleLog::GetReportTitleId(), secure ? 3724 : 3313);
        int copied = 0;
        for (const auto& m : test::TakeMessages())
            copied += m.text.ToUtf8().ends_with(": weighed") && m.text.Find(u"audit.SMP"_s) >= 0 ? 1 : 0;
        EXPECT_EQ(copied, secure ? 1 : 0);
    }
    EXPECT_EQ(Texts(Log(*sample)), (std::vector<CStr>{u"weighed"_s, u"weighed"_s}));
}

// A holder that only reads the file (a report window) cannot store a line
// added to its log: the save says so and the stored log stays as it was,
// rather than reporting a write that never happened.
TEST_F(SampleLogTest, AReadOnlyHolderCannotStoreItsLogAndSaysSo)
{
    auto editing = NewSample("readonly.SMP");
    editing->AddLogEntry(CTimeStamp(1700000000), u"weighed"_s);
    ASSERT_TRUE(editing->SaveAs(CFileSpec()));
    editing.reset();
    auto reading = NewSample("readonly.SMP", accessvalue::kRead);
    Log(*reading).AddEntry(CTimeStamp(1700000300), u"comment"_s);
    EXPECT_FALSE(Log(*reading).Save(reading->GetSubsetFile()));
    reading.reset();
    EXPECT_EQ(Texts(Log(*NewSample("readonly.SMP", accessvalue::kRead))), (std::vector<CStr>{u"weighed"_s}));
}

TEST_F(SampleLogTest, ReportRowsShowTheNewest2000EntriesOldestFirst)
{
    auto sample = NewSample("rows.SMP");
    CSampleLog& log = Log(*sample);
    const auto empty = log.GetReportRows();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0][2].IsEmpty());
    for (int i = 1; i <= 2001; ++i)
        log.AddEntry(CTimeStamp(1700000000 + i), CStr::FromUtf8(std::to_string(i)));
    const auto rows = log.GetReportRows();
    ASSERT_EQ(rows.size(), 2000u);
    EXPECT_EQ(rows.front()[2], u"2"_s);
    EXPECT_EQ(rows.back()[2], u"2001"_s);
    EXPECT_EQ(CSampleLog::GetReportTitleId(), IsOptionKeySet(kSecureAccountSwitch) ? 3724 : 3313);
}

TEST_F(SampleLogTest, ReportTableHoldsTheNewest2000EntriesInItsThreeColumns)
{
    auto sample = NewSample("table.SMP");
    CSampleLog& log = Log(*sample);
    for (int i = 1; i <= 2003; ++i)
        log.AddEntry(CTimeStamp(1700000000 + i), CStr::FromUtf8(std::to_string(i)));
    CReportModel model;
    CReportTypeData report;
    CReportDataItemBase* item = AddReportTablesToReport({log.GetReportTable()}, &report, model, nullptr);
    auto* table = dynamic_cast<CReportTableData*>(item);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), CStr(CSampleLog::GetReportTitleId()));
    ASSERT_EQ(table->GetColumnCount(), 3u);
    const std::int32_t widths[] = {100, 100, 500};
    const std::uint8_t alignments[] = {STableColumnInfo::kAlignDecimal, STableColumnInfo::kAlignDecimal,
                                       STableColumnInfo::kAlignLeft};
    for (std::size_t c = 0; c < 3; ++c) {
        STableColumnInfo* column = table->GetColumn(c);
        EXPECT_EQ(column->heading, CStr(static_cast<int>(2036 + c)));
        EXPECT_EQ(column->columnWidth, widths[c]) << c;
        EXPECT_EQ(column->GetAlignment(), alignments[c]) << c;
        EXPECT_EQ(column->bound->Texts().size(), 2000u) << c;
    }
    const std::vector<CStr>& texts = table->GetColumn(2)->bound->Texts();
    EXPECT_EQ(texts.front(), u"4"_s);
    EXPECT_EQ(texts.back(), u"2003"_s);

    // Without a report nothing is added and the previous item comes back.
    EXPECT_EQ(AddReportTablesToReport({log.GetReportTable()}, nullptr, model, item), item);
}

} // namespace
