/*
 * Applies group, status and pattern rules to files, once while a dialog is listing and again when
 * a choice is confirmed. IncludeItem works on attributes its caller has already put into the item,
 * while the acceptance checks fetch them by path from GetSource. Both read the same mask and group
 * lists, and no verdict is stored, so a changed rule takes effect at the next call. Exclusion is
 * tested before anything that admits a group, so a group on both lists is refused.
 */
#include "forms/CFileSelectRules.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CUserMessage.h"

#include <charconv>
#include <string>

namespace {

// Looks the manager up on every call rather than keeping a pointer, so the shared instance may be
// created before the file subsystem exists.
class CManagerSource : public IFileAttributeSource {
public:
    bool IsKnownGroup(const CStr& group) const override
    {
        CFileManager* m = Manager();
        return m && m->IsKnownGroup(group);
    }
    std::vector<SFileGroupEntry> GetFileGroups() const override
    {
        CFileManager* m = Manager();
        return m ? m->GetFileGroups() : std::vector<SFileGroupEntry>{};
    }
    CStr GetCachedAttribute(const CFileSpec& path, std::uint16_t id) const override
    {
        CFileManager* m = Manager();
        return m ? m->GetCachedAttribute(path, id) : CStr();
    }

private:
    static CFileManager* Manager()
    {
        CFileSubsystem* fs = GetFileSubsystem();
        return fs ? fs->GetFileManager() : nullptr;
    }
};

bool SameGroup(const CStr& a, const CStr& b) { return a.CompareNoCase(b) == 0; }

} // namespace

IFileAttributeSource& FileManagerAttributeSource()
{
    static CManagerSource source;
    return source;
}

// The whole trimmed text must be one number: " 12 " gives 12, while "12a", "+4" and a value too
// large for 32 bits give nullopt.
std::optional<std::int32_t> ParseStatusText(const CStr& text)
{
    CStr t = text;
    t.Trim();
    std::string narrow = t.ToUtf8();
    if (narrow.empty())
        return std::nullopt;
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
    if (ec != std::errc() || p != narrow.data() + narrow.size())
        return std::nullopt;
    return v;
}

void CFileSelectRules::IncludeGroupName(const CStr& group) { m_inclusion.emplace_back(kAttrGroupName, group, 0); }
void CFileSelectRules::ExcludeGroupName(const CStr& group) { m_exclusion.emplace_back(kAttrGroupName, group, 0); }

// Copies the matching entries as they stand now; file groups that appear later are not excluded by
// this call.
void CFileSelectRules::ExcludeFileGroup(std::int32_t groupNumber)
{
    if (groupNumber == 0)
        return;
    for (const auto& e : GetSource().GetFileGroups())
        if (e.value == groupNumber)
            m_exclusion.push_back(e);
}

bool CFileSelectRules::IsExcluded(const CStr& group) const
{
    for (const auto& e : m_exclusion)
        if (SameGroup(e.text, group))
            return true;
    return false;
}

bool CFileSelectRules::IsIncluded(const CStr& group) const
{
    for (const auto& e : m_inclusion)
        if (SameGroup(e.text, group))
            return true;
    return false;
}

bool CFileSelectRules::IsFileGroup(const CStr& group) const
{
    for (const auto& e : GetSource().GetFileGroups())
        if (SameGroup(e.text, group))
            return true;
    return false;
}

bool CFileSelectRules::IncludeItem(const SListedItem& item) const
{
    if (item.isFolder)
        return true;
    // Tested before the pattern and status, so a shortcut is listed whatever filter or mask is
    // set.
    if (item.path.HasExtensionOf(u"*.LNK"))
        return true;
    if (!m_filters.Matches(item.path))
        return false;

    // An unread status has its low eight bits set, so a mask of 256 alone misses it but 0x101
    // matches.
    const std::int32_t raw = item.status.value_or(255);
    const std::uint32_t s = static_cast<std::uint32_t>(raw);
    const std::uint32_t t = static_cast<std::uint32_t>(TranslateStatus(raw));
    if (m_statusMask == 0) {
        if (t & 0x80u)
            return false;
    } else if (m_statusMask < 256) {
        // The exception sees the same form of status as the mask test: translated here, stored in
        // the branch for larger masks.
        if ((t & m_statusMask) == 0 && !TakesByException(item.path, t))
            return false;
    } else if ((s & m_statusMask) == 0 && !TakesByException(item.path, s)) {
        return false;
    }

    if (item.group.IsEmpty())
        return true;
    if (IsExcluded(item.group))
        return false;
    if (GetSource().IsKnownGroup(item.group) || IsFileGroup(item.group))
        return true;
    return IsIncluded(item.group);
}

bool CFileSelectRules::AcceptsGroupName(const CStr& group) const
{
    if (m_acceptAnyGroup != 0 || group.IsEmpty())
        return true;
    if (IsExcluded(group))
        return false;
    // Stricter than IncludeItem: a group that only IsKnownGroup recognises can be listed yet is
    // refused here.
    return IsFileGroup(group) || IsIncluded(group);
}

bool CFileSelectRules::AcceptsGroup(const CFileSpec& path) const
{
    if (m_acceptAnyGroup != 0)
        return true;
    return AcceptsGroupName(GetSource().GetCachedAttribute(path, kAttrGroupName));
}

bool CFileSelectRules::AcceptsStatusText(const CStr& statusText) const
{
    if (m_acceptAnyStatus || statusText.IsEmpty())
        return true;
    const std::optional<std::int32_t> v = ParseStatusText(statusText);
    // Text that is not a number counts as 0 and fails any nonzero mask, unlike empty text, which
    // passes. The cut keeps the low 16 bits: 65540 is tested as 4.
    const std::uint32_t status = static_cast<std::uint16_t>(v.value_or(0));
    return m_statusMask == 0 || (status & m_statusMask) != 0;
}

bool CFileSelectRules::AcceptsStatus(const CFileSpec& path) const
{
    if (m_acceptAnyStatus)
        return true;
    const CStr text = GetSource().GetCachedAttribute(path, kAttrStatus);
    if (AcceptsStatusText(text))
        return true;
    // Reached only after the mask has refused the status, so the exception's check is not run for
    // files that pass anyway.
    return TakesByException(path, static_cast<std::uint16_t>(ParseStatusText(text).value_or(0)));
}

bool CFileSelectRules::CheckAllowedPaths(const std::vector<CStr>& paths)
{
    for (const CStr& p : paths) {
        if (!IsInsideAllowedRoots(CFileSpec(p))) {
            CUserMessage::ShowErrorId(3690);
            return false;
        }
    }
    return true;
}
