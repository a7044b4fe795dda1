#include "app/NewSampleIdentifier.h"

#include "app/CDefaults.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"

namespace {

constexpr std::uint16_t kMethodType = 338;

} // namespace

bool IsMethodPatternKind(std::uint16_t subsetType)
{
    if (subsetType == kMethodType)
        return true;
    const CDefaults* defaults = GetDefaults();
    return defaults && defaults->GetDefaultPattern(subsetType).CompareNoCase(defaults->GetDefaultPattern(kMethodType)) == 0;
}

CStr AssignNewSampleIdentifier(CCoordSubset& document)
{
    auto* sample = dynamic_cast<CSampleBase*>(&document);
    if (!sample || !sample->GetSubsetFile())
        return CStr();
    CFileSubsystem* files = GetFileSubsystem();
    auto* numbering = files ? dynamic_cast<CSampleBase*>(files->GetDefaultDocument(sample->GetSubsetType())) : nullptr;
    // The identifier the default document's counter stands at: the one the
    // proposed file name carries.
    sample->InitSampleIdControl();
    CStr id;
    if (const CSampleIdControlBase* generator = sample->GetIdControl())
        id = generator->MakeCurrentId();
    if (!IsMethodPatternKind(sample->GetSubsetType())) {
        sample->SetSampleId(CStr());
        // File lists read an unsaved sample's description from its file's
        // attributes: they show the identifier, not the "$" it replaced.
        sample->GetSubsetFile()->SetAttribute(4, sample->GetDescription());
    }
    // The counter moves on and is kept in the default document's file.
    if (numbering && numbering != sample) {
        CStr next;
        numbering->NextSampleId(next, true, CStr());
    }
    return id;
}
