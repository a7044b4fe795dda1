// The report list: positions, ids, ownership and the gas-adsorption list's order.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportListBase.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeRows.h"

namespace {


// Counts its live instances through an int the test owns, so a test can tell whether a list
// deleted a report type or merely dropped the pointer.
class CCountedType : public CStandInReportType {
public:
    // The counter is held by address, so it must outlive every instance and every clone.
    CCountedType(std::uint16_t id, int* alive, bool clones = true)
        : CStandInReportType(id), m_alive(alive), m_clones(clones)
    {
        ++*m_alive;
    }
    ~CCountedType() override { --*m_alive; }
    // A clone shares the counter and always gets clones = true, so copies can be copied again.
    // With m_clones false the result is null, the case in which CopyFrom skips an entry.
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer*) const override
    {
        return m_clones ? std::make_unique<CCountedType>(GetReportId(), m_alive) : nullptr;
    }
    void SetDefaults() override { ++defaults; }
    int defaults = 0;

private:
    int* m_alive;
    bool m_clones;
};

TEST(ReportListTest, FindsByPositionAndIdAndOwnsOnlyWhenAsked)
{
    // Declared outside the inner block so that both lists are destroyed, and their deletions
    // counted, before the final check for zero.
    int alive = 0;
    {
        CReportListBase list;
        list.SetOwning(true);
        list.Add(new CCountedType(103, &alive));
        list.Add(new CCountedType(105, &alive));
        list.Add(new CCountedType(103, &alive));
        EXPECT_EQ(list.GetCount(), 3);
        // Id 103 is in the list twice, at positions 0 and 2; the first match wins.
        EXPECT_EQ(list.IndexOfReport(103), 0);
        EXPECT_EQ(list.IndexOfReport(105), 1);
        EXPECT_EQ(list.IndexOfReport(999), -1);
        EXPECT_EQ(list.FindReport(999), nullptr);
        EXPECT_EQ(list.GetAt(65535), nullptr);
        // The cast turns -1, the result of a failed IndexOfReport, into 65535, so passing a miss
        // on as a position yields null.
        EXPECT_EQ(list.GetAt(static_cast<std::uint16_t>(-1)), nullptr);
        EXPECT_EQ(list.GetAt(3), nullptr);

        {
            // The shallow copy holds the same pointers without owning them. It goes out of scope
            // before the count is checked, so neither its RemoveAt nor its destruction may lower
            // alive from 3.
            auto shallow = list.ShallowCopy();
            EXPECT_EQ(shallow->GetAt(1), list.GetAt(1));
            EXPECT_FALSE(shallow->IsOwning());
            EXPECT_TRUE(shallow->RemoveAt(0)); // the pointer only
        }
        EXPECT_EQ(alive, 3);

        EXPECT_FALSE(list.RemoveAt(3));
        // An owning list deletes what it removes, and later entries move down: 103, 105, 103
        // becomes 105, 103.
        EXPECT_TRUE(list.RemoveAt(0));
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.GetAt(0)->GetReportId(), 105);

        list.SetAllDefaults();
        EXPECT_EQ(static_cast<CCountedType*>(list.GetAt(1))->defaults, 1);

        CReportListBase copy;
        copy.Add(new CCountedType(110, &alive, false)); // borrowed: never deleted by the copy
        // Both pointers are kept because CopyFrom replaces the contents of copy, after which the
        // test alone can free these two objects.
        CCountedType* borrowed = static_cast<CCountedType*>(copy.GetAt(0));
        copy.Add(new CCountedType(111, &alive, false));
        CReportTypeBase* second = copy.GetAt(1);
        // CopyFrom also switches copy from borrowing to owning, since its entries are now clones
        // that it must delete.
        copy.CopyFrom(list, nullptr);
        EXPECT_TRUE(copy.IsOwning());
        EXPECT_EQ(copy.GetCount(), 2);
        EXPECT_NE(copy.GetAt(0), list.GetAt(0));
        EXPECT_EQ(copy.GetAt(1)->GetReportId(), 103);
        delete borrowed;
        delete second;
        // Two originals plus two borrowed objects made 4, two clones raised it to 6, and the two
        // deletes bring it back to 4.
        EXPECT_EQ(alive, 4);

        // A type that gives no clone is left out.
        list.Add(new CCountedType(112, &alive, false));
        // This time copy owns its old entries, so they must be deleted when replaced; otherwise
        // alive would not reach 0 after the block.
        copy.CopyFrom(list, nullptr);
        EXPECT_EQ(copy.GetCount(), 2);
    }
    EXPECT_EQ(alive, 0);
}

// A report type that describes one option of its own to the reflection layer.
class CLevelType : public CStandInReportType {
public:
    CLevelType(std::uint16_t id, std::int16_t level) : CStandInReportType(id), level(level) {}
    std::int16_t level;
};

// Registration runs during static initialisation, before any test body; the bool exists only to
// give the call a place at namespace scope.
[[maybe_unused]] const bool s_levelRegistered = NMeta::RegisterType(
    typeid(CLevelType),
    NMeta::MakeStructDesc({}, {NMeta::MakeMemberEntry(&CLevelType::level, DescriberFromText(CStr(u" level")),
                                                      NMeta::MakeValueSerializerA())}));

TEST(ReportListTest, DescribesEachReportTypesOwnEntriesUnderItsPosition)
{
    CReportListBase list;
    list.SetOwning(true);
    list.Add(new CLevelType(103, 5));
    list.Add(new CStandInReportType(105)); // describes nothing of its own
    list.Add(new CLevelType(107, 7));
    const NMeta::STypeValue tree = NMeta::DescribeObject(list);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const NMeta::STypeValue& node : tree.values)
        entries.emplace_back(node.label.ToUtf8(), node.value.ToUtf8());
    // The prefix is the one-based position in the list, and the label brings its own leading
    // space. The entry at index 1 adds no node but still uses up number 2, so the next label is "3
    // level".
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"1 level", "5"}, {"3 level", "7"}}));
    EXPECT_TRUE(tree.groups.empty());
    EXPECT_EQ(NMeta::FindTypeEntry(typeid(CReportListBase)).label().ToUtf8(), CStr(3564).ToUtf8());
}

TEST(ReportListTest, GasAdsorptionListHoldsTheTypesInTheFixedOrder)
{
    CFileSubsystem files(u"5135"_s);
    RegisterGasAdsReportList(files);
    CReportListBase* list = files.FindReportList(kGasAdsDocumentType);
    // A fatal check, because the pointer is dereferenced right after it.
    ASSERT_NE(list, nullptr);
    // The order is not numeric: 105 comes after 114, and 101 is near the end. The 24 ids are those
    // from 100 to 125 without 115 and 123.
    const std::uint16_t expected[] = {100, 102, 103, 104, 113, 114, 105, 116, 117, 106, 107, 120,
                                      121, 108, 125, 118, 119, 109, 110, 124, 101, 112, 122, 111};
    // The count must hold before the loop, since GetAt returns null past the end and the loop
    // dereferences its result.
    ASSERT_EQ(list->GetCount(), 24);
    for (std::uint16_t i = 0; i < 24; ++i)
        EXPECT_EQ(list->GetAt(i)->GetReportId(), expected[i]) << i;
    EXPECT_EQ(list->FindReport(115), nullptr);
    EXPECT_EQ(list->FindReport(123), nullptr);

    CReportListBase copy;
    copy.CopyFrom(*list, nullptr);
    // Entries without a clone are left out of a copy, so a full count shows that each of the 24
    // types can clone itself.
    ASSERT_EQ(copy.GetCount(), 24);
    EXPECT_EQ(copy.GetAt(23)->GetReportId(), 111);
    EXPECT_NE(copy.GetAt(0), list->GetAt(0));
}

// The report list's stand-in for an id answers the stand-in page of the
// id's row, which differs from the options page where the row says so (the
// BJH and Dollimore-Heal ids have none, the user-defined report has one but
// no options page), its section and its data-reduction flag; an id without
// a row answers nothing.
TEST(ReportListTest, TheStandInAnswersItsRowsStandInPage)
{
    int differing = 0;
    for (const SReportTypeRow& row : kReportTypeRows) {
        // Adds the report id to any failure message from this pass of the loop.
        SCOPED_TRACE(row.reportId);
        const CStandInReportType standIn(row.reportId);
        EXPECT_EQ(standIn.GetEditorTemplateId(), row.standInTemplate);
        EXPECT_EQ(standIn.GetSubsetType(), row.sectionType);
        EXPECT_EQ(standIn.IsDataReduction(), row.dataReduction);
        differing += row.standInTemplate != row.editorTemplate ? 1 : 0;
    }
    EXPECT_GE(differing, 2) << "rows whose two pages differ tell the pages apart";
    // 115 has no row, so it covers the fallback of zeros and false.
    const CStandInReportType bjh(ReportID::kBJHAdsorption), udr(ReportID::kUserDefined), none(115);
    EXPECT_EQ(bjh.GetEditorTemplateId(), 0);
    EXPECT_EQ(udr.GetEditorTemplateId(), 5550);
    EXPECT_EQ(none.GetEditorTemplateId(), 0);
    EXPECT_EQ(none.GetSubsetType(), 0);
    EXPECT_FALSE(none.IsDataReduction());
}

} // namespace
