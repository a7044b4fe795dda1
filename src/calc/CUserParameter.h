#pragma once
// One user parameter of a sample: a named number the user attaches to the
// sample information, shown by reports and exports.
//
// Stored form (version 2): the data-container version byte, then the name
// (tagged string record), the value (64-bit double) and the flag (16-bit;
// 0 the parameter is in use, anything else it is not). Version 1 and older
// hold the name as a fixed text of 16 characters.

#include <cstdint>

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

class CUserParameter : public CDataContainer {
public:
    static constexpr int kLegacyNameLength = 16;

    CUserParameter();
    // Copies name, value and flag; the copy starts with no snapshots.
    CUserParameter(const CUserParameter& other);
    // Copies name, value and flag; the target's snapshots stay as they were.
    CUserParameter& operator=(const CUserParameter& other);
    ~CUserParameter() override;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    CStr Name;
    double Value = 0.0;
    std::uint16_t Disabled = 1;
};
