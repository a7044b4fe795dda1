#pragma once
// CReportListBase: the report-type list an application registers per
// document type with the file subsystem. The report framework derives its
// lists from it; the file subsystem only needs to hand ownership of the
// report types to the list and clear it at exit.

class CReportListBase {
public:
    virtual ~CReportListBase() = default;
    // Whether clearing the list deletes its report types.
    virtual void SetOwnsItems(bool owns) { m_ownsItems = owns; }
    bool OwnsItems() const { return m_ownsItems; }
    virtual void Clear() {}

private:
    bool m_ownsItems = false;
};
