#pragma once
// CCalUnitParts: the calibration parts of one analyzer unit, built with the
// unit (CInstrumentSystem5130::AddComponentBuilder). It makes the unit's
// calibration service (CCalSystem) on "cal<serial>.dat", binds it to the
// unit's initialisation channel (message 2 out; messages 101 and 102 in)
// and manual channel (the calibration commands), hands it the block the
// start-up exchange kept, and writes the calibration report into the unit's
// information file.
//
// The block kept from the start-up is merged like every later one: a newer
// record on the PC goes back to the analyzer, a newer one from the analyzer
// is saved; so the record is sent at every initialisation when it differs.

#include "calibration/CCalSystem.h"
#include "instrument/CInstInit5130.h"

#include <functional>
#include <memory>

class CCommManual;
class CFileManager;
class CInstrumentSystem5130;

class CCalUnitParts : public ICalibrationBlockSink {
public:
    explicit CCalUnitParts(CInstrumentSystem5130& system);
    ~CCalUnitParts() override;
    CCalUnitParts(const CCalUnitParts&) = delete;
    CCalUnitParts& operator=(const CCalUnitParts&) = delete;

    CCalSystem& GetService() { return *m_service; }
    CInstrumentSystem5130& GetSystem() { return m_system; }

    void OnCalibrationBlock(const std::uint8_t* block, std::int32_t kind) override;
    void OnCalibrationCleared() override;

    // Registers the builder (the composition root calls it once); the
    // unit's information file gets the calibration report.
    static void Install();
    // The parts the builder made for a unit (none before it ran).
    static CCalUnitParts* Find(const CInstrumentSystemBase& system);

private:
    CInstrumentSystem5130& m_system;
    CInstInitInit5130* m_init = nullptr;
    std::unique_ptr<CFileManager> m_files;
    std::unique_ptr<CCalSystem> m_service;
};

// Sends a calibration command's payload on the manual channel by its
// message number (2 to 14; an unknown number or a payload of the wrong
// size sends nothing). False when nothing was sent.
bool SendManualCalibration(CCommManual& manual, std::uint8_t id, const std::vector<std::uint8_t>& payload);
