/*
 * Runs the sample list's file dialog and hands the chosen paths back through files. A title text
 * of 0, an empty pattern and a negative folder kind in the choice stand for the defaults.
 */
#include "sample_ui/SampleFileDialog.h"

#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/SFileSelectParams.h"

namespace {

constexpr int kSamplesTitleText = 1626;
constexpr std::int32_t kSampleFolderKind = 1;
constexpr std::int32_t kListDialogType = 3;

} // namespace

bool RunSampleFileDialog(const SSampleFileChoice& choice, std::vector<CFileSpec>& files)
{
    SFileSelectParams params(kListDialogType);
    params.LoadTitle(choice.titleText != 0 ? choice.titleText : kSamplesTitleText);
    params.SetFilePattern(choice.pattern.IsEmpty() ? u"*.SMP"_s : choice.pattern);
    params.SetMultiSelect(choice.allowSeveral);
    params.SetMustExist(false);
    CFileSelectorInfo* settings = nullptr;
    if (CFileSubsystem* subsystem = GetFileSubsystem())
        settings = &subsystem->GetSelectorInfo(choice.folderKind >= 0 ? choice.folderKind : kSampleFolderKind);
    CFileSelector selector(params, choice.suggestedPath, settings, choice.acceptedMask);
    for (const CStr& group : choice.acceptedGroups)
        selector.IncludeGroupName(group);
    // The refusal and its exception are optional callbacks, and both have to be set before Run
    // shows the dialog.
    if (choice.statusRefusal)
        selector.SetStatusRefusal(choice.statusRefusal);
    if (choice.alsoTakes)
        selector.SetStatusException(choice.alsoTakenMask, choice.alsoTakes);
    if (!selector.Run() || selector.IsCancelled())
        return false;
    // A cancelled dialog has left files untouched. Paths are appended without clearing, so files
    // should be empty on entry for the result to mean that something was picked.
    for (const CStr& path : selector.GetResults())
        files.emplace_back(path);
    return !files.empty();
}
