/*
 * Lets the user pick script files of one flavour and opens each pick in the kind of frame its
 * extension calls for. The patterns are tried in a fixed order, service, analysis, then report, so
 * a path that fitted two of them would go to the earlier one.
 */
#include "sample_ui/OpenScriptFiles.h"

#include "datafiles/CFileSubsystem.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CFileSelector.h"
#include "sample/CScrSample.h"
#include "scripttest/ScrTextIds.h"

int OpenScriptFiles(std::int32_t flavour)
{
    const SScriptFlavour& kinds = GetScriptFlavour(flavour);
    SFileSelectParams params(3);
    params.LoadTitle(scrtext::kOpenTitle);
    params.SetFilePattern(kinds.ServiceScriptPattern());
    params.SetMultiSelect(true);
    params.SetMustExist(true);
    CFileSelectorInfo* settings = nullptr;
    // Without a file subsystem, or when it has no directory kind 3, settings stays null and the
    // selector gets no stored selection settings.
    if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->HasDirectoryKind(3))
        settings = &fs->GetSelectorInfo(3);
    CFileSelector selector(params, CFileSpec(), settings);
    // The flavour's own filters, then one that combines its three patterns.
    selector.AddFileTypeFilters({kinds.ServiceScriptKind(), kinds.AnalysisScriptKind(), kinds.ReportScriptKind()},
                                CStr(scrtext::kScriptFilesFilter));
    if (!selector.Run())
        return 0;
    int shown = 0;
    for (const CStr& chosen : selector.GetResults()) {
        const CFileSpec path(chosen);
        CContainer* frame = nullptr;
        if (path.HasExtensionOf(kinds.ServiceScriptPattern()))
            frame = OpenScrSampleDocument(flavour, path);
        else if (path.HasExtensionOf(kinds.AnalysisScriptPattern()))
            frame = OpenScrConditionsDocument(flavour, path);
        else if (path.HasExtensionOf(kinds.ReportScriptPattern()))
            frame = OpenScrReportOptionsDocument(flavour, path);
        // A null frame, also for a path that fits no pattern, adds nothing: three picks with one
        // such path return 2.
        shown += frame ? 1 : 0;
    }
    return shown;
}
