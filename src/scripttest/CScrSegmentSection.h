#pragma once
// CScrSegmentSection: a script-test section whose content is one record
// kept in a streamed segment of the same data file: the conditions (the
// script) and the report options (the report list). A section of the
// script-test sample and also a file of its own.
//
// Record (version 3): the description, then the id of the segment that
// holds the content's record. Version 2 stores the description as 41
// narrow characters; version 1 also carries the content's record in place
// of the id. The content goes into a new segment at every save (ids from
// 3100 on); the old one of the own file is freed only after the new one
// and the section naming it are written, so a failed save keeps the file's
// last content. A
// load or save through another file keeps the own file's id, since that id
// may number something else in the other file.

#include "datafiles/CCoordSubset.h"
#include "scripttest/ScrRawRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CScrSegmentSection : public CCoordSubset {
public:
    static constexpr std::uint8_t kVersion = 3;
    // What a kind of section is made with.
    struct SKind {
        std::uint16_t type;        // the subset type of the section's flavour
        int defaultDescription;    // text number
        const char16_t* fileTag;   // the tag attribute of a file of its own
        std::string emptyContent;  // the body of a new content record (stored bytes)
        // Makes the content record; without it the content is kept as its
        // stored bytes (CScrRawRecord with emptyContent).
        std::function<std::unique_ptr<CDataContainer>()> makeContent = {};
    };

    std::uint16_t GetSubsetType() const override { return m_type; }
    std::uint8_t GetVersion() const override { return kVersion; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    CStr GetDescription() const override { return m_description; }
    void SetDescription(const CStr& text) override { m_description = text; }

    // The section, then (from version 2 on) its content from the segment
    // the section names. A failed read of the own file leaves the
    // defaults; one from another file keeps what the section held.
    bool Load(CSubsetFile* file) override;
    // The content into a new segment, then the section; as a file of its
    // own also the attributes (whether or not the writes succeeded) and
    // the commit.
    bool Save(CSubsetFile* file) override;
    // As a file of its own that moves to the new file, the section names
    // the segment written there from then on.
    bool SaveAs(const CFileSpec& path) override;
    // Frees the held segment in the file and forgets its id.
    bool ReleaseSegment(CSubsetFile* file);

    std::int32_t GetFlavour() const { return m_flavour; }
    // The description itself, for the field a form binds to it.
    CStr& Description() { return m_description; }
    std::uint16_t GetSegmentId() const { return m_segmentId; }

protected:
    // Inside the script-test sample; reads itself from the sample's file.
    CScrSegmentSection(std::int32_t flavour, const SKind& kind, CCoordSubset* sample);
    // A file of its own.
    CScrSegmentSection(std::int32_t flavour, const SKind& kind, CFileManager* manager, const CFileSpec& path,
                       std::int32_t access);

    const CDataContainer& Content() const { return *m_content; }
    CDataContainer& Content() { return *m_content; }

private:
    void ReadFromFile();
    bool LoadContent(CSubsetFile* file);
    bool SaveContent(CSubsetFile* file);
    // The holder under which segments of the file are opened: this part
    // when it opened the file itself (a load from another file), else the
    // root that holds it.
    CBaseKVI* SegmentOwner(CSubsetFile* file);
    bool IsOwnFile(const CSubsetFile* file) const { return file && file == GetSubsetFile(); }

    std::int32_t m_flavour;
    std::uint16_t m_type;
    int m_defaultDescription;
    const char16_t* m_fileTag;
    CStr m_description;
    std::unique_ptr<CDataContainer> m_content;
    std::uint16_t m_segmentId = 0;
    // The segment the last save into another file wrote there.
    std::uint16_t m_writtenElsewhere = 0;
    bool m_contentInline = false; // a version-1 body carried the content
};
