/*
 * Builds the form groups that let a user fill a section from a script file picked in a combo. The
 * two AttachSimpleFields overloads supply the control number, description and file pattern, and
 * AttachScriptFileCombo wires the selection to LoadScriptSectionFrom. That function loads the
 * section, then refreshes the form.
 */
#include "scripttest_ui/ScrFileCombo.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/DataFileMessages.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVBaseView.h"
#include "foundation/CFormat.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/CScrReportOpt.h"
#include "scripttest_ui/ScrFormFields.h"

#include <cerrno>

namespace {

constexpr std::int32_t kScriptFolderKind = 3;
constexpr std::uint16_t kComboLockMask = 3;

} // namespace

bool LoadScriptSectionFrom(CKVBaseView& view, CCoordSubset& section, const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    if (!section.LoadFrom(path, accessvalue::kRead)) {
        // The section may have no error number for a failed load; EIO then stands in, so a failure
        // is still reported.
        const int error = section.GetFileError();
        ReportErrnoPath(error != 0 ? error : EIO, path);
        return false;
    }
    view.UpdateAllFields();
    // The new data is only in memory so far, so the form has to count as changed.
    view.SetModified(true);
    return true;
}

CSubEditor* AttachScriptFileCombo(CKVBaseView& view, CCoordSubset& section, unsigned controlId, CStr* description,
                                  const CStr& pattern)
{
    auto* group = new CSubEditor(&view);
    // Stays null without a file subsystem or this directory kind; the combo is made all the same.
    CFileSelectorInfo* settings = nullptr;
    if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->HasDirectoryKind(kScriptFolderKind))
        settings = &fs->GetSelectorInfo(kScriptFolderKind);
    // The section's own description stays the first entry (1).
    auto* combo =
        new CFileSelectComboField(controlId, settings, description, pattern, 1, section.GetFileGroupName());
    group->AddField(combo);
    view.AddLockableField(combo, kComboLockMask);
    // The handler keeps references to the view and the section, so both must live as long as the
    // combo can send events.
    combo->AddCallback(evSelChanged, &view, [&view, &section, combo](zEvent*) {
        CFileSpec path;
        // No file or an empty path loads nothing, and the load's result can be dropped because it
        // reports its own failures.
        if (combo->GetSelectedFile(path) && !path.IsEmpty())
            LoadScriptSectionFrom(view, section, path);
        return 0;
    });
    return group;
}

CSubEditor* AttachSimpleFields(CKVBaseView& view, CScrAnalysisCond& conditions)
{
    return AttachScriptFileCombo(view, conditions, 1501, &conditions.Description(),
                                 GetScriptFlavour(conditions.GetFlavour()).AnalysisScriptPattern());
}

CSubEditor* AttachSimpleFields(CKVBaseView& view, CScrReportOpt& reports)
{
    CSubEditor* group = AttachScriptFileCombo(view, reports, 1513, &reports.Description(),
                                              GetScriptFlavour(reports.GetFlavour()).ReportScriptPattern());
    group->AddField(
        new CScrComputedText(1680, [&reports] { return (CFormat(u"%d"_s) % reports.GetReportCount()).Str(); }));
    return group;
}
