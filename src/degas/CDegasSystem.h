#pragma once
// CDegasSystem: the host side of the analyzer's twelve degas positions
// (0 to 11, shown as 1 to 12). It starts one position with the default
// conditions ("STARTDG.DEG" beside the unit's state file), several
// positions with each sample's own conditions, or an evacuation of ticked
// positions (operation messages 15 and 16); it follows the state the
// analyzer reports per position (status items 85 to 96: 0 idle, 1 and 2
// ended, anything else running), keeps each occupied position's sample
// open, writes the sample's log and the unit's event log, and keeps the
// occupied positions in section 1076 of the unit's state file so that a
// degas in progress is taken up again after a restart.
//
// Position life: free -> started (message 15 sent, sample status 32, busy,
// restart entry counted) -> running -> ended (state 1 or 2: sample status
// 64, message 18, log monitor released) -> idle (state 0: notice 30249,
// sample finished and dropped, busy cleared, restart entry released).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "datafiles/CCoordSubset.h"
#include "degas/CDegasSampleArray.h"
#include "degas/CDegasSystemHost.h"
#include "link/CCommOperationNotify.h"

class CInstrument;
class CInstConfig5130;
namespace NInstLog {
class CInstLogBase;
}

class CDegasSystem : public CCoordSubset, public CCommOperationNotify {
public:
    static constexpr std::uint16_t kSubsetType = 1076;
    // Unit menu commands, offsets from the unit's command base.
    static constexpr std::int32_t kCmdStartDegas = 34;
    static constexpr std::int32_t kCmdStartPositions = 35;
    static constexpr std::int32_t kCmdStartEvacuation = 37;
    static constexpr std::int32_t kCmdDegasStatus = 39;

    // Opens section 1076 of the unit's state file (held for editing) and
    // takes up the positions it lists (Restore). The host and the event
    // log are not owned and must outlive the system.
    CDegasSystem(CFileManager* manager, CInstrument& instrument, NInstLog::CInstLogBase* eventLog,
                 CDegasSystemHost& host);
    ~CDegasSystem() override;

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return 1; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override { m_samples.Clear(); }
    std::uint32_t GetSize() const override { return m_samples.GetSize() + 1; }
    bool ReadBody(std::istream& is) override { return m_samples.Read(is); }
    bool WriteBody(std::ostream& os) const override { return m_samples.Write(os); }
    bool Save(CSubsetFile* file) override;

    // The unit menu's commands.
    void OnStartDegas();
    void OnStartDegasPositions();
    void OnStartEvacuation();
    // Enabled unless no position is busy and a reservation keeps the
    // positions from being free.
    bool IsStartEnabled() const;

    // Status items 85 to 96.
    void OnDegasPortStatus(int position, std::uint8_t state, const CStr& text) override;

    const CDegasSampleArray& GetSamples() const { return m_samples; }
    // The first free position (no sample, not busy), -1 when none.
    int FindFreePosition() const;

    // The default conditions' file: "STARTDG.DEG" beside the state file.
    static CFileSpec DefaultConditionsPath(const CInstConfig5130& config);

private:
    void Restore();
    void SaveSection();
    void AddLog(CDegasSample& sample, int textNumber, int position);
    void SetPositionTexts(int position);
    void RecordDegasEnd(int position, bool complete);
    void PostRampWarnings(std::vector<CStr>& warnings, bool firstOnly);
    // Counts the position's run in the restart entry, once.
    void BeginResume(int position);

    std::array<bool, CDegasSampleArray::kPositions> m_counted{};

    CInstrument& m_instrument;
    std::shared_ptr<CInstConfig5130> m_config;
    NInstLog::CInstLogBase* m_eventLog;
    CDegasSystemHost& m_host;
    CDegasSampleArray m_samples;
};
