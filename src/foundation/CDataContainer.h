#pragma once
// CDataContainer: the versioned data record, base of every section of a data
// file and of every record that lives in a document.
//
// Stored form: one version byte (the writing class's GetVersion), then the
// body written by WriteBody. Reading refuses a stored version of 0 and a
// version newer than GetVersion unless CanReadVersion accepts it; any refusal
// or failed body puts the record back to its defaults. The byte last read or
// written stays in the record, so a body reader that understands older
// layouts branches on GetVersionByte().
//
// The container also keeps a stack of in-memory snapshots (complete stored
// records) through which editors undo changes. A snapshot holds exactly the
// bytes Write produced, whatever GetSize claims, so a class whose GetSize is
// off still restores what it wrote.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

#include "foundation/CBaseDataContainer.h"

// Report-layer types the report hooks pass along: the report model's are
// defined by the report framework, the export options and the destination
// by the data-file layer.
class CReportTypeData;
class CReportModel;
class CExportOptions;
class CReportDataItemBase;
class CReportDest;

class CDataContainer : public CBaseDataContainer {
public:
    CDataContainer() = default;
    // A copy takes the version byte only; its snapshot stack starts empty.
    CDataContainer(const CDataContainer& other);
    // Drops every snapshot of this container (newest first), then takes the
    // version byte. Derived classes copy their own members.
    CDataContainer& operator=(const CDataContainer& other);
    CDataContainer& Assign(const CDataContainer& other) { return *this = other; }
    ~CDataContainer() override;

    bool Read(std::istream& is) override;
    // Sets the version byte to GetVersion, writes it, then the body.
    bool Write(std::ostream& os) const override;
    // Default body: the fixed block of GetFixedData, GetSize() - 1 bytes of it.
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // The version this class writes and fully understands.
    virtual std::uint8_t GetVersion() const { return 1; }
    // Whether a stored version newer than GetVersion can still be read.
    virtual bool CanReadVersion(std::uint8_t version) const;

    // Undo snapshots. Push stores the current record; Restore reads the
    // newest snapshot back (it stays on the stack) and gives the read's
    // result, false also when there is none (the record is then unchanged).
    virtual bool PushSnapshot();
    virtual bool RestoreSnapshot();
    virtual bool HasSnapshot() const { return !m_snapshots.empty(); }
    virtual void ClearSnapshots();
    virtual void PopSnapshot();

    // Whether the user may edit the record (file-backed parts answer from
    // their file's access value).
    virtual bool IsEditable() const { return true; }
    bool CanOpenContainer() const { return IsEditable(); }

    // Report hooks. A record with settings worth reporting adds them as
    // label/value tables below lastTable and gives back the new last table;
    // the defaults add nothing and give lastTable back.
    virtual CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                 const CExportOptions* exportOptions,
                                                 CReportDataItemBase* lastTable);
    CReportDataItemBase* AddReportLines(CReportTypeData* report, CReportModel* context,
                                        const CExportOptions* exportOptions, CReportDataItemBase* lastTable)
    {
        return AddOptionsTable(report, context, exportOptions, lastTable);
    }
    // Produces and shows the record's report (sample documents); default: nothing.
    virtual void ShowReport(const CReportDest* settings);

    // The version byte last read or written; 0 after construction.
    std::uint8_t GetVersionByte() const { return m_version; }
    // Number of snapshots on the stack.
    std::size_t GetSnapshotCount() const { return m_snapshots.size(); }
    // Whether the last Read refused a body that a newer program wrote: a
    // record that keeps a version of its own inside the body says so, since
    // its version byte alone does not tell a newer record from a damaged one.
    bool LastReadFoundNewerBody() const { return m_newerBody; }

protected:
    void SetVersionByte(std::uint8_t version) { m_version = version; }
    // Called by a body reader that refuses its body's own newer version.
    void NoteNewerBody() { m_newerBody = true; }
    // The fixed block behind the default body; empty unless a class that
    // relies on the default body names its plain data here.
    virtual std::span<std::byte> GetFixedData() { return {}; }
    virtual std::span<const std::byte> GetFixedData() const { return {}; }

private:
    std::deque<std::vector<char>> m_snapshots; // newest at the back
    mutable std::uint8_t m_version = 0;
    bool m_newerBody = false;
};
