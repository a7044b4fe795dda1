#pragma once
// CInstGasConfig: which gas is connected to each of the unit's six gas
// inlets, kept as subset 1367 in the unit's configuration data file
// ("<serial>.cfg" in the hardware folder). It pushes the names into the
// model configuration (and to a name observer, the manual-command side) and
// takes part in the configuration dialog: a snapshot while the dialog is
// open, saved on acceptance, restored on cancel.
//
// The section is created only when the file has none (a new unit). A file
// or section that exists but cannot be read is never written over: the
// names stay empty and the part is not attached, so later saves do nothing.
//
// Stored form: version byte 1 (a newer version is refused), then six names
// as string records, inlet 0 first.

#include "datafiles/CCoordSubset.h"
#include "instrument/CInstConfig5130.h"

#include <array>
#include <memory>

// Told every inlet name when the names are pushed.
class CGasNameObserver {
public:
    virtual ~CGasNameObserver() = default;
    virtual void OnGasNameChanged(int inlet, const CStr& name) = 0;
};

class CInstGasConfig : public CCoordSubset, public CInstConfigData {
public:
    static constexpr std::uint16_t kSubsetType = 1367;
    // Dialog control of inlet 0's gas box; inlets 1 to 5 follow.
    static constexpr std::uint32_t kFirstGasControl = 507;

    CInstGasConfig(CInstConfig5130* config, std::shared_ptr<void> owner);
    ~CInstGasConfig() override;

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    std::uint8_t GetVersion() const override { return 1; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // A request without a data stream is accepted at once.
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override;

    // Adds one gas box per inlet (disabled while the unit is busy).
    void OnDialogOpening(IInstConfigDialogFields* dialog) override;
    void OnDialogAccepted() override;
    void OnDialogCancelled() override;

    void SetNameObserver(CGasNameObserver* observer);
    void PushNames();
    const CStr& GetName(int inlet) const;
    // A gas box's choice for an inlet: changes the record at once; the model
    // configuration learns it on acceptance. Out-of-range inlets are ignored.
    void OnGasChanged(int inlet, const CStr& name);
    // The gas box of a dialog control (507 + inlet); other ids do nothing.
    void OnGasControlChanged(std::uint32_t controlId, const CStr& name);

    // Writes the record into the unit's file; false when it cannot, or when
    // the part is not attached (the caller reports it).
    bool SaveNames();

private:
    CInstConfig5130* m_modelConfig;
    CGasNameObserver* m_observer = nullptr;
    std::array<CStr, CInstConfig5130::kGasInlets> m_names;
};
