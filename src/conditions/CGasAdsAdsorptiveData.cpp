/*
 * Decides the editor form of the adsorptive parts, creates their file documents, and lets a
 * saturation-pressure gas share files with the plain adsorptive document. The factories build
 * documents of type 320 with "N2" as the default gas, and ListAdsorptiveFiles runs the folder's
 * paths through one of them. CPsatAdsorptiveData wraps the base Load and Save in a temporary flag
 * that its GetSubsetType reads.
 */
#include "conditions/CGasAdsAdsorptiveData.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/COptionKeyNotify.h"
#include "sample/SectionEditorHooks.h"

std::uint16_t CGasAdsAdsorptiveData::GetEditorTemplate() const
{
    // The simplified form of option switch 11.
    if (IsOptionKeySet(11))
        return 5370;
    // The first flag set decides, so 1029 and 8193 together give 5369.
    const CSubsetOptions& o = GetSubsetOptions();
    if (o.GetFieldFlag(1029))
        return 5369;
    if (o.GetFieldFlag(8193))
        return 5177;
    if (o.GetFieldFlag(8196))
        return 5176;
    if (o.GetFieldFlag(8199))
        return 5177;
    if (o.GetFieldFlag(1053))
        return 5181;
    return 5178;
}

bool CPsatAdsorptiveData::Load(CSubsetFile* file)
{
    // The flag must be on before the base call, since GetSubsetType answers 320 only while it is;
    // a null file leaves it off. It is cleared after failure too, so the part answers its own type
    // again.
    m_fileMode = file && IsAdsorptiveFile(file->GetFileSpec());
    const bool ok = CGasAdsAdsorptiveData::Load(file);
    m_fileMode = false;
    return ok;
}

bool CPsatAdsorptiveData::Save(CSubsetFile* file)
{
    m_fileMode = file && IsAdsorptiveFile(file->GetFileSpec());
    const bool ok = CGasAdsAdsorptiveData::Save(file);
    m_fileMode = false;
    return ok;
}

std::unique_ptr<CCoordSubset> NewGasAdsAdsorptiveFile(const CFileSpec& path, std::int32_t access)
{
    return std::make_unique<CGasAdsAdsorptiveData>(GetDocumentFileManager(), path, access, 320, u"N2"_s);
}

std::shared_ptr<CGasAdsAdsorptiveData> MakeGasAdsAdsorptiveData(CFileManager* manager, const CFileSpec& path,
                                                                std::int32_t access)
{
    return std::make_shared<CGasAdsAdsorptiveData>(manager, path, access, 320, u"N2"_s);
}

std::unique_ptr<CAdsorptiveDataSubset> NewAdsorptiveFileIn(CFileManager* manager, const CFileSpec& path,
                                                           std::int32_t access)
{
    return std::make_unique<CAdsorptiveDataSubset>(manager, path, access, 320, u"N2"_s);
}

std::vector<std::shared_ptr<CGasAdsAdsorptiveData>> ListAdsorptiveFiles(CFileManager* manager, std::int32_t access)
{
    std::vector<std::shared_ptr<CGasAdsAdsorptiveData>> list;
    for (const CFileSpec& path : ListAdsorptiveFileSpecs()) {
        auto part = MakeGasAdsAdsorptiveData(manager, path, access);
        if (part->IsAttached())
            list.push_back(std::move(part));
    }
    return list;
}

int CGasAdsAdsorptiveData::OpenEditor(CContainer* parent)
{
    // The class is named rather than taken from *this, so derived parts ask for the same editor.
    return OpenSectionWindow(typeid(CGasAdsAdsorptiveData), ESectionWindow::Editor, *this, parent);
}
