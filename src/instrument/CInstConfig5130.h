#pragma once
// CInstConfig5130: the configuration of one analyzer unit of this model:
// port count, the six gas-inlet names, the hardware option flags of the
// initialisation status, per-port and degas-position flags with their
// observers, and the reservations that keep analyses, calibrations and
// degassing apart. It is the link's view of the unit (CLinkConfig: port
// count and the expanded status texts) and the context of the gas-inlet tag.

#include "foundation/CFmtNum.h"
#include "instrument/CInstConfigBase.h"
#include "link/CLinkConfig.h"

#include <array>
#include <map>

class CPortNotify;

class CInstConfig5130 : public CInstConfigBase, public CLinkConfig, public CFmtNum::CExpandContext {
public:
    static constexpr int kGasInlets = 6;
    static constexpr int kPorts = 6;
    static constexpr int kDegasPositions = 12;

    explicit CInstConfig5130(std::uint16_t unitNumber);
    ~CInstConfig5130() override;

    // Initialisation status.
    void SetOptionA(bool on) { m_optionA = on; }
    void SetOptionD(bool on) { m_optionD = on; }
    void SetOptionE(bool on) { m_optionE = on; }
    void SetOptionB(bool on) { m_optionB = on; }
    void SetOptionC(bool on) { m_optionC = on; }
    // Taken only with option switch 16; otherwise the count stays 6.
    void SetNumPorts(int count);
    void SetHasDegasPorts(bool on) { m_degasPorts = on; }
    int GetNumPorts() const override { return m_numPorts; }
    bool HasOptionA() const { return m_optionA; }
    bool HasOptionB() const { return m_optionB; }
    bool HasOptionC() const { return m_optionC; }
    bool HasOptionD() const { return m_optionD; }
    bool HasOptionE() const { return m_optionE; }
    bool HasOptionBOrC() const { return m_optionB || m_optionC; }
    bool HasDegasPorts() const { return m_degasPorts; }
    // 9 with B, C or D; else 10 with A; else 8.
    int GetInstrumentTypeCode() const;
    void SetCalibrationComplete(bool complete) { m_calibrated = complete; }
    bool IsCalibratedOrSimulated() const { return m_calibrated || IsDemoSerial(); }

    // The text of a numbered message with its values (one number item each).
    static CStr FormatLogText(std::int32_t messageNumber, int count, const float* values,
                              const CFmtNum::CExpandContext* context);
    CStr BuildStatusText(int textNumber, const float values[4]) const override;
    // The gas-inlet name for an inlet number (truncated to 16 bits).
    CStr TextForValue(double value) const override;

    const CStr& GetGasPortName(int index) const;
    void SetGasPortName(int index, const CStr& name);
    // The first inlet whose name matches without regard to case; 0 when none.
    int FindGasPort(const CStr& name) const;
    bool IsKnownGas(const CStr& name) const;
    const CStr& GetAnalysisGas() const { return m_analysisGas; }
    void SetAnalysisGas(const CStr& name) { m_analysisGas = name; }
    void ClearAnalysisGas() { m_analysisGas.Empty(); }
    const CStr& GetSecondGas() const { return m_secondGas; }
    void SetSecondGas(const CStr& name) { m_secondGas = name; }
    void ClearSecondGas() { m_secondGas.Empty(); }

    // Per-port flags (ports 0 to 5) and degas positions (0 to 11); an index
    // out of range is ignored (answers false).
    void SetPortInUse(int port);
    void ClearPortInUse(int port);
    bool IsPortInUse(int port) const;
    int CountPortsInUse() const;
    void SetPortBusy(int position);
    void ClearPortBusy(int position);
    bool IsPortBusy(int position) const;
    bool IsAnyPortBusy() const;

    // The reservations below (and the degas positions above) tell the
    // configuration data parts when the unit turns busy or free, so that a
    // diagnostic that fell due meanwhile is offered once it is free.
    void AddAnalysis()
    {
        ChangeReservations([this] { ++m_kind0Running; });
    }
    void RemoveAnalysis()
    {
        ChangeReservations([this] {
            if (m_kind0Running > 0)
                --m_kind0Running;
        });
    }
    bool IsAnalysisRunning() const { return m_kind0Running != 0; }
    void SetKind1Reserved()
    {
        ChangeReservations([this] { m_kindReserved[0] = 1; });
    }
    void ClearKind1Reserved()
    {
        ChangeReservations([this] { m_kindReserved[0] = 0; });
    }
    void SetKind2Reserved()
    {
        ChangeReservations([this] { m_kindReserved[1] = 1; });
    }
    void ClearKind2Reserved()
    {
        ChangeReservations([this] { m_kindReserved[1] = 0; });
    }
    void SetKind3Reserved()
    {
        ChangeReservations([this] { m_kindReserved[2] = 1; });
    }
    void ClearKind3Reserved()
    {
        ChangeReservations([this] { m_kindReserved[2] = 0; });
    }
    void SetAnalysisSideReserved()
    {
        ChangeReservations([this] { m_analysisSide = 1; });
    }
    void ClearAnalysisSideReserved()
    {
        ChangeReservations([this] { m_analysisSide = 0; });
    }
    void SetDegasSideReserved()
    {
        ChangeReservations([this] { m_degasSide = 1; });
    }
    void ClearDegasSideReserved()
    {
        ChangeReservations([this] { m_degasSide = 0; });
    }
    bool IsInstrumentFree() const { return !IsAnalysisSideBusy(); }
    bool AreAllPortsFree() const { return !IsDegasSideBusy(); }

    void RegisterReportValueNames() override;
    void FillReportValues() override;
    bool IsBusy() const override { return IsAnalysisSideBusy() || IsDegasSideBusy(); }
    void Reserve() override;
    void Release() override;
    void SetReserved(int side, bool on) override;
    bool IsBusyFor(int side) const override { return side == 0 ? IsAnalysisSideBusy() : IsDegasSideBusy(); }

    // Text of the configuration dialog's port-layout line (0: none).
    int GetPortLayoutTextNumber() const;

    // Observer slots (used by CPortNotify).
    bool AttachPortFlagObserver(CPortNotify* observer);
    bool AttachPositionObserver(CPortNotify* observer);
    void DetachPortFlagObserver(CPortNotify* observer);
    void DetachPositionObserver(CPortNotify* observer);

private:
    // Runs the change, then tells the data parts when busy changed.
    template <typename F>
    void ChangeReservations(F change)
    {
        const bool wasBusy = IsBusy();
        change();
        if (IsBusy() != wasBusy)
            NotifyBusyChanged();
    }
    bool IsAnalysisSideBusy() const;
    bool IsDegasSideBusy() const;
    void NotifyPortFlag(int port);
    void NotifyPosition(int position);

    std::array<CStr, kGasInlets> m_gasNames;
    CStr m_analysisGas;
    CStr m_secondGas;
    bool m_optionA = false;
    bool m_optionD = false;
    bool m_optionE = true;
    bool m_optionB = false;
    bool m_optionC = false;
    int m_numPorts = 6;
    bool m_calibrated = false;
    std::int32_t m_kind0Running = 0;
    std::array<std::uint8_t, 3> m_kindReserved{};
    std::array<std::uint8_t, kPorts> m_portFlags{};
    std::array<std::uint8_t, kDegasPositions> m_positionFlags{};
    std::uint8_t m_analysisSide = 0;
    std::uint8_t m_degasSide = 0;
    bool m_degasPorts = true;
    std::array<CPortNotify*, 12> m_portObservers{};
    std::array<CPortNotify*, 24> m_positionObservers{};
};

// An observer of the port flags and/or the degas positions of a unit.
class CPortNotify {
public:
    explicit CPortNotify(std::shared_ptr<CInstConfig5130> config) : m_config(std::move(config)) {}
    CPortNotify(const CPortNotify&) = delete;
    CPortNotify& operator=(const CPortNotify&) = delete;
    virtual ~CPortNotify();
    virtual void OnPortChanged(int index) = 0;

    void AttachPortFlags();
    void DetachPortFlags();
    void Attach();
    void Detach();

private:
    std::int16_t m_onPortFlags = 0;
    std::int16_t m_onPositions = 0;
    std::shared_ptr<CInstConfig5130> m_config;
};
