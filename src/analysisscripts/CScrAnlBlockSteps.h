#pragma once
// The starts of the three block kinds of a script and the store-recording
// step:
// - CScrAnlRepeatStart (kind 4): repeats the steps up to its end a number of
//   times (record 32754) or under a pressure- or vacuum-slope condition the
//   analyzer evaluates (record 32757).
// - CScrAnlDoIfStart51 (kind 13): runs the steps up to its end only when
//   eight analyzer inputs have the states of its show-if condition (32758).
// - CScrAnlRecordStart (kind 1): records a set of channels at an interval
//   into a named data block until its end (32760, 32761, 32762).
// - CScrAnlStoreRecording (kind 3): one reading of a set of channels into a
//   named data block (32760, 32761, 32764).
// Recording steps of the same name share one block of the script's record
// set; its index is the block's position in name order.

#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrShowIfData.h"

#include <array>

class CScrAnlRepeatStart : public CScrAnlStep {
public:
    static constexpr double kMinSlope = 0.000001, kMaxSlope = 500.0;

    CScrAnlRepeatStart() { SetDefaults(); }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 37; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    std::uint16_t GetKind() const override { return scrkind::kRepeatStart; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlRepeatStart>(*this); }
    bool HasEditor() const override { return true; }
    CStr GetKindName() const override { return CStr(30088); }
    CStr GetListText() const override;
    bool IsRepeatStart() const override { return true; }
    std::unique_ptr<CScrAnlStep> CreateBlockEnd() const override;
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override;

    // Sources of the slope kinds: pressure transducers 0 to 15, vacuum ports 0 and 1.
    static constexpr std::int16_t kLastPressureSource = 15, kLastVacuumSource = 1;
    static CStr GetPressureSourceName(std::int32_t source);
    static CStr GetVacuumSourceName(std::int32_t source);

    std::uint16_t Count = 1;
    std::uint16_t PressureRepeatValue = 1;
    std::uint16_t VacuumRepeatValue = 1;
    std::uint16_t RepeatKind = 0;
    std::int16_t PressureSource = 0;
    std::int16_t VacuumSource = 0;
    double PressureSlope = 100.0;
    double VacuumSlope = 100.0;
    std::uint16_t PressureParam1 = 1;
    std::uint16_t VacuumParam1 = 1;
    std::uint16_t PressureParam2 = 11;
    std::uint16_t VacuumParam2 = 11;
};

// The conditional start: the step base plus a show-if condition and the
// settings fixed when the prototype is built.
class CScrAnlDoIfStart : public CScrAnlStep {
public:
    struct SSettings {
        std::uint16_t kind = scrkind::kDoIfStart;
        std::uint16_t endKind = scrkind::kDoIfStop;
        int inputNameBase = 30383;
        int dialogTemplate = 30000;
        int alwaysControl = 1362;
        int firstRadioControl = 1364;
    };
    CScrAnlDoIfStart(std::int32_t flavour, const SSettings& settings) : Condition(flavour), m_settings(settings) {}

    void SetDefaults() override { Condition.SetDefaults(); }
    std::uint32_t GetSize() const override { return 1 + Condition.GetSize(); }
    std::uint16_t GetKind() const override { return m_settings.kind; }
    bool HasEditor() const override { return true; }
    bool CanInsertAt(const CScrStepArray& steps, std::size_t position) const override;
    CStr GetKindName() const override { return CStr(3085); }
    CStr GetListText() const override;
    CStr GetDetailText() const override;
    // The printed listing names each input with its state, as the detail
    // field does, rather than the step list's shorter line.
    CStr GetReportText() const override { return GetDetailText(); }
    bool IsDoIfStart() const override { return true; }
    std::unique_ptr<CScrAnlStep> CreateBlockEnd() const override;
    const SSettings& Settings() const { return m_settings; }
    CStr GetInputName(std::size_t input) const { return CStr(m_settings.inputNameBase + static_cast<int>(input)); }

    CScrShowIfData Condition;

private:
    SSettings m_settings;
};

class CScrAnlDoIfStart51 : public CScrAnlDoIfStart {
public:
    using CScrAnlDoIfStart::CScrAnlDoIfStart;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override { return Condition.Write(os); }
    std::uint8_t GetVersion() const override { return 4; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlDoIfStart51>(*this); }
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override;
};

// The recording data shared by the recording start and the store step.
class CScrAnlRecordData : public CDataContainer {
public:
    static constexpr int kChannels = 45;
    static constexpr std::uint16_t kNeverRecorded = 65535;

    explicit CScrAnlRecordData(const char16_t* defaultName = u"Continuous");
    CScrAnlRecordData(const CScrAnlRecordData& other);
    CScrAnlRecordData& operator=(const CScrAnlRecordData& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return RecordName.GetStreamSize() + 91; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Channel numbers of the set flags, in channel order.
    std::vector<std::uint16_t> GetSelectedChannels() const;
    CStr GetSelectedNames() const;
    static CStr GetChannelName(std::uint16_t channel) { return CStr(30391 + channel); }

    std::int32_t flavour = 0;
    std::array<std::uint16_t, kChannels> channelNumbers{};
    CStr defaultName;
    CStr RecordName;
    std::array<std::uint16_t, kChannels> Record{};
};

// Shared by the two recording kinds: the record set registration.
class CScrAnlRecordingStep : public CScrAnlStep {
public:
    explicit CScrAnlRecordingStep(const char16_t* defaultName) : Data(defaultName) {}
    void AttachRecord(CScrRecordSet& set) override;
    void DetachRecord(CScrRecordSet& set) override;
    bool CanAttachRecord(const CScrRecordSet& set) const override;
    CStr GetRecordName() const override { return Data.RecordName; }
    bool HasEditor() const override { return true; }

    CScrAnlRecordData Data;

protected:
    // 32760 and 32761 for this step's block; the block index, or -1 when the
    // set holds no block of the name.
    int CompileBlock(CScrScript5130& buffer, CScrRecordSet& set) const;
};

class CScrAnlRecordStart : public CScrAnlRecordingStep {
public:
    static constexpr double kMinInterval = 0.01, kMaxInterval = 999.99;

    CScrAnlRecordStart() : CScrAnlRecordingStep(u"Continuous") { SetDefaults(); }
    void SetDefaults() override
    {
        Data.SetDefaults();
        Interval = 1.0;
    }
    std::uint32_t GetSize() const override { return Data.GetSize() + 9; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }
    std::uint16_t GetKind() const override { return scrkind::kRecordStart; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlRecordStart>(*this); }
    bool CanInsertAt(const CScrStepArray& steps, std::size_t position) const override;
    CStr GetKindName() const override { return CStr(30094); }
    CStr GetListText() const override;
    CStr GetDetailText() const override;
    CStr GetReportText() const override { return GetDetailText(); }
    bool IsRecordStart() const override { return true; }
    std::unique_ptr<CScrAnlStep> CreateBlockEnd() const override;
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet& set) override;

    double Interval = 1.0; // seconds
};

class CScrAnlStoreRecording : public CScrAnlRecordingStep {
public:
    CScrAnlStoreRecording() : CScrAnlRecordingStep(u"Store") { SetDefaults(); }
    void SetDefaults() override
    {
        Data.SetDefaults();
        Text33.Empty();
        Text34.Empty();
        Text35.Empty();
    }
    std::uint32_t GetSize() const override
    {
        return Data.GetSize() + Text33.GetStreamSize() + Text34.GetStreamSize() + Text35.GetStreamSize() + 1;
    }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }
    std::uint16_t GetKind() const override { return scrkind::kStoreRecording; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlStoreRecording>(*this); }
    CStr GetKindName() const override { return CStr(30099); }
    CStr GetListText() const override;
    CStr GetDetailText() const override;
    CStr GetReportText() const override { return GetDetailText(); }
    CStr GetChannelText(std::uint16_t channel) const override;
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet& set) override;

    CStr Text33, Text34, Text35;
};
