#pragma once
// CScrAnlScript: an instrument script as the user edits and stores it, an
// ordered list of steps of one script flavour with the record set of its
// recording steps. It answers the run display's questions (step titles,
// prompt texts, timed waits), compiles itself into one block of command
// records, and carries the editing rules that keep repeat, conditional and
// recording blocks well formed (the windows only call them).
//
// File form (after the version byte, version 2): the library name (CStr
// record; 32 narrow characters at version 1), the library version, the step
// count, then per step its 16-bit kind and its record. A script naming
// another library, a newer library version, an unknown kind or a step that
// fails to read is not read (the script is then empty).

#include "analysisscripts/CScrAnlStep.h"

#include <functional>
#include <memory>

namespace ui {
class IWindow;
}

class CReportModel;
class CReportTableData;
class CReportTypeData;

class CScrAnlScript : public CDataContainer {
public:
    static constexpr std::uint16_t kMaxBlocks = 128;
    static constexpr std::size_t kMaxSteps = 0xFFFF; // the file's 16-bit step count

    explicit CScrAnlScript(std::int32_t flavour = 0);
    ~CScrAnlScript() override;
    // A deep copy: every step cloned and attached to the copy's record set.
    CScrAnlScript(const CScrAnlScript& other);
    CScrAnlScript& operator=(const CScrAnlScript& other);

    void SetDefaults() override { RemoveAll(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    std::int32_t GetFlavour() const { return m_flavour; }
    void RemoveAll();
    std::uint16_t GetStepCount() const { return static_cast<std::uint16_t>(m_steps.size()); }
    CScrAnlStep* GetStep(std::size_t index) const { return index < m_steps.size() ? m_steps[index].get() : nullptr; }
    const CScrStepArray& GetSteps() const { return m_steps; }
    // Stores the step at index (nothing above the count); the caller attaches it.
    void InsertStep(std::unique_ptr<CScrAnlStep> step, std::size_t index);
    // Detaches and deletes the step at index.
    void RemoveStep(std::size_t index);
    CScrRecordSet& GetRecordSet() { return m_records; }
    const CScrRecordSet& GetRecordSet() const { return m_records; }

    CStr GetStepTitle(std::size_t index) const;
    CStr GetPromptText(std::uint16_t promptIndex) const;
    CStr GetChannelText(std::size_t stepIndex, std::uint16_t channel) const;
    int HasTimedWait(std::size_t index) const;
    void PrepareCompile(SScrCompileContext* context);
    // The script-start record, then per step its marker and its records;
    // sets the block-limit flag above 128 data blocks. The block count.
    std::uint16_t Compile(CScrScript5130& buffer, SScrCompileContext* context);
    // The printed listing: (step number, report text) per step; one row of
    // two empty cells for an empty script.
    std::vector<std::pair<CStr, CStr>> GetListingRows() const;
    // The listing as a report table of two columns (texts 2094 and 2095,
    // 100 and 600 units wide); the new table.
    CReportTableData* AddListingTable(CReportTypeData* report, CReportModel& model) const;

    // ---- editing rules (the script editor's) ----
    // Row text of step i: the number right-aligned in three columns, two
    // blanks per block depth plus two, the list text.
    CStr GetRowText(std::size_t index) const;
    // Inserts a new step (attached) and, after a block start, its end.
    void InsertNewStep(std::unique_ptr<CScrAnlStep> step, std::size_t position);
    // Deletes the step at index and the other end of its block; gives the
    // lowest deleted index and the index the last deleted step had.
    void DeleteBlockAware(std::size_t index, std::size_t& firstDeleted, std::size_t& lastDeleted);
    // Swaps the step at index with its neighbour above (up) or below;
    // refused (false) when both are block steps or there is none.
    bool MoveStep(std::size_t index, bool up);
    // Whether the step at index may be duplicated (not a block step, and its
    // kind allows insertion after it); Copy inserts the clone at index.
    bool CanCopy(std::size_t index) const;
    bool Copy(std::size_t index);
    // Block starts minus block ends over the first `position` steps.
    int BlockBalanceBefore(std::size_t position) const;
    // Import of another script's steps at a position: 2562 inside a block,
    // 2563 when a step's data block disagrees (its name in `refused`),
    // else 0 and the steps are inserted.
    int ImportSteps(const CScrAnlScript& source, std::size_t position, CStr& refused);
    // The kinds the step chooser offers at a position, sorted by kind name
    // in UTF-16 code-unit order.
    std::vector<std::uint16_t> GetInsertableKinds(std::size_t position) const;
    // A new step of a kind, cloned from the flavour's prototype.
    // The run-time window of the step at index (the valve selection's
    // prompt); none for an index out of range or a step without one.
    std::shared_ptr<IScrModeless> CreateStepModeless(std::size_t index, ui::IWindow* mainWindow,
                                                     const SScrRunArgs& args) const
    {
        CScrAnlStep* step = GetStep(index);
        return step ? step->CreateModeless(mainWindow, args) : nullptr;
    }
    std::unique_ptr<CScrAnlStep> CreateStep(std::uint16_t kind) const;

private:
    void CopyFrom(const CScrAnlScript& other);

    std::int32_t m_flavour;
    CScrStepArray m_steps;
    CScrRecordSet m_records;
};
