#pragma once
// The volume calibration: sets the analyzer's high and low manifold volumes
// (item 8 of the calibration record) and the PC's reference volume.
//
// States: 0 idle, 1 choice page, 2 conditions page, 3 running (the
// analyzer measures), 4 results page. On the choice page the user keeps
// the record's volumes (type 0), types two volumes (1) or measures (2, on to
// the conditions page: reference volume, reference temperature and
// repetitions). The measurement is a one-record script (opcode 24, preceded
// by the record-log and record-format records: one block of 4 values a
// run) on the analysis script channel; each time the analyzer reports
// recorded data the wizard asks for the block (script message 2) and
// shows every run, the mean and the spread. On the results page the user
// takes the last run (2) or the mean of the last N runs (3). Whatever is
// chosen is logged (30065 to 30068), announced (notice 30051) and sent
// through the calibration service (manual message 14, two floats); the
// analyzer's block with its new time comes back through the record's merge.
//
// Cancel while the analyzer measures asks first (the monitors' prompt,
// cancel text 30017); only a confirmed cancel aborts (script message 9).
// The script's end (run state 3 or 4) fetches the data once more when no
// request is outstanding and stops the recording (message 10); the
// analyzer going idle then shows the results, or closes the wizard when
// no run was recorded.
//
// Restart survival: the state, type, reference temperature, repetitions
// and N (CCalVolumeState, 17 bytes) are kept as section 1358 of the unit's
// state file ("<serial>.sst") at every change of state (a state that
// earlier versions left in the unit's settings, "CalMon1358" as hex, is
// read when the file has none); a wizard running (state 3)
// counts itself for the restart entry. A program started while the
// analyzer still runs the script takes the wizard up in state 3 with
// button 0 disabled and the instrument reserved.

#include "calibration/CCalSystem.h"
#include "calibration/CCalVolumeRuns.h"
#include "calibration/CCalVolumeState.h"
#include "calibration/VolumeCalibrationQuantities.h"
#include "calibration_ui/CWizConfMon.h"
#include "forms/CWizzardState.h"
#include "link/CScrDataNotify.h"
#include "link/CScrStateNotify.h"

#include <cstdint>
#include <memory>

class CCalVolumeOperView;
class CCommOperation;

class CCalVolumeWizzard : public CWizzardHandler, public CScrStateNotify, public CScrDataNotify {
public:
    enum EType : std::uint16_t { kRecord = 0, kEntered = 1, kMeasure = 2, kLastRun = 2, kMean = 3 };
    enum EState : std::uint16_t {
        kIdle = CCalVolumeState::kIdle,
        kChoice = CCalVolumeState::kChoice,
        kConditions = CCalVolumeState::kConditions,
        kRunning = CCalVolumeState::kRunning,
        kResults = CCalVolumeState::kResults,
    };

    CCalVolumeWizzard(SCalTypeContext context, CCommOperation* operation);
    ~CCalVolumeWizzard() override;

    void Start() override;
    void Close() override;
    void OnButton(int n) override;
    void OnButton0() override;
    void OnButton3() override;
    CKVFrameInterface* CreatePage(CWizzardView* view) override;

    // The script channel.
    void OnScriptState(std::int8_t state) override;
    void OnDataSlot(int index, std::uint16_t valueCount, std::uint16_t current, std::uint16_t records) override;
    void OnReply(const CScrRecordBlock& block) override;

    // The pages.
    int GetState() const { return m_saved.state; }
    EType GetType() const { return static_cast<EType>(m_saved.type); }
    void SetType(EType type);
    // The radio group's member (the page tells SetType after a change).
    std::uint16_t& TypeMember() { return m_saved.type; }
    // Button 0 is enabled exactly when the page reports no error.
    void OnPageErrors(bool hasErrors);
    bool HasRecordVolumes() const;
    // The volumes and the temperature carry their quantities' formatters:
    // the pages show and read them in the user's units.
    DSysVolume& RecordHigh() { return m_recordHigh; }
    DSysVolume& RecordLow() { return m_recordLow; }
    DSysVolume& EnteredHigh() { return m_enteredHigh; }
    DSysVolume& EnteredLow() { return m_enteredLow; }
    DRefVolume& ReferenceVolume() { return m_referenceVolume; }
    DRefTemp& ReferenceTemperature() { return m_saved.referenceTemperature; }
    std::uint16_t& Repetitions() { return m_saved.repetitions; }
    std::uint16_t& RunsAveraged() { return m_saved.runsAveraged; }
    const CCalVolumeRuns& Runs() const { return m_runs; }
    // Means and spreads over the last N runs (N = RunsAveraged).
    CCalVolumeRuns::SStats GetStats() const { return m_runs.StatsOverLast(m_saved.runsAveraged); }
    // The run the operation page reads as in progress.
    int GetRunShown() const;
    void SetOperView(CCalVolumeOperView* view) { m_operView = view; }
    CCommOperation* GetOperation() const { return m_operation; }
    CCalibConfirmCancel* GetPrompt() const { return m_prompt.get(); }
    const SCalTypeContext& GetContext() const { return m_context; }
    bool IsDataRequested() const { return m_dataRequested; }
    bool IsResumePending() const { return m_resumePending; }

    // Opening the frame finishes a resume or starts an idle wizard.
    void OnFrameOpened();
    // The frame goes: the views made on it go with it.
    void DropViews();
    std::weak_ptr<bool> GetAliveToken() const { return m_alive; }

    static constexpr std::uint16_t kSubsetType = CCalVolumeState::kSubsetType;

private:
    void SetState(std::uint16_t state);
    void SaveState() override;
    // True when the state came from the state file (or the settings).
    bool LoadState();
    // True when the state file (or the settings) took the state.
    bool WriteState();
    void Reserve();
    void Release();
    void RequestData();
    void UpdateCaption();
    // Logs, announces and sends the volumes, then closes.
    void Store(const CStr& logText, double high, double low);

    SCalTypeContext m_context;
    CCommOperation* m_operation;
    CCalVolumeState m_saved;
    DSysVolume m_recordHigh;
    DSysVolume m_recordLow;
    DSysVolume m_enteredHigh;
    DSysVolume m_enteredLow;
    DRefVolume m_referenceVolume;
    CCalVolumeRuns m_runs;
    bool m_dataRequested = false;
    bool m_counted = false;
    bool m_reserved = false;
    bool m_resumePending = false;
    CCalVolumeOperView* m_operView = nullptr;
    std::unique_ptr<CCalibConfirmCancel> m_prompt;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
