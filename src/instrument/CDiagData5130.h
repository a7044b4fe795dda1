#pragma once
// CDiagData5130: the analyzer unit's diagnostic records, kept as section
// 1616 of the unit's state file so that they survive restarts: the
// analyses started and completed, the manifold outgas rate the analyzer
// reports (status item 116) and a ring of the last 100 nitrogen
// saturation pressures measured during analyses. The service-due record
// keeps its values in the settings file and has no body here.
//
// The analysis states count into it (CountAnalysisStarted after a port's
// request went out, CountAnalysisCompleted when a port finished with
// points, AddNitrogenP0 for a new measured Po of a nitrogen analysis).
// Every change saves the section at once and restarts a 100 ms timer whose
// expiry tells the observers once (several changes, one notice).
//
// The section lives in the unit's configuration data file (the "Hardware"
// folder), written directly as the analysis wizards write theirs: the
// unit's state file is held for editing by the degas positions through the
// file manager, and a second writer beside it could overwrite the other's
// section.
//
// Section 1616, version 1, 429 bytes: record 0 (version, int32 started,
// int32 completed), record 1 (version only), record 2 (version, float32
// rate), record 3 (version, int32 full, int32 next position, float32 last
// value, 100 float32 values). A section that cannot be read leaves every
// record at its defaults; one that cannot be written keeps the counts in
// memory only.

#include "datafiles/CCoordSubset.h"
#include "link/CCommOperationNotify.h"
#include "link/CTimeOneShot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CInstConfig5130;
class CInstrument;

class CDiagData5130 : public CCoordSubset, public CCommOperationNotify, public CTimeOneShotEvH {
public:
    static constexpr std::uint16_t kSubsetType = 1616;
    static constexpr std::uint32_t kNotifyMs = 100;
    static constexpr int kRingCapacity = 100;
    static constexpr std::uint32_t kSectionSize = 429;

    class CObserver {
    public:
        virtual ~CObserver() = default;
        virtual void OnDiagDataChanged() = 0;
    };

    // Reads the section of the unit's configuration data file and listens
    // to the instrument's operation channel.
    explicit CDiagData5130(CInstrument& instrument);
    ~CDiagData5130() override;

    void CountAnalysisStarted();
    void CountAnalysisCompleted();
    // A measured nitrogen saturation pressure (mmHg).
    void AddNitrogenP0(float value);
    // Status item 116: the manifold outgas rate; 0 is ignored.
    void OnDiagValue(float value) override;

    std::int32_t GetStarted() const { return m_started; }
    std::int32_t GetCompleted() const { return m_completed; }
    float GetOutgasRate() const { return m_rate; }
    // The saturation pressures in the ring, oldest first.
    std::vector<float> GetNitrogenP0Values() const;

    // Registers once (told at once); RemoveObserver forgets it.
    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return 1; }
    bool CanReadVersion(std::uint8_t version) const override { return version == 1; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return kSectionSize; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    void OnTimeOut() override;

    bool ReadSection();
    bool WriteSection();
    CStr GetFilePath() const;

private:
    void Changed();

    std::shared_ptr<CInstConfig5130> m_config;
    bool m_writable = true;
    bool m_ready = false;
    std::int32_t m_started = 0;
    std::int32_t m_completed = 0;
    float m_rate = 0.0F;
    std::int32_t m_full = 0;
    std::int32_t m_nextPos = 0;
    float m_lastValue = 0.0F;
    std::array<float, kRingCapacity> m_values{};
    std::vector<CObserver*> m_observers;
    CTimeOneShot m_notify;
};
