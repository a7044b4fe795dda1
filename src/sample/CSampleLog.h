#pragma once
// CSampleLog: the sample log of every sample file (section 705): dated text
// entries, oldest first, telling what happened to the sample (lines written
// by running scripts and by the analysis, comments typed by the user).
//
// Record (version 3): a reserved 16-bit word (kept as read), the entry
// count (32-bit), then the entries. An entry is the 18-byte time stamp and
// the text as a tagged string record; an entry whose text is not tagged is
// the legacy form (16-bit length, then that many narrow characters).
// Older bodies: version 1 holds a 16-bit count; version 2 a 16-bit number
// of legacy sub-sections (subset types 1100, 1101, ...), each a 16-bit
// count and its entries. Every save writes version 3.
//
// Logs written by this program before the log had its own record (version
// 1 with a 32-bit count and each entry's time as 64-bit seconds since 1970)
// are recognised by their length and read whole.
//
// Several holders may share one sample file (an analysis writing points, an
// editor, a report window). A holder that saves while it shares the file
// for editing or for its own analysis (access 4, 7 and 9) first reads the
// entries other holders stored, then appends only the entries it added
// itself since its last load or save, so no holder's entries are lost.

#include "datafiles/CSampleLogBase.h"
#include "foundation/CTimeStamp.h"

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

namespace ui {
class IWindow;
}

class CSampleLogNotify {
public:
    virtual ~CSampleLogNotify() = default;
    // After each added entry.
    virtual void OnLogChanged() = 0;
};

struct SSampleLogEntry {
    CTimeStamp time;
    CStr text;
};

class CSampleLog : public CSampleLogBase {
public:
    static constexpr std::uint16_t kSubsetType = 705;
    static constexpr std::uint16_t kFirstLegacySubset = 1100;
    static constexpr int kCommentFormat = 2035;  // the text of a typed comment ("%s")
    static constexpr int kTitleText = 3313;
    static constexpr int kSecureTitleText = 3724;
    static constexpr std::size_t kReportRows = 2000; // the newest entries a report shows

    // A section of the sample; reads itself from the sample's file.
    explicit CSampleLog(CCoordSubset* sample);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return 3; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // The body, then (version 2) the legacy sub-sections in order.
    bool Load(CSubsetFile* file) override;
    // See the header comment for the shared-file rule. A holder in access
    // state 5 (an analysis) then tells the other holders of the file, and
    // those in state 4 or 7 take the stored entries up (their own unsaved
    // entries stay after them) and tell their observers.
    bool Save(CSubsetFile* file) override;
    void OnHubNotify(const SHubKey& key, const CBaseRequest& notification) override;

    // Appends the entry and tells the observers; an empty text adds nothing
    // and tells nobody.
    void AddEntry(const CTimeStamp& time, const CStr& text) override;
    // Asks the user for a comment (the installed prompt) and adds it, stamped
    // now, through format 2035. False when cancelled, empty or no prompt.
    bool AddEntryByDialog(ui::IWindow* parent) override;
    using CommentPrompt = std::function<bool(ui::IWindow* parent, CStr& text)>;
    static void SetCommentPrompt(CommentPrompt prompt);

    void AddObserver(CSampleLogNotify* observer);
    void RemoveObserver(CSampleLogNotify* observer);

    const std::vector<SSampleLogEntry>& GetEntries() const { return m_entries; }
    std::uint16_t GetReserved() const { return m_reserved; }
    // 3724 with the secure-account switch, else 3313.
    static int GetReportTitleId();
    // The rows of the log table (date, time, text): the 2000 newest entries,
    // oldest first; one empty row for an empty log.
    std::vector<std::array<CStr, 3>> GetReportRows() const;
    // The log table: title GetReportTitleId, columns date and time (100
    // units, centred) and entry (500, left), rows as GetReportRows.
    SReportTable GetReportTable() const override;

private:
    // The entries of a version-2 body's sub-sections, appended.
    bool ReadLegacyEntries(CSubsetFile* file);
    // The stored log of the file, then this holder's entries added since it
    // last read or wrote it; false (nothing changed) when none can be read.
    bool TakeStoredEntries(CSubsetFile& file);
    // The notice of a log written by an analysis.
    static constexpr std::int32_t kLogWrittenClass = 7;

    std::uint16_t m_reserved = 0;
    std::vector<SSampleLogEntry> m_entries;
    std::size_t m_savedCount = 0;       // entries loaded from or saved into the file
    std::uint16_t m_legacySubsets = 0;  // a version-2 body's sub-section count
    std::vector<CSampleLogNotify*> m_observers;
};

// Makes CSampleLog the sample log of every sample the program creates.
void InstallSampleLog();
