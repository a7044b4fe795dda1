/*
 * Finds the path for a script test's next result file by probing the disk from the caller's
 * sequence number until a name is free. Nothing is created here, so the name stays free only until
 * somebody writes the file.
 */
#include "sample/ScriptTestFileName.h"

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"

namespace {

constexpr std::uint16_t kSequenceLimit = 60000;
constexpr int kScriptTestDirectoryKind = 4;
constexpr int kMessageExhausted = 2392;
constexpr int kMessageSeparator = 9652;

bool HasSeparator(const CStr& text)
{
    return text.FindChar(u'/') >= 0 || text.FindChar(u'\\') >= 0;
}

CFileSpec NameFor(const CStr& folder, const CStr& prefix, const CStr& instrument, std::uint16_t n)
{
    // The instrument text is cut to four characters and the number padded to five digits: "AB",
    // "1234567" and 7 give "AB123400007.SVT".
    CFormat name(u"%s%.04s%05d.SVT");
    name % prefix % instrument % n;
    CFileSpec path;
    path.SetFolder(folder);
    path.SetFileName(name.Str());
    return path;
}

} // namespace

CFileSpec MakeSvtFileName(const CStr& prefix, const CStr& instrument, std::uint16_t& sequence, const CStr& folder)
{
    for (const CStr& text : {prefix, instrument}) {
        if (HasSeparator(text)) {
            CFormat message{CStr(kMessageSeparator)};
            message % text;
            CUserMessage::ShowError(message.Str());
            return CFileSpec();
        }
    }
    CStr where = folder;
    if (where.IsEmpty()) {
        CFileSubsystem* subsystem = GetFileSubsystem();
        if (subsystem && subsystem->HasDirectoryKind(kScriptTestDirectoryKind))
            where = subsystem->GetSelectorInfo(kScriptTestDirectoryKind).GetFolder();
    }
    // The number stays on the returned name, so asking again before the file exists gives the same
    // name.
    for (; sequence < kSequenceLimit; ++sequence) {
        CFileSpec path = NameFor(where, prefix, instrument, sequence);
        if (!path.FileExists())
            return path;
    }
    // Every number is taken: the oldest result is kept, not replaced.
    sequence = 0;
    // Numbers below the caller's start were not probed; the restart at 0 lets the next call reach
    // them.
    CFormat message{CStr(kMessageExhausted)};
    message % NameFor(where, prefix, instrument, 0).GetFileName();
    CUserMessage::ShowError(message.Str());
    return CFileSpec();
}
