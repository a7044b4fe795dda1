#pragma once
// The five calibrations of the calibration-monitor wizard:
//
// | type | subset | command | key | options page |
// | CCalTypeAnalZero  | 1351 | 45 | "CalAnalZeroWindow"  | 30071: transducers to zero |
// | CCalTypeAnalMatch | 1353 | 49 | "CalAnalMatchWindow" | 30072: Sample and Po to match |
// | CCalTypeAnalServo | 1354 | 50 | "CalAnalServoWindow" | 30070 |
// | CCalTypeDegZero   | 1352 | 62 | "CalDegZeroWindow"   | 30073 |
// | CCalTypeDegServo  | 1355 | 64 | "CalDegServoWindow"  | 30070 |
//
// Script records (opcode, payload): zero 19 (24 bytes), degas zero 20
// (none), match 21 (32 bytes), servo 22 (8 bytes), degas servo 23 (none);
// every record starts all zero (calpayload). The analysis types need full
// file access and a free instrument and hold the analysis-side reservation
// while open; the degas types free degas positions and the degas-side one.
// The match and servo calibrations refuse to start without an inlet named
// "N2" (error 30009). The monitor page (template 30074) shows the chosen
// transducers' readings from the manual channel.

#include "calibration_ui/CWizConfMon.h"

#include <array>

class CCalTypeAnalZero : public CWizConfMonType {
public:
    // The low-range transducer: Manifold(1) with option B, Manifold(0.1)
    // with option C only, none without either.
    CCalTypeAnalZero(SCalTypeContext context, bool optionB, bool optionC);
    std::uint32_t GetOpcode() const override { return 19; }
    std::vector<std::uint8_t> GetPayload() const override;
    bool IsAvailable() const override;
    int GetCancelLogText() const override { return 30016; }
    void Reserve() override;
    void Release() override;
    void OnScriptFinished() override { Finish(30031, 30048); }
    CKVFrameInterface* CreateOptionsPage(CWizzardView* view) override;
    CKVFrameInterface* CreateMonitorPage(CWizzardView* view) override;
    std::vector<std::uint8_t> SaveOptions() const override;
    void LoadOptions(const std::vector<std::uint8_t>& options) override;
    // Version 1 had no low-range flag (the third).
    std::uint8_t GetOptionsVersion() const override { return 2; }
    bool LoadOptionsOfVersion(std::uint8_t version, const std::vector<std::uint8_t>& options) override;
    void SetDefaults() override;

    // The options: Manifold(1000), Manifold(10), low range; Sample and Po 1..6.
    calpayload::SZeroChoice& Choice() { return m_choice; }
    int GetLowRangeMode() const { return m_lowMode; }

private:
    calpayload::SZeroChoice m_choice;
    int m_lowMode = 0;
};

class CCalTypeAnalMatch : public CWizConfMonType {
public:
    explicit CCalTypeAnalMatch(SCalTypeContext context);
    std::uint32_t GetOpcode() const override { return 21; }
    std::vector<std::uint8_t> GetPayload() const override;
    bool IsAvailable() const override;
    int GetCancelLogText() const override { return 30015; }
    bool CanStart() override;
    void Reserve() override;
    void Release() override;
    void OnScriptFinished() override { Finish(30032, 30049); }
    CKVFrameInterface* CreateOptionsPage(CWizzardView* view) override;
    CKVFrameInterface* CreateMonitorPage(CWizzardView* view) override;
    std::vector<std::uint8_t> SaveOptions() const override;
    void LoadOptions(const std::vector<std::uint8_t>& options) override;
    void SetDefaults() override;

private:
    std::array<bool, 6> m_sample{};
    std::array<bool, 6> m_po{};
};

// The servo valve of the analysis side, and the degas transducer zero and
// servo valve: no options, one fixed monitor reading.
class CCalTypeSimple : public CWizConfMonType {
public:
    enum EKind { kAnalServo, kDegasZero, kDegasServo };
    CCalTypeSimple(SCalTypeContext context, EKind kind);
    std::uint32_t GetOpcode() const override;
    std::vector<std::uint8_t> GetPayload() const override;
    bool IsAvailable() const override;
    int GetCancelLogText() const override;
    bool CanStart() override;
    void Reserve() override;
    void Release() override;
    void OnScriptFinished() override;
    CKVFrameInterface* CreateOptionsPage(CWizzardView* view) override;
    CKVFrameInterface* CreateMonitorPage(CWizzardView* view) override;

private:
    EKind m_kind;
};

// Declares the templates of the pages (once per process).
void RegisterCalibrationPageTemplates();
