#pragma once
// The centre line and control limits of one graph of a control chart
// (record version 1; 37 bytes with the version byte): limit kind u16 (0
// none, 1 mean +- sigma multiple x standard deviation, 2 entered limits),
// centre kind u16 (0 none, 1 the mean, 2 an entered value), then f64 centre
// value, sigma multiple, upper limit, lower limit.

#include <cstdint>

#include "foundation/CDataContainer.h"
#include "foundation/TFormatter.h"

class CSPCControlData : public CDataContainer {
public:
    enum ELimit : std::uint16_t { kNoLimits = 0, kSigmaLimits = 1, kEnteredLimits = 2 };
    enum ECenter : std::uint16_t { kNoCenter = 0, kMeanCenter = 1, kEnteredCenter = 2 };

    CSPCControlData() { SetDefaults(); }

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 37; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    // The generic format of the entered values (-10000 to 10000, default 0,
    // 11 wide, 4 decimals) and of the sigma multiple (0 to 9, default 3).
    static const TFormatter<double>& ValueFormatter();
    static const TFormatter<double>& SigmaFormatter();

    std::uint16_t limitKind = kNoLimits;
    std::uint16_t centerKind = kNoCenter;
    double centerValue = 0.0;
    double sigma = 3.0;
    double upper = 0.0;
    double lower = 0.0;

    // The limits dialog (installed by the windows): runs on this record and
    // answers whether the user confirmed.
    using Dialog = bool (*)(CSPCControlData& data, int graphNumber);
    static void SetDialog(Dialog dialog);
    // Runs the dialog on the record; when it is not confirmed the record is
    // put back as it was. True.
    bool Edit(int graphNumber);
};
