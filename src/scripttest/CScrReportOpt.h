#pragma once
// CScrReportOpt: the reports of a script test, an ordered list of report
// items with the range of script steps they cover (copied from the
// conditions when the sample is made). A section of the script-test sample
// (1053, or 1622 for the "-067" flavour) and also a file of its own, the
// report-script file ("*.SRO", "*.SRO-067", tag "ROpts").
//
// Record (version 1): description, report range (two 16-bit steps), 16-bit
// item count, per item the 16-bit enabled flag, the name and the 16-bit
// item kind. The list is kept in the section itself, so there are no other
// sections of the file to release before a save.

#include "datafiles/CCoordSubset.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <functional>
#include <vector>

class CKVBaseView;
class CScrCollectedData;
class CSubEditor;

struct SScrReportItem {
    std::uint16_t enabled = 1;
    CStr name;
    std::uint16_t kind = 0;  // what the item shows; interpreted by the report layer

    bool IsEnabled() const { return enabled != 0; }
    const CStr& GetName() const { return name; }
    // Whether the collected data hold a recorded run for the item (a run
    // that has started).
    bool HasData(const CScrCollectedData& data) const;
    bool operator==(const SScrReportItem&) const = default;
};

class CScrReportOpt : public CCoordSubset {
public:
    static constexpr std::size_t kMaxItems = 1000;

    CScrReportOpt(std::int32_t flavour, CCoordSubset* sample);
    CScrReportOpt(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access);

    static std::uint16_t TypeForFlavour(std::int32_t flavour);
    std::uint16_t GetSubsetType() const override { return TypeForFlavour(m_flavour); }
    std::uint8_t GetVersion() const override { return 1; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    CStr GetDescription() const override { return m_description; }
    void SetDescription(const CStr& text) override { m_description = text; }
    // As a file of its own also the attributes and the commit.
    bool Save(CSubsetFile* file) override;
    // The list lives in the section: nothing else to release.
    bool ReleaseUnusedSections(CSubsetFile*) { return true; }

    std::int32_t GetFlavour() const { return m_flavour; }
    const std::vector<SScrReportItem>& GetItems() const { return m_items; }
    std::vector<SScrReportItem>& GetItems() { return m_items; }
    // False when the list is full.
    bool AddItem(const SScrReportItem& item);
    int GetSelectedReportCount() const;
    const SScrReportRange& GetReportRange() const { return m_range; }
    void SetReportRange(const SScrReportRange& range) { m_range = range; }

    // The options dialog (installed by the window layer): true when the
    // user changed the options. Without one nothing is shown and the
    // answer is false.
    using OptionsDialog = std::function<bool(CScrReportOpt& options)>;
    static void SetOptionsDialog(OptionsDialog dialog);
    bool EditOptions();

    void AddReportRows(ScrReportRows& rows) const;
    // Its group on a form: how many of the listed reports are selected
    // (static 1680).
    CSubEditor* AttachSimpleFields(CKVBaseView& view);

private:
    std::int32_t m_flavour;
    CStr m_description;
    SScrReportRange m_range;
    std::vector<SScrReportItem> m_items;
};

std::unique_ptr<CCoordSubset> NewScrReportOptionsFile(std::int32_t flavour, const CFileSpec& path,
                                                      std::int32_t access);
