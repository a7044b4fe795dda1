#pragma once
// CGasAdsAdsorptiveData: the adsorptive part of the gas-adsorption
// application: the document of adsorptive files ("*.ADP", type 320) and the
// base of the adsorptive parts of the analysis conditions (analysis gas 320,
// preparation backfill 334, termination backfill 335, saturation-pressure
// gas 336) and of the collected data's saturation-pressure gas (337). It
// picks its editor form by instrument model.
//
// Factories: NewGasAdsAdsorptiveFile and MakeGasAdsAdsorptiveData create the
// document for a file (default gas "N2"); the sample document registers the
// first for the adsorptive file kind.

#include "conditions/CAdsorptiveDataSubset.h"

#include <memory>

class CContainer;
#include <vector>

class CGasAdsAdsorptiveData : public CAdsorptiveDataSubset {
public:
    CGasAdsAdsorptiveData(CCoordSubset* parent, std::uint16_t type, const CStr& defaultGas)
        : CAdsorptiveDataSubset(parent, type, defaultGas)
    {
    }
    CGasAdsAdsorptiveData(CFileManager* manager, const CFileSpec& path, std::int32_t access, std::uint16_t type,
                          const CStr& defaultGas)
        : CAdsorptiveDataSubset(manager, path, access, type, defaultGas)
    {
    }
    // The form template by instrument model (option switch 11 first).
    std::uint16_t GetEditorTemplate() const override;
    // Opens the adsorptive editor in the frame (kept until the frame
    // closes) through the editor hook of the window library
    // (conditions_ui/CGasAdsAdsorptiveDataEditor.h); 0 when none could be
    // made or no window library is installed.
    int OpenEditor(CContainer* parent) override;
};

// The analysis gas of the analysis conditions (type 320).
class CAnalysisCondAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    explicit CAnalysisCondAdsorptiveData(CCoordSubset* parent) : CGasAdsAdsorptiveData(parent, 320, u"N2"_s) {}
    CAnalysisCondAdsorptiveData(CFileManager* manager, const CFileSpec& path, std::int32_t access)
        : CGasAdsAdsorptiveData(manager, path, access, 320, u"N2"_s)
    {
    }
};

class CPrepBackfillAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    explicit CPrepBackfillAdsorptiveData(CCoordSubset* parent) : CGasAdsAdsorptiveData(parent, 334, u"N2"_s) {}
};

class CTermBackfillAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    explicit CTermBackfillAdsorptiveData(CCoordSubset* parent) : CGasAdsAdsorptiveData(parent, 335, u"N2"_s) {}
};

// The saturation-pressure gas (type 336). While it is loaded from or saved
// to an adsorptive file it answers type 320, so it reads and writes such a
// file as its own.
class CPsatAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    explicit CPsatAdsorptiveData(CCoordSubset* parent) : CPsatAdsorptiveData(parent, 336) {}
    std::uint16_t GetSubsetType() const override { return m_fileMode ? 320 : CGasAdsAdsorptiveData::GetSubsetType(); }
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;

protected:
    CPsatAdsorptiveData(CCoordSubset* parent, std::uint16_t type) : CGasAdsAdsorptiveData(parent, type, u"N2"_s) {}

private:
    bool m_fileMode = false;
};

// The collected data's own copy of the saturation-pressure gas (type 337):
// the gas the Po tube held when the sample was analysed, kept with the
// sample after the conditions' gas changes. It reads and writes an
// adsorptive file as its own just as the conditions' gas does.
class CCollPsatAdsorptiveData : public CPsatAdsorptiveData {
public:
    static constexpr std::uint16_t kSubsetType = 337;
    explicit CCollPsatAdsorptiveData(CCoordSubset* parent) : CPsatAdsorptiveData(parent, kSubsetType) {}
    // The sample's own record: no field of its editor is locked.
    std::uint16_t GetLockMask() const override { return 0; }
};

// Factories of the adsorptive document (type 320, default gas "N2").
std::unique_ptr<CCoordSubset> NewGasAdsAdsorptiveFile(const CFileSpec& path, std::int32_t access);
std::shared_ptr<CGasAdsAdsorptiveData> MakeGasAdsAdsorptiveData(CFileManager* manager, const CFileSpec& path,
                                                                std::int32_t access);
std::unique_ptr<CAdsorptiveDataSubset> NewAdsorptiveFileIn(CFileManager* manager, const CFileSpec& path,
                                                           std::int32_t access);
// Every adsorptive document of the adsorptive folder that found its file.
std::vector<std::shared_ptr<CGasAdsAdsorptiveData>> ListAdsorptiveFiles(CFileManager* manager, std::int32_t access);
