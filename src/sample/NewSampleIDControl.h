#pragma once
// NewSampleIDControl: the sample-identifier generator every sample, method
// and default sample carries (subset type 250). It turns a running counter
// and a pattern ("~" a digit position, any other character copied) into
// identifiers such as 000-042, makes file names from a template in which
// "$" stands for the identifier, keeps a folder for new samples, and
// remembers per source file which counter a document continues from.
//
// Record (version 4): 32-bit counter, pattern, file-name template, 16-bit
// own-sequence and own-folder flags, folder. Older forms: up to 1 a fixed
// 9-character pattern and three skipped fixed texts (51, 41, 41); 2 the
// pattern and three skipped text records; 3 counter and pattern only.

#include "datafiles/CCoordSubset.h"
#include "datafiles/CSampleIdControlBase.h"

#include <cstdint>
#include <map>
#include <memory>

class NewSampleIDControl : public CCoordSubset, public CSampleIdControlBase {
public:
    static constexpr std::uint16_t kSubsetType = 250;
    static constexpr std::uint8_t kVersion = 4;
    // Error shown when the counter passes the pattern's digit positions.
    static constexpr int kMessageOverflow = 1812;

    // A part of a document: loads itself from the document's file.
    explicit NewSampleIDControl(CCoordSubset* document);
    // Stand-alone, with the defaults.
    NewSampleIDControl();
    // A stand-alone copy of another generator's stored fields.
    NewSampleIDControl(const NewSampleIDControl& other);
    NewSampleIDControl& operator=(const NewSampleIDControl&) = delete;

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return kVersion; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // Loading from another file keeps the counter.
    bool LoadFrom(const CFileSpec& path, std::int32_t access) override;
    // Never concerned by requests about other holders.
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override { return 2; }

    // The identifier for the current counter.
    CStr FormatSequence() const;
    // Steps the counter; past the pattern's digit positions it shows error
    // 1812 and starts again at 0.
    void AdvanceCounter();
    // A name from a template (the file-name template when empty): " $" is
    // appended when the text has no "$"; every "$" becomes the identifier.
    CStr MakeName(const CStr& text) const;
    CStr NextName(bool advance, const CStr& text);
    CStr TemplateName() const { return MakeName(m_fileNameTemplate); }
    // The own file sets the counter; another file's first counter is
    // remembered and then always continued from. Returns the counter.
    std::uint32_t SetCounterForFile(const CFileSpec& path, std::uint32_t counter);
    bool HasFileCounter(const CFileSpec& path) const;
    const CStr& GetSequencePattern() const { return m_pattern; }
    void SetSequencePattern(const CStr& text) { m_pattern = text; }
    const CStr& GetFileNameTemplate() const { return m_fileNameTemplate; }
    void SetFileNameTemplate(const CStr& text) { m_fileNameTemplate = text; }
    bool UsesOwnSequence() const { return m_ownSequence != 0; }
    bool UsesOwnFolder() const { return m_ownFolder != 0; }
    void SetOwnSequence(bool on) { m_ownSequence = on ? 1 : 0; }
    void SetOwnFolder(bool on) { m_ownFolder = on ? 1 : 0; }
    const CStr& GetFolder() const { return m_folder; }
    void SetFolder(const CStr& folder) { m_folder = folder; }
    void ResetFolder();
    void SetCounter(std::uint32_t counter) { m_counter = counter; }
    // Counter, pattern, template, flags and folder of another generator.
    void CopySettings(const NewSampleIDControl& other);
    // The members the form fields bind to.
    CStr* FileNameTemplateMember() { return &m_fileNameTemplate; }
    CStr* FolderMember() { return &m_folder; }
    std::uint16_t* OwnSequenceMember() { return &m_ownSequence; }
    std::uint16_t* OwnFolderMember() { return &m_ownFolder; }

    // ---- the sample base's view
    std::unique_ptr<CSampleIdControlBase> Clone() const override;
    std::int32_t GetCounter() const override { return static_cast<std::int32_t>(m_counter); }
    CStr GetTemplate() const override { return m_fileNameTemplate; }
    void SetTemplate(const CStr& text) override { m_fileNameTemplate = text; }
    CStr MakeCurrentId() const override { return FormatSequence(); }
    CStr MakeNextId(const CStr& templateText, bool advance) override { return NextName(advance, templateText); }
    void SetFileAndCounter(const CFileSpec& path, std::int32_t counter) override;
    CFileSpec GetFile() const override { return m_boundFile; }
    void Reset() override { m_counter = 0; }
    bool AcceptsPath(const CFileSpec& path) const override { return !path.IsEmpty(); }
    bool HasSequence() const override { return !m_boundFile.IsEmpty(); }
    CStr GetOwnFolder() const override { return UsesOwnFolder() ? m_folder : CStr(); }

private:
    CFileSpec OwnFile() const;

    std::map<CStr, std::uint32_t> m_fileCounters; // by full path, this run only
    std::uint32_t m_counter = 0;
    CStr m_pattern;
    CStr m_fileNameTemplate;
    std::uint16_t m_ownSequence = 0;
    std::uint16_t m_ownFolder = 0;
    CStr m_folder;
    CFileSpec m_boundFile; // the file the counter was last bound to
};
