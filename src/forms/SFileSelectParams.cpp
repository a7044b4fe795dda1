/*
 * Turns a dialog type number into a full set of file dialog parameters. The constructor copies one
 * row of a constant table, loads its text numbers and spreads its flag bits over the boolean
 * members, then applies the secure-account rules on top. Those rules read a process-wide
 * restriction flag at construction, so the flag must be set before the parameters are built; a
 * later change does not reach existing objects.
 */
#include "forms/SFileSelectParams.h"

#include "foundation/COptionKeyNotify.h"

namespace {

// Built once; the empty-pattern rule is already applied to the literals.
const SFileSelectTypeRow kRows[] = {
    {1, 0, 0, 2421, u"*.RPT", u"*.*", fsMultiSelect},
    {2, 0, 0, 2422, u"*.RPT", u"*.*", fsAllowOverwrite},
    {3, 1195, 1613, 2421, u"*.RPT", u"*.SMP", fsName | fsComment | fsStatus | fsFolder | fsMultiSelect},
    {4, 1225, 2662, 2421, u"*.RPT", u"*.STB", fsName | fsComment | fsFolder | fsMultiSelect},
    {5, 1076, 1618, 2421, u"*.RPT", u"*.SMP",
     fsDestination | fsName | fsStatus | fsFolder | fsMultiSelect | fsMustExist},
    {6, 1077, 2663, kSharedOkLabelText, u"*.RPT", u"*.RPT",
     fsDestination | fsName | fsFolder | fsMultiSelect | fsMustExist},
    {7, 1076, 1603, kSharedOkLabelText, u"*.RPT", u"*.SMP",
     fsDestination | fsName | fsStatus | fsFolder | fsMultiSelect | fsMustExist},
    {8, 1077, 2663, kSharedOkLabelText, u"*.RPT", u"*.RPT",
     fsDestination | fsName | fsFolder | fsMultiSelect | fsMustExist},
    {9, 1083, 1602, 2427, u"*.RPT", u"*.SMP",
     fsDestination | fsName | fsStatus | fsFolder | fsChoice | fsMultiSelect | fsMustExist},
    {10, 1079, 1601, 2430, u"*.MGD", u"*.SMP", fsName | fsFolder | fsChoice | fsMultiSelect | fsMustExist},
    {11, 1090, 1603, kSharedOkLabelText, u"*.RPT", u"*.SMP", fsComment | fsStatus | fsFolder | fsMultiSelect},
    {12, 1090, 1603, kSharedOkLabelText, u"*.RPT", u"*.SMP", fsComment | fsStatus | fsFolder | fsMultiSelect},
    {13, 0, 3098, 1716, u"*.RPT", u"*.*", 0},
    {15, 1195, 2664, 2661, u"*.RPT", u"*.SMP", fsName | fsComment | fsStatus | fsFolder | fsAllowOverwrite},
    {16, 1225, 2665, 2661, u"*.RPT", u"*.STB", fsName | fsComment | fsFolder | fsAllowOverwrite},
};

bool g_restricted = false;

} // namespace

const SFileSelectTypeRow* GetFileSelectTypeTable(std::size_t& count)
{
    count = sizeof(kRows) / sizeof(kRows[0]);
    return kRows;
}

void SetRestrictedAccount(bool restricted) { g_restricted = restricted; }
bool IsRestrictedAccount() { return g_restricted; }

SFileSelectParams::SFileSelectParams(std::int32_t wanted)
{
    // Starting at the first row makes it the fallback: 14 matches no row, so the loop ends with
    // type 1 still chosen.
    const SFileSelectTypeRow* row = &kRows[0];
    for (const auto& r : kRows) {
        if (r.type == wanted) {
            row = &r;
            break;
        }
    }
    // The type comes from the row and not from the argument, so IsSaveType and its siblings agree
    // with the settings after a fallback.
    type = row->type;
    formTemplate = row->formTemplate;
    // Number 0 means no text and leaves the title empty, as for types 1 and 2.
    if (row->titleText != 0)
        title = CStr(row->titleText);
    if (row->okLabelText != 0)
        okLabel = CStr(row->okLabelText);
    extraPattern = CStr(row->extraPattern);
    filePattern = CStr(row->filePattern);
    destination = (row->flags & fsDestination) != 0;
    nameField = (row->flags & fsName) != 0;
    commentField = (row->flags & fsComment) != 0;
    statusField = (row->flags & fsStatus) != 0;
    folderField = (row->flags & fsFolder) != 0;
    choiceField = (row->flags & fsChoice) != 0;
    multiSelect = (row->flags & fsMultiSelect) != 0;
    mustExist = (row->flags & fsMustExist) != 0;
    allowOverwrite = (row->flags & fsAllowOverwrite) != 0;

    // This must follow the flag copies, because it overrides them. Type 16, for example, has
    // fsAllowOverwrite in the table but ends with allowOverwrite false here, and its mustExist
    // follows the account. Callers can still change both members afterwards.
    if (IsOptionKeySet(kSecureAccountSwitch)) {
        if (type == 4 || type == 16)
            mustExist = IsRestrictedAccount();
        if (type == 3 || type == 4 || type == 15 || type == 16)
            allowOverwrite = false;
    }
}
