#pragma once
// CDFTRegularization: how strongly a DFT report smooths its fitted
// distribution (Tikhonov regularization parameter), stored in the report
// options of sample and method files.
//
// Fifteen parameters: entry 0 is no smoothing, entries 1 to 13 run from 1e-5
// to 10 in half decades, entry 14 is the user's own value. Stored record
// (version 3): u16 index, the fifteen parameters as f64, u16 smoothing flag.
// Version 1 held five parameters, version 2 no flag.

#include <cstdint>

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "foundation/TFormattedNumeric.h"

class CDFTRegularization : public CDataContainer {
public:
    static constexpr int kEntryCount = 15;
    static constexpr std::uint16_t kUserEntry = 14;

    // The selected entry, 0 .. 14.
    using EType = std::uint16_t;

    // A regularization parameter: limits 0 and 10, default 0, shown and
    // edited with 5 decimals in fixed notation, 8 wide.
    class DRegParam : public TFormattedNumeric<double> {
    public:
        DRegParam();
        explicit DRegParam(double value);
        static const TFormatter<double>& GetFormatter();
    };

    CDFTRegularization() { SetDefaults(); }
    // Defaults, then the entry whose display text equals the value's; when
    // none does, the user entry with the value's magnitude.
    explicit CDFTRegularization(double value);
    CDFTRegularization(const CDFTRegularization& other);
    CDFTRegularization& operator=(const CDFTRegularization& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 125; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }

    double GetRegParam() const { return GetParam(index); }
    // Parameter i; 0 for i above 14.
    double GetParam(int i) const;
    double GetValue(int i) const { return GetParam(i); }
    int GetIndex() const { return index; }
    int GetSelectedIndex() const { return index; }
    // Text 3346 with the display text of the selected entry; empty for an
    // index above 14.
    CStr GetText() const;
    CStr GetSelectedText() const { return GetText(); }
    // Display text of entry i (empty above 14).
    CStr GetParamText(int i) const;

    static double GetDefaultParam(int i);

    std::uint16_t logWidthSmoothing = 1;
    EType index = 0;
    DRegParam params[kEntryCount];
};
