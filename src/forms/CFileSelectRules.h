#pragma once
// CFileSelectRules: which files a file dialog lists and which choice it
// accepts.
//
// Besides the pattern two attributes decide: the file's group name
// (attribute 0, the product family it belongs to) and its status (attribute
// 3, one bit per state of a sample file). The item filter decides what the
// dialog lists; the acceptance checks decide whether the chosen file may be
// taken; the allowed-root check keeps every returned path inside the data
// folders in secure-account mode.

#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileSpec.h"
#include "forms/CFileFilterList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Where the rules read group names and cached attributes; the default source
// is the file manager of the file subsystem.
class IFileAttributeSource {
public:
    virtual ~IFileAttributeSource() = default;
    virtual bool IsKnownGroup(const CStr& group) const = 0;
    virtual std::vector<SFileGroupEntry> GetFileGroups() const = 0;
    virtual CStr GetCachedAttribute(const CFileSpec& path, std::uint16_t id) const = 0;
};
// The file manager's answers (no known group and empty attributes when the
// program has no file subsystem).
IFileAttributeSource& FileManagerAttributeSource();

// What the dialog knows of one listed item. Group and status come from the
// attribute reader; a file whose attributes cannot be read has no status
// (read as 255) and an empty group.
struct SListedItem {
    bool isFolder = false;
    CFileSpec path;
    std::optional<std::int32_t> status;
    CStr group;
};

// Attribute ids used here.
constexpr std::uint16_t kAttrGroupName = 0;
constexpr std::uint16_t kAttrStatus = 3;

class CFileSelectRules {
public:
    CFileSelectRules() = default;

    CFileFilterList& GetFilters() { return m_filters; }
    const CFileFilterList& GetFilters() const { return m_filters; }
    std::vector<SFileGroupEntry>& GetInclusion() { return m_inclusion; }
    std::vector<SFileGroupEntry>& GetExclusion() { return m_exclusion; }
    const std::vector<SFileGroupEntry>& GetInclusion() const { return m_inclusion; }
    const std::vector<SFileGroupEntry>& GetExclusion() const { return m_exclusion; }

    void SetStatusMask(std::uint32_t mask) { m_statusMask = mask; }
    std::uint32_t GetStatusMask() const { return m_statusMask; }
    // A file of a status outside the mask but among statuses is listed and
    // taken all the same when the check says so of it (a sample measured
    // already whose run was cut short may be measured again).
    using FStatusException = std::function<bool(const CFileSpec& path)>;
    void SetStatusException(std::uint32_t statuses, FStatusException check)
    {
        m_exceptionStatuses = check ? statuses : 0;
        m_statusException = std::move(check);
    }
    bool IsExceptionStatus(std::uint32_t status) const { return (status & m_exceptionStatuses) != 0; }
    bool TakesByException(const CFileSpec& path, std::uint32_t status) const
    {
        return IsExceptionStatus(status) && m_statusException && m_statusException(path);
    }
    void SetAcceptAnyStatus(bool on) { m_acceptAnyStatus = on; }
    bool GetAcceptAnyStatus() const { return m_acceptAnyStatus; }
    void SetAcceptAnyGroup(std::int32_t value) { m_acceptAnyGroup = value; }
    void SetSource(IFileAttributeSource* source) { m_source = source; }
    IFileAttributeSource& GetSource() const { return m_source ? *m_source : FileManagerAttributeSource(); }

    // Entries {attribute 0, text, group 0} for the inclusion or exclusion list.
    void IncludeGroupName(const CStr& group);
    void ExcludeGroupName(const CStr& group);
    // Every file-group entry of the group number (not 0) joins the exclusion list.
    void ExcludeFileGroup(std::int32_t groupNumber);

    // The item filter: true shows the item. Folders and shortcuts are shown;
    // files of a type not offered are hidden; then the status against the
    // mask (mask 0 hides status bit 0x80, a mask below 256 tests the
    // translated status, a larger mask the stored one); an empty group is
    // shown; an excluded group is hidden; a known group or one of the file
    // groups is shown; anything else only when it is included.
    bool IncludeItem(const SListedItem& item) const;

    // The group check of a chosen file (its cached attribute 0).
    bool AcceptsGroup(const CFileSpec& path) const;
    bool AcceptsGroupName(const CStr& group) const;
    // The status check of a chosen file (its cached attribute 3, cut to 16
    // bits, not translated).
    bool AcceptsStatus(const CFileSpec& path) const;
    bool AcceptsStatusText(const CStr& statusText) const;

    // Every returned path must lie inside the allowed roots (secure-account
    // mode); shows message 3690 and returns false for the first that does not.
    static bool CheckAllowedPaths(const std::vector<CStr>& paths);

private:
    bool IsExcluded(const CStr& group) const;
    bool IsIncluded(const CStr& group) const;
    bool IsFileGroup(const CStr& group) const;

    CFileFilterList m_filters;
    std::vector<SFileGroupEntry> m_inclusion;
    std::vector<SFileGroupEntry> m_exclusion;
    std::uint32_t m_statusMask = 0;
    std::uint32_t m_exceptionStatuses = 0;
    FStatusException m_statusException;
    bool m_acceptAnyStatus = false;
    std::int32_t m_acceptAnyGroup = 0;
    IFileAttributeSource* m_source = nullptr;
};

// Decimal text to a number the way the status attribute is stored; nullopt
// when the text is not a number.
std::optional<std::int32_t> ParseStatusText(const CStr& text);
