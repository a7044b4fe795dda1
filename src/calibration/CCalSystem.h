#pragma once
// CCalSystem: a unit's calibration service. Owns the calibration record,
// remembers which calibration the PC last asked the analyzer for, and when
// the analyzer answers with its calibration block merges it, saves it,
// returns the merged block when the PC's copy is newer, and writes the log
// entry and the notice of the pending calibration. Imports and exports the
// record, and writes the calibration part of the unit's report.
//
// The analyzer is reached through a small port (message 2 on the
// initialisation channel, manual messages) so the service stays headless.

#include "calibration/CCalDat.h"
#include "calibration/CalibrationPayloads.h"

#include <functional>
#include <memory>
#include <vector>

class CInstConfig5130;
namespace NInstLog {
class CInstLogBase;
}

class CCalSystem {
public:
    // Pending calibration kinds: what the PC last asked the analyzer to do.
    enum EPending : std::int32_t {
        kNone = 0,
        kManifoldTemperature = 1,
        kScale1000 = 2,
        kScale10 = 3,
        kScaleLow = 4,
        kNominal1000 = 5,
        kNominal10 = 6,
        kNominalLow = 7,
        kGaugeLow = 8,
        kGaugeHigh = 9,
        kServo = 10,
        kScaleDegas = 11,
        kNominalDegas = 12,
        kDegasGaugeLow = 13,
        kDegasGaugeHigh = 14,
        kVolume = 15,
    };
    // The kind of a received block that replaces the record whole.
    static constexpr std::int32_t kTakeAllBlock = 3;

    // How the service reaches the analyzer: initialisation-channel message 2
    // (the 656 bytes as stored) and a manual-channel message.
    struct SAnalyzerPort {
        std::function<void(const std::uint8_t* block)> sendCalibration;
        std::function<void(std::uint8_t id, const std::vector<std::uint8_t>& payload)> sendManual;
    };

    // The record lives in the configuration's calibration path
    // ("cal<serial>.dat" in the unit's folder).
    CCalSystem(CFileManager* manager, std::shared_ptr<CInstConfig5130> config, NInstLog::CInstLogBase* log);
    ~CCalSystem();

    void SetAnalyzerPort(SAnalyzerPort port) { m_port = std::move(port); }
    CCalDat& GetRecord() { return *m_record; }
    const std::shared_ptr<CInstConfig5130>& GetConfig() const { return m_config; }

    // The record's completeness into the configuration.
    void Bind();
    // The analyzer's block (message 101) with its kind.
    void OnCalibrationBlock(const std::uint8_t* block, std::int32_t kind);
    void ClearPending() { m_pending = kNone; }
    void SetPending(std::int32_t kind, double value);
    std::int32_t GetPending() const { return m_pending; }
    // Stores the reference volume (cm3) in the PC block and sends manual
    // message 14 with both volumes as 32-bit floats, first volume first.
    void SendVolumeCalibration(float reference, float first, float second);
    // The calibration commands behind the unit's calibration menu: each
    // sends its manual message and sets the pending kind with the value sent
    // (0 for the nominal commands).
    void SendScale1000(const calpayload::SScale1000Choice& choice, float value);
    void SendScale1000Nominal(const calpayload::SScale1000Choice& choice);
    // kScale10, kScaleLow or kScaleDegas with an entered value.
    void SendScaleValue(EPending kind, float value);
    // kNominal10, kNominalLow or kNominalDegas.
    void SendScaleNominal(EPending kind);
    void SendVacuumGauge(bool analysisSide, bool lowPoint, float value);
    void SendManifoldTemperature(double kelvin);
    void SendServoCommand();

    // The index (0 to 5) of the gas inlet named "N2" regardless of case, the
    // inlet the match and servo calibrations run on; -1 when none is.
    static int FindNitrogenInlet(const CInstConfig5130& config);

    // Sends the record's block to the analyzer (initialisation message 2).
    void SendBlock();
    // Saves the record into the unit's calibration file; a save that fails
    // says which file (error 2276) and the record keeps its values.
    bool SaveRecord();

    // Reads the record from a file the user chose; a file that is not a
    // calibration record, or a save that fails, leaves the record as it was.
    bool ImportFile(const CFileSpec& path);
    // Saves the record into a file the user chose; the record stays on its own file.
    bool ExportFile(const CFileSpec& path);
    // The calibration part of the unit's report (CR LF lines).
    CStr BuildReport() const;

    // The unit's configuration dialog offers a button that opens the
    // calibration display (the windows give it; without it there is no
    // button) and, in service mode on the analyzer variant with auxiliary
    // units (option switch 16), the two auxiliary units' names: OK keeps
    // them in the record by the port-count rule and saves it.
    void SetDisplayOpener(std::function<void()> open) { m_openDisplay = std::move(open); }
    static constexpr unsigned kDisplayButton = 516;
    static constexpr unsigned kAuxiliaryName1 = 630, kAuxiliaryName2 = 631;
    static constexpr int kAuxiliaryNameLength = 40;

private:
    class CConfigPart;

    void SendManual(std::uint8_t id, const std::vector<std::uint8_t>& payload);
    void ReportPending();
    void LogEvent(const CStr& text);

    std::shared_ptr<CInstConfig5130> m_config;
    NInstLog::CInstLogBase* m_log;
    std::unique_ptr<CCalDat> m_record;
    std::function<void()> m_openDisplay;
    std::unique_ptr<CConfigPart> m_configPart; // after the record it edits
    SAnalyzerPort m_port;
    std::int32_t m_pending = kNone;
    double m_sentValue = 0.0;
};
