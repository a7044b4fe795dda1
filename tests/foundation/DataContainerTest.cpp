// Versioned records, failed reads and undo snapshots of the data-container bases.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

namespace {

// Takes ints so that a byte such as 0xE0 can be listed without a cast; each is narrowed to one
// char. Bytes are appended one by one, so zeros are kept and count towards the size.
std::string ContainerBytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// A record with a 32-bit number and a text; its version and the newer
// versions it accepts are chosen by the test. Defaults: 7 and "def".
class CTestRecord : public CDataContainer {
public:
    // A virtual call inside a constructor reaches this class's own SetDefaults, also while a
    // CMiscountedRecord is being built. It replaces the initial number 0 with 7.
    CTestRecord() { SetDefaults(); }
    void SetDefaults() override
    {
        number = 7;
        text = u"def"_s;
    }
    // Counts the version byte, the four bytes of the number and the text. With the seven-byte
    // empty text of Body42 that is 1 + 4 + 7 = 12.
    std::uint32_t GetSize() const override { return 1 + 4 + text.GetStreamSize(); }
    bool ReadBody(std::istream& is) override
    {
        // The stored version is already in place when the body is read, so a body could branch on
        // it. VersionRules compares this copy with the record's first byte.
        bodyVersionSeen = GetVersionByte();
        number = bin::Read<std::int32_t>(is);
        text.Read(is);
        // The stream converts to false only after a failed read, so a body that ends exactly at
        // the last byte still counts as read.
        return static_cast<bool>(is);
    }
    bool WriteBody(std::ostream& os) const override
    {
        // ReadBody takes the fields in this same order; a change here needs the matching change
        // there and in GetSize().
        bin::Write(os, number);
        text.Write(os);
        return os.good();
    }
    // The version the class writes. GetVersionByte() is separate: it reports the version of the
    // last record read or written.
    std::uint8_t GetVersion() const override { return version; }
    bool CanReadVersion(std::uint8_t v) const override { return accepted.count(v) != 0; }

    std::int32_t number = 0;
    CStr text;
    std::uint8_t version = 1;
    std::set<std::uint8_t> accepted;
    int bodyVersionSeen = -1;
};

// A failed write is reported without ending the test, and whatever reached the stream is returned.
// Write accepts a const record, yet GetVersionByte() gives the class version afterwards.
std::string ContainerWritten(const CDataContainer& record)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_TRUE(record.Write(os));
    return os.str();
}

bool ReadFrom(CDataContainer& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is);
}

// A record body of the test record: number 42, empty tagged text.
std::string Body42()
{
    // The number is stored least significant byte first, so 42 is followed by three zeros. The
    // whole body has 4 + 7 = 11 bytes.
    return ContainerBytes({42, 0, 0, 0}) + ContainerBytes({0xE0, 1, 0, 0, 0, 0, 0});
}

TEST(DataContainer, WritesVersionByteThenBody)
{
    CTestRecord record;
    record.number = 42;
    record.text = CStr();
    record.version = 3;
    EXPECT_EQ(ContainerWritten(record), ContainerBytes({3}) + Body42());
    EXPECT_EQ(record.GetVersionByte(), 3);
    EXPECT_EQ(record.GetSize(), ContainerWritten(record).size());
}

TEST(DataContainer, VersionRules)
{
    struct Case {
        const char* name;
        std::uint8_t classVersion;
        std::set<std::uint8_t> accepted;
        std::string record;
        bool ok;
    };
    // Older versions pass without being listed, as 2 does for class version 3. A newer one must be
    // listed exactly: accepting 2 does not admit 3. Version 0 is refused even when listed. The
    // last row holds a valid version but only two of the number's four bytes.
    const Case cases[] = {
        {"same version", 1, {}, ContainerBytes({1}) + Body42(), true},
        {"older version", 3, {}, ContainerBytes({2}) + Body42(), true},
        {"stored version 0", 1, {0}, ContainerBytes({0}) + Body42(), false},
        {"newer version refused", 1, {}, ContainerBytes({2}) + Body42(), false},
        {"newer version accepted", 1, {2}, ContainerBytes({2}) + Body42(), true},
        {"other newer version refused", 1, {2}, ContainerBytes({3}) + Body42(), false},
        {"empty stream", 1, {}, std::string(), false},
        {"body cut short", 1, {}, ContainerBytes({1, 42, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestRecord record;
        record.version = c.classVersion;
        record.accepted = c.accepted;
        // Neither value is a default, so a failed read that left the record untouched would be
        // told apart from one that reset it to 7 and "def".
        record.number = 99;
        record.text = u"changed"_s;
        EXPECT_EQ(ReadFrom(record, c.record), c.ok);
        if (c.ok) {
            EXPECT_EQ(record.number, 42);
            EXPECT_TRUE(record.text.IsEmpty());
            EXPECT_EQ(record.bodyVersionSeen, static_cast<unsigned char>(c.record[0]));
        } else {
            // Every failure, whatever its cause, leaves the defaults.
            EXPECT_EQ(record.number, 7);
            EXPECT_EQ(record.text, u"def"_s);
        }
    }
}

TEST(DataContainer, WriteAfterReadingOlderVersionWritesOwnVersion)
{
    CTestRecord record;
    record.version = 4;
    ASSERT_TRUE(ReadFrom(record, ContainerBytes({2}) + Body42()));
    // Reading keeps the stored 2 although the class is at 4. Only the write below moves the byte
    // to 4, so the order of these checks matters.
    EXPECT_EQ(record.GetVersionByte(), 2);
    EXPECT_EQ(static_cast<unsigned char>(ContainerWritten(record)[0]), 4);
    EXPECT_EQ(record.GetVersionByte(), 4);
}

TEST(DataContainer, PushChangeRestore)
{
    CTestRecord record;
    record.number = 1;
    record.text = u"first"_s;
    EXPECT_FALSE(record.HasSnapshot());
    ASSERT_TRUE(record.PushSnapshot());
    EXPECT_TRUE(record.HasSnapshot());

    record.number = 2;
    record.text = u"second"_s;
    EXPECT_TRUE(record.RestoreSnapshot());
    EXPECT_EQ(record.number, 1);
    EXPECT_EQ(record.text, u"first"_s);

    // The snapshot stays: a second restore after another change gives the same state.
    record.number = 3;
    EXPECT_TRUE(record.RestoreSnapshot());
    EXPECT_EQ(record.number, 1);
    EXPECT_TRUE(record.HasSnapshot());

    record.PopSnapshot();
    EXPECT_FALSE(record.HasSnapshot());
    record.PopSnapshot(); // nothing to pop: no effect
    EXPECT_FALSE(record.HasSnapshot());
}

TEST(DataContainer, SnapshotStackRestoresNewestFirst)
{
    CTestRecord record;
    // Leaves three snapshots holding 1, 2 and 3, with 3 on top.
    for (int i = 1; i <= 3; ++i) {
        record.number = i;
        record.PushSnapshot();
    }
    record.number = 0;
    for (int expected = 3; expected >= 1; --expected) {
        EXPECT_TRUE(record.RestoreSnapshot());
        EXPECT_EQ(record.number, expected);
        // Restoring leaves the snapshot on the stack, so without this pop each round would restore
        // 3 again.
        record.PopSnapshot();
    }
    EXPECT_FALSE(record.HasSnapshot());

    record.PushSnapshot();
    record.PushSnapshot();
    record.ClearSnapshots();
    EXPECT_FALSE(record.HasSnapshot());
}

TEST(DataContainer, RestoreOnEmptyStackChangesNothing)
{
    CTestRecord record;
    // Values other than the defaults, so that a restore falling back to SetDefaults would be
    // noticed.
    record.number = 5;
    record.text = u"kept"_s;
    EXPECT_FALSE(record.RestoreSnapshot());
    EXPECT_EQ(record.number, 5);
    EXPECT_EQ(record.text, u"kept"_s);
}

// A record whose GetSize disagrees with what it writes.
class CMiscountedRecord : public CTestRecord {
public:
    // Added as signed ints because delta may be negative; the sum must stay above zero before it
    // is converted back.
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(static_cast<int>(CTestRecord::GetSize()) + delta); }
    int delta = 0;
};

TEST(DataContainer, SnapshotKeepsExactlyTheWrittenBytes)
{
    // Sizes reported too small and too large. A snapshot cut to the reported size would lose the
    // end of the text.
    for (int delta : {-6, -1, 1, 20}) {
        SCOPED_TRACE(delta);
        CMiscountedRecord record;
        record.delta = delta;
        record.number = 11;
        record.text = u"a longer text than the default"_s;
        ASSERT_TRUE(record.PushSnapshot());
        record.number = 12;
        record.text = u"x"_s;
        EXPECT_TRUE(record.RestoreSnapshot());
        EXPECT_EQ(record.number, 11);
        EXPECT_EQ(record.text, u"a longer text than the default"_s);
    }
}

TEST(DataContainer, CopyAndAssignmentTakeVersionButNoSnapshots)
{
    CTestRecord source;
    source.version = 5;
    // Called for its effect on the version byte; the returned bytes are not needed.
    ContainerWritten(source); // version byte becomes 5
    source.PushSnapshot();

    CTestRecord copy(source);
    EXPECT_FALSE(copy.HasSnapshot());
    // The copy has neither read nor written anything itself, so the 5 can only come from the
    // source.
    EXPECT_EQ(copy.GetVersionByte(), 5);
    EXPECT_TRUE(source.HasSnapshot());

    CTestRecord target;
    target.PushSnapshot();
    target.PushSnapshot();
    target = source;
    EXPECT_FALSE(target.HasSnapshot());
    EXPECT_EQ(target.GetVersionByte(), 5);

    target.PushSnapshot();
    // A new record has read and written nothing, so its version byte is 0. Assign takes that over
    // in place of 5 and drops the snapshot just pushed.
    target.Assign(CTestRecord());
    EXPECT_FALSE(target.HasSnapshot());
    EXPECT_EQ(target.GetVersionByte(), 0);
}

// A record without a version byte: a failed read gives the defaults.
class CPlainRecord : public CBaseDataContainer {
public:
    // Differs from the initial 0, so a reset after a failed read is visible.
    void SetDefaults() override { value = -1; }
    std::uint32_t GetSize() const override { return 4; }
    bool ReadBody(std::istream& is) override
    {
        value = bin::Read<std::int32_t>(is);
        return static_cast<bool>(is);
    }
    bool WriteBody(std::ostream& os) const override { return bin::Write(os, value).good(); }
    std::int32_t value = 0;
};

TEST(BaseDataContainer, RecordIsTheBodyAloneAndFailedReadResets)
{
    CPlainRecord record;
    // Four different bytes make the stored order visible: 04 03 02 01, with no version byte in
    // front.
    record.value = 0x01020304;
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(record.Write(os));
    EXPECT_EQ(os.str(), ContainerBytes({4, 3, 2, 1}));

    std::istringstream cut(ContainerBytes({4, 3}), std::ios::binary);
    EXPECT_FALSE(record.Read(cut));
    EXPECT_EQ(record.value, -1);
}

// The default body: the fixed block a class names, GetSize() - 1 bytes of it.
class CFixedRecord : public CDataContainer {
public:
    void SetDefaults() override { block = {}; }
    std::uint32_t GetSize() const override { return size; }
    std::array<std::byte, 4> block{};
    // One version byte plus the four bytes of the block. The default body covers size - 1 bytes,
    // so a larger block needs a larger size here.
    std::uint32_t size = 5;

protected:
    // The mutable span is the target of the default read; the const overload below is the source
    // of the default write.
    std::span<std::byte> GetFixedData() override { return block; }
    std::span<const std::byte> GetFixedData() const override { return block; }
};

// Claims eight body bytes but names no block and no body of its own, so both writing and reading
// must fail.
class CNoFixedDataRecord : public CDataContainer {
public:
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 9; }
};

TEST(DataContainer, DefaultBodyCoversOnlyTheNamedFixedBlock)
{
    CFixedRecord record;
    std::memcpy(record.block.data(), "abcd", 4);
    // The literal is split because a, b, c and d are hex digits and would otherwise be taken into
    // the \x01 escape.
    EXPECT_EQ(ContainerWritten(record), std::string("\x01" "abcd"));

    CFixedRecord read;
    EXPECT_TRUE(ReadFrom(read, std::string("\x01" "wxyz")));
    EXPECT_EQ(std::memcmp(read.block.data(), "wxyz", 4), 0);

    // A size beyond the named block is refused rather than read past it.
    read.size = 64;
    // The stream holds all 64 bytes and starts with version 1, so the refusal comes from the 63
    // body bytes not fitting the four-byte block, not from missing data.
    EXPECT_FALSE(ReadFrom(read, std::string(64, '\x01')));

    CNoFixedDataRecord none;
    std::ostringstream os(std::ios::binary);
    EXPECT_FALSE(none.Write(os));
    EXPECT_FALSE(ReadFrom(none, std::string(9, '\x01')));
}

} // namespace
