#pragma once
// CReportListBase: the ordered list of report types a sample kind offers,
// one report type per report id in the order the report options list them.
// An application registers one per document type with the file subsystem
// (CFileSubsystem::RegisterReportList); report options copy it.
//
// The list holds pointers; whether it deletes them (when they are removed
// or when the list goes) is its owning flag. Positions and counts are
// 16-bit: a position at or past the count gives null.
//
// CReportTypeBase is the part of a report type the list relies on (its
// report id, a fresh object of its class for another options object, and
// its defaults through the data-record base); the report framework builds
// the report types over it.

#include <cstdint>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "foundation/NMetaTags.h"

class CReportTypeBase : public CDataContainer {
public:
    ~CReportTypeBase() override = default;
    virtual std::uint16_t GetReportId() const = 0;
    // A new report type of the same class living in the given parent (the
    // options object that will own it), with its own default options; not a
    // copy of these options. Null when the class makes none.
    virtual std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const = 0;

    // The report's name in lists and dialogs (a resource text); empty here.
    virtual CStr GetDisplayName() const { return CStr(); }
    // The dialog template of the report's options page; 0 for none.
    virtual std::uint16_t GetEditorTemplateId() const { return 0; }
    // The key under which the options editor keeps the report's page.
    virtual std::uint16_t GetResourceId() const { return GetEditorTemplateId(); }
    // Whether the report uses its own choice of points: the point tables of
    // a sample keep one exclusion bit per report type for which it is true.
    virtual bool IsDataReduction() const { return false; }
    // The program-wide option switch that makes the report available.
    virtual int GetAvailabilitySwitch() const { return 0; }
    bool IsAvailable() const;
    // Appends the report's options under the export's "reportOptions"
    // element; nothing here.
    virtual void WriteOptionsXml(pugi::xml_node root) const { (void)root; }
    // The subset type of the report type's own section, stored beside the
    // report options in the same data file; 0 when it keeps none.
    virtual std::uint16_t GetSectionType() const { return 0; }
};

// Described to the reflection layer (class text 3564) by its report types'
// own member entries, each label preceded by the entry's position.
class CReportListBase : public NMeta::IsDataContainer {
public:
    CReportListBase() = default;
    CReportListBase(const CReportListBase&) = delete;
    CReportListBase& operator=(const CReportListBase&) = delete;
    // When owning, every report type is deleted.
    virtual ~CReportListBase();

    // The report type at the position; null out of range.
    CReportTypeBase* GetAt(std::uint16_t position) const;
    // The first report type with the id; null when absent.
    CReportTypeBase* FindReport(std::uint16_t reportId) const;
    // The first report type with the id as the class it is made of (the
    // class's kReportId when no id is named); null when absent or of
    // another class (a stand-in).
    template <class TType>
    TType* FindReportAs(std::uint16_t reportId = TType::kReportId) const
    {
        return dynamic_cast<TType*>(FindReport(reportId));
    }
    // The position of the first report type with the id, -1 when absent
    // (callers test bit 15 of the 16-bit result).
    std::int16_t IndexOfReport(std::uint16_t reportId) const;
    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_items.size()); }
    // The ids of the data-reduction report types in list order, at most 31:
    // position n of this list is exclusion bit n of a sample's points.
    std::vector<std::uint16_t> GetDataReductionIds() const;

    // Appends the pointer; the list takes it over only while owning.
    bool Add(CReportTypeBase* reportType);
    void SetOwning(bool owning) { m_owning = owning; }
    bool IsOwning() const { return m_owning; }
    // Out of range: false. Else removes the pointer (deleting the report
    // type when owning); the later ones move down.
    bool RemoveAt(std::uint16_t position);
    // Empties the list, deleting the report types when owning.
    void RemoveAll();
    // Empties the list and becomes owning, then appends a clone of each
    // report type of the source made for the parent, in the source's order
    // (a report type that gives no clone is left out).
    void CopyFrom(const CReportListBase& source, CBaseDataContainer* parent);
    // A new, borrowing list with the same pointers in the same order.
    std::unique_ptr<CReportListBase> ShallowCopy() const;
    // Puts every report type's options back to their defaults, in list order.
    void SetAllDefaults();

    // The file subsystem's view: at exit it makes the list owning and clears it.
    virtual void SetOwnsItems(bool owns) { SetOwning(owns); }
    bool OwnsItems() const { return m_owning; }
    virtual void Clear() { RemoveAll(); }

private:
    std::vector<CReportTypeBase*> m_items;
    bool m_owning = false;
};
