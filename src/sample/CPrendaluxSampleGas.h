#pragma once
// The per-port record through which a degas port or an external degas unit
// holds the sample file it degasses: it opens the sample, writes the degas
// events into the sample's log, stores the degas conditions that were run
// into the sample, marks the sample degassed and sets its status (32 while
// degassing, 64 when done).
//
// Record (version 1): 32-bit start time (seconds since 1970), then the
// sample's path. Reading a record re-attaches the sample held by a running
// degas (status 2).

#include "datafiles/CFileSpec.h"
#include "foundation/CDataContainer.h"

#include <cstdint>
#include <memory>

class CDegasCond;
class CGasAdsSample;

// The per-port interface the degas units use.
class CPrendaluxSample : public CDataContainer {
public:
    virtual bool AttachSample(const CFileSpec& path) = 0;
    virtual void ReleaseSample() = 0;
    virtual void GetPath(CFileSpec& path) const = 0;
    virtual void SetName(const CStr& text) = 0;
    virtual CStr GetName() const = 0;
    virtual bool HasSample() const = 0;
    virtual bool LogNow(const CStr& text) = 0;
    virtual bool LogAtMinute(std::int32_t minutes, const CStr& text) = 0;
    virtual CDegasCond* GetDegasCond() = 0;
    virtual void ApplyDegasConditions(CDegasCond& conditions) = 0;
    virtual void FinishDegas() = 0;
    virtual bool SaveSample(const CFileSpec& path) = 0;

    std::uint8_t m_flag = 0; // kept for the degas units
};

class CPrendaluxSampleGas : public CPrendaluxSample {
public:
    static constexpr std::uint16_t kStatusDegassing = 32;
    static constexpr std::uint16_t kStatusDegassed = 64;
    static constexpr int kMessageHasData = 2641;
    static constexpr int kMessageNoFolder = 2646;
    static constexpr int kMessageNotWritable = 2647;
    static constexpr int kMessageNotSaved = 52700;           // %s: the sample's path
    static constexpr int kMessageConditionsNotSaved = 52701; // %s: the conditions' path

    CPrendaluxSampleGas();
    ~CPrendaluxSampleGas() override;

    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override { ReleaseSample(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Opens the sample file; only a sample without data (8) or a degassed
    // one (64) is taken. The path already attached is not reopened.
    bool AttachSample(const CFileSpec& path) override;
    void ReleaseSample() override;
    void GetPath(CFileSpec& path) const override;
    void SetName(const CStr& text) override;
    CStr GetName() const override;
    bool HasSample() const override { return m_sample != nullptr; }
    // A log entry stamped now, then the sample saved; the save's result.
    bool LogNow(const CStr& text) override;
    // As LogNow, stamped minutes after the start time.
    bool LogAtMinute(std::int32_t minutes, const CStr& text) override;
    CDegasCond* GetDegasCond() override;
    // Saves the conditions to their file, copies them into the sample, marks
    // it degassed and reopens it for the run (status 32); the start time
    // becomes now. A save that fails is told, naming the file and the cause.
    void ApplyDegasConditions(CDegasCond& conditions) override;
    // Status 64, saved (a failure is told), released.
    void FinishDegas() override;
    bool SaveSample(const CFileSpec& path) override;

    std::uint32_t GetStartTime() const { return m_startTime; }
    CGasAdsSample* GetSample() const { return m_sample.get(); }

protected:
    // Holds a sample that a derived link opened and checked itself.
    void AdoptSample(std::unique_ptr<CGasAdsSample> sample);
    // Saves the held sample in its file; a failure is told once (a modal
    // error, or a notice while a unit runs) naming the file and the cause.
    bool SaveSampleOrTell(bool modal);

private:
    bool LogAt(std::int64_t seconds, const CStr& text);
    void Reopen(const CFileSpec& path, std::uint16_t status);

    std::unique_ptr<CGasAdsSample> m_sample;
    std::uint32_t m_startTime = 0;
    bool m_failureTold = false; // a failed save of the held sample was told
};
