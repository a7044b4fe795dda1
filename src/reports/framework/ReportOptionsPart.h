#pragma once
// The report options as a file-backed part: the section "ROpts" (subset
// type 304) of a sample, method or default sample, or the whole of a
// stand-alone report-options file ("*.RPO").
//
// The part holds a CGasAdsReportOpt record and stores it as its section;
// beside it, in the same data file, every report type of the options' report
// list that keeps a section of its own (CReportTypeBase::GetSectionType not
// 0) loads and saves that section. Loading: the options' section first (a
// failure fails the load), then each report type in list order; a report
// type whose section the file lacks takes the section of the default file
// of its kind (a new sample takes the default sample's options of every
// report type, as it takes the options' record), else its defaults; one
// whose section is there but unreadable goes back to its defaults, which
// fails the load once the sections after it are read. Saving writes the section,
// then each report type's, and stops at the first failure.
//
// TReportOptionsPart is the part over any file-backed base: the sample
// library's report-options part (an upper library instantiates it) or a
// root of its own file (CReportOptionsFile below).

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <utility>

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSpec.h"
#include "reports/framework/CReportOptions.h"

class CFileManager;
class CSubsetFile;

// Loads (saves) the sections of the list's report types that keep one.
bool LoadReportTypeSections(CReportListBase& list, CSubsetFile* file);
bool SaveReportTypeSections(const CReportListBase& list, CSubsetFile* file);

template <typename PartBase>
class TReportOptionsPart : public PartBase {
public:
    static constexpr std::uint16_t kSubsetType = CReportOptionsSubset::kSubsetType;

    // The base is built from the trailing arguments; the options' report
    // list is copied from the prototypes (none: an empty list). The most
    // derived class attaches the part to its file (InitFromFile) and then
    // calls LoadOwnReportTypes.
    template <typename... BaseArgs>
    explicit TReportOptionsPart(const CReportListBase* prototypes, BaseArgs&&... baseArgs)
        : PartBase(std::forward<BaseArgs>(baseArgs)...), m_options(prototypes)
    {
        m_options.SetOwnerPart(this);
    }

    CGasAdsReportOpt& GetOptions() { return m_options; }
    const CGasAdsReportOpt& GetOptions() const { return m_options; }

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return m_options.GetVersion(); }
    void SetDefaults() override { m_options.SetDefaults(); }
    std::uint32_t GetSize() const override { return m_options.GetSize(); }
    // The record is the options' own (version byte included), so snapshots
    // and another holder's data requests carry it whole.
    bool Read(std::istream& is) override { return m_options.Read(is); }
    bool Write(std::ostream& os) const override { return m_options.Write(os); }
    bool ReadBody(std::istream& is) override { return m_options.ReadBody(is); }
    bool WriteBody(std::ostream& os) const override { return m_options.WriteBody(os); }
    CStr GetDescription() const override { return m_options.GetDescription(); }
    void SetDescription(const CStr& text) override { m_options.SetDescription(text); }

    bool Load(CSubsetFile* file) override
    {
        if (!PartBase::Load(file))
            return false;
        return LoadReportTypeSections(m_options.GetReportList(), file);
    }
    bool Save(CSubsetFile* file) override
    {
        return PartBase::Save(file) && SaveReportTypeSections(m_options.GetReportList(), file);
    }

protected:
    // After the part found its file: the report types' sections.
    void LoadOwnReportTypes()
    {
        if (this->IsAttached())
            LoadReportTypeSections(m_options.GetReportList(), this->GetSubsetFile());
    }

private:
    CGasAdsReportOpt m_options;
};

// A stand-alone report-options file ("*.RPO", document kind 304). Saving
// writes the file attributes (group name of kind 304, "V01.00", "ROpts", the
// description) and commits the file.
class CReportOptionsFile : public TReportOptionsPart<CCoordSubset> {
public:
    CReportOptionsFile(const CReportListBase* prototypes, CFileManager* manager, const CFileSpec& path,
                       std::int32_t access);
    // The defaults, and, for a file held for editing, its attributes 0
    // (when empty), 1 and 2.
    void SetDefaults() override;
    bool Save(CSubsetFile* file) override;
    // The full options editor in the file's document frame (File > Open of
    // a "*.RPO" file), through the opener the report framework's windows
    // install (InstallReportOptionsEditors); 0 without one.
    int OpenEditor(CContainer* parent) override;
    // The options of another report-options file replace these (the
    // editor's options-file field); see TakeReportOptionsFile.
    bool TakeOptionsFromFile(const CFileSpec& path);
    using EditorOpener = std::function<int(CReportOptionsFile& file, CContainer* parent)>;
    static void SetEditorOpener(EditorOpener opener);
};

// The report-options file on a path, with the report list registered for
// the sample kind (300) as prototypes; null when none is registered.
std::unique_ptr<CCoordSubset> NewGasAdsReportOptFile(const CFileSpec& path, std::int32_t access);
// Registers NewGasAdsReportOptFile as the document factory of kind 304.
void RegisterReportOptionsFileFactory();

// Makes the options held by `part` those of the report-options file at
// `path` (read with the report types of `prototypes`): a file of a group
// the part's file manager does not work with is refused with text 1401
// naming the program's own group, one not of the part's own group
// (IsFileOfOwnGroup) with text 1418 naming the file and its group, one
// that does not read whole with
// its error; each leaves the options as they were. True when taken.
bool TakeReportOptionsFile(CCoordSubset& part, CGasAdsReportOpt& options, const CReportListBase* prototypes,
                           const CFileSpec& path);

// Whether options of the group `fileGroup` may replace those of the group
// `ownGroup`: true without an own group; else, when the file manager lists
// the own group, when the file's group is listed under the same group
// number; else when the names agree. A file that names no group is of
// none.
bool IsFileOfOwnGroup(const CFileManager* manager, const CStr& ownGroup, const CStr& fileGroup);

// Makes the target's options those of the source: the options record
// (selected reports, overlays, header, logo) and every report type's own
// options, matched by report id (a type the source lacks takes its
// defaults). All or nothing: false, with the target as it was, when a
// record cannot be copied.
bool CopyReportOptions(const CGasAdsReportOpt& source, CGasAdsReportOpt& target);
