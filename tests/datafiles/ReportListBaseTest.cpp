// The ordered list of report types: lookup by position and id, and who
// deletes the report types (an owning list, never a borrowing one).

#include "datafiles/CReportListBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A report type that records its deletion and how often it was reset.
class CCountedType : public CReportTypeBase {
public:
    // Clones share the counter behind deleted, so deletions of originals and copies add up in one
    // number. It must outlive every object, which is why the tests declare it before their lists.
    CCountedType(std::uint16_t id, int* deleted, bool clones = true) : m_id(id), m_deleted(deleted), m_clones(clones) {}
    ~CCountedType() override { ++*m_deleted; }
    std::uint16_t GetReportId() const override { return m_id; }
    // Returns null when m_clones is false, which stands for a report type that cannot be copied. A
    // clone can itself be cloned, as it takes the default.
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* /*parent*/) const override
    {
        return m_clones ? std::make_unique<CCountedType>(m_id, m_deleted) : nullptr;
    }
    void SetDefaults() override { ++resets; }
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream& /*is*/) override { return true; }
    bool WriteBody(std::ostream& /*os*/) const override { return true; }

    int resets = 0;

private:
    std::uint16_t m_id;
    int* m_deleted;
    bool m_clones;
};

} // namespace

TEST(ReportListBase, LooksUpByPositionAndFirstMatchingId)
{
    int deleted = 0;
    CReportListBase list;
    // Without this the list would only borrow, and the objects made with new would leak.
    list.SetOwning(true);
    for (std::uint16_t id : {100, 104, 104, 110})
        list.Add(new CCountedType(id, &deleted));

    // Id 104 sits at positions 1 and 2, and the lower one is expected. An unknown id gives -1 and
    // a null pointer.
    const struct {
        std::uint16_t id;
        std::int16_t index;
    } ids[] = {{100, 0}, {104, 1}, {110, 3}, {999, -1}};
    for (const auto& c : ids) {
        EXPECT_EQ(list.IndexOfReport(c.id), c.index) << c.id;
        EXPECT_EQ(list.FindReport(c.id), c.index < 0 ? nullptr : list.GetAt(static_cast<std::uint16_t>(c.index)))
            << c.id;
    }
    // Four entries make 0 to 3 valid, so 4 is the first position past the end. A -1 from
    // IndexOfReport becomes 65535 here and also gives null.
    for (std::uint16_t position : {std::uint16_t{4}, std::uint16_t{65535}, static_cast<std::uint16_t>(-1)})
        EXPECT_EQ(list.GetAt(position), nullptr) << position;

    CReportListBase empty;
    EXPECT_EQ(empty.FindReport(100), nullptr);
    EXPECT_EQ(empty.IndexOfReport(100), -1);
}

TEST(ReportListBase, OnlyAnOwningListDeletesItsReportTypes)
{
    int deleted = 0;
    {
        auto owner = std::make_unique<CReportListBase>();
        owner->SetOwning(true);
        for (std::uint16_t id : {100, 101, 102})
            owner->Add(new CCountedType(id, &deleted));

        // A shallow copy borrows: dropping it, or removing from it, deletes
        // nothing.
        std::unique_ptr<CReportListBase> borrowed = owner->ShallowCopy();
        ASSERT_EQ(borrowed->GetCount(), 3);
        EXPECT_EQ(borrowed->GetAt(1), owner->GetAt(1));
        EXPECT_TRUE(borrowed->RemoveAt(0));
        // The borrowed list is down to two entries, so position 2 is past its end.
        EXPECT_FALSE(borrowed->RemoveAt(2));
        borrowed.reset();
        EXPECT_EQ(deleted, 0);

        // The owner deletes on removal and the later ones move down.
        EXPECT_TRUE(owner->RemoveAt(1));
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(owner->GetAt(1)->GetReportId(), 102);
        auto* first = static_cast<CCountedType*>(owner->GetAt(0));
        owner->SetAllDefaults();
        EXPECT_EQ(first->resets, 1);
    }
    // One deleted by RemoveAt and two by the owner's destructor.
    EXPECT_EQ(deleted, 3);
}

TEST(ReportListBase, CopyMakesFreshOwnedReportTypesAndSkipsThoseWithoutAClone)
{
    int deleted = 0;
    CReportListBase source;
    source.SetOwning(true);
    source.Add(new CCountedType(100, &deleted));
    source.Add(new CCountedType(101, &deleted, false));
    source.Add(new CCountedType(102, &deleted));

    CReportListBase copy;
    copy.CopyFrom(source, nullptr);
    // CopyFrom makes the list owning by itself; SetOwning was not called on it.
    EXPECT_TRUE(copy.IsOwning());
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));
    EXPECT_EQ(copy.GetAt(1)->GetReportId(), 102);
    copy.RemoveAll();
    // Only the two clones are deleted; the source still holds its three.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(source.GetCount(), 3);
}
