/*
 * Provides the script section that holds analysis conditions. The flavour selects the section's
 * type and is passed on to the script it creates, while the shared base class does the loading and
 * construction. The section reports its steps as rows and opens its editor through a callback that
 * must be installed beforehand.
 */
#include "scripttest/CScrAnalysisCond.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/SScriptFlavour.h"
#include "scripttest/ScrTextIds.h"

namespace {

CScrAnalysisCond::EditorOpener& Opener()
{
    static CScrAnalysisCond::EditorOpener opener;
    return opener;
}

// Runs while the base class is still being constructed, so it uses only the flavour and a static
// method. The lambda captures the flavour by value because it outlives this call.
CScrSegmentSection::SKind ConditionsKind(std::int32_t flavour)
{
    return {CScrAnalysisCond::TypeForFlavour(flavour), scrtext::kDefaultConditions, u"AnlCond", {},
            [flavour] { return std::make_unique<CScrConditionsScript>(flavour); }};
}

} // namespace

CScrAnalysisCond::CScrAnalysisCond(std::int32_t flavour, CCoordSubset* sample)
    : CScrSegmentSection(flavour, ConditionsKind(flavour), sample)
{
}

CScrAnalysisCond::CScrAnalysisCond(std::int32_t flavour, CFileManager* manager, const CFileSpec& path,
                                   std::int32_t access)
    : CScrSegmentSection(flavour, ConditionsKind(flavour), manager, path, access)
{
}

// Flavour 1 gives kConditions067; any other value, such as 0 or 2, gives kConditions.
std::uint16_t CScrAnalysisCond::TypeForFlavour(std::int32_t flavour)
{
    return flavour == 1 ? scrtypes::kConditions067 : scrtypes::kConditions;
}

void CScrAnalysisCond::SetEditorOpener(EditorOpener opener)
{
    Opener() = std::move(opener);
}

// Returns 0 without opening anything when no opener is installed or parent is null.
int CScrAnalysisCond::OpenEditor(CContainer* parent)
{
    return Opener() && parent ? Opener()(*this, parent) : 0;
}

// Appends to rows without clearing them; a script with no steps adds just the label and
// description.
void CScrAnalysisCond::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kConditionsLabel), GetDescription()});
    // The steps the analyzer runs, numbered as the script editor numbers
    // them: a report names what was done, not only the script's name.
    if (GetScript().GetStepCount() == 0)
        return;
    for (auto& [number, text] : GetScript().GetListingRows())
        rows.push_back({std::move(number), std::move(text)});
}

void CScrAnalysisCond::AddListingRows(ScrReportRows& rows) const
{
    // The report's rows already name every step; the listing shows them once.
    AddReportRows(rows);
}

// Returns null when there is no document file manager, so callers must check the result.
std::unique_ptr<CCoordSubset> NewScrConditionsFile(std::int32_t flavour, const CFileSpec& path, std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return nullptr;
    return std::make_unique<CScrAnalysisCond>(flavour, manager, path, access);
}
