#pragma once
// Saturation pressure and temperature options: where the Po of the analysis
// gas and the bath temperature come from (PoEnum, TempEnum), the entered
// values, the Po measurement interval, the ambient temperature, and the gas
// whose measured saturation pressure can give the bath temperature (the
// Psat gas: name, description, saturation-pressure list, manifold
// pressure). The Psat gas's full adsorptive part belongs to the analysis
// conditions; these options only point to it.
//
// Stored form (version 9): u16 Po type, u16 temperature type, Po interval,
// entered Po, entered temperature, sample Po, ambient temperature
// (doubles), the Psat gas's name and description (text records), its
// saturation-pressure list record, its manifold pressure and the Po used
// while the temperature is calculated (doubles). 61 bytes plus the texts
// and the list.

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"
#include "foundation/QuantityTypes.h"
#include "gasprops/CPsatVsTDC.h"

#include <cstdint>
#include <functional>

// How Po is obtained.
enum PoEnum : std::uint16_t {
    PoEntered = 0,
    PoMeasureInterval = 1,
    PoCalculateFromPsat = 2,
    PoMeasurePort3 = 3,
    PoMeasureSample = 4,
    PoMeasureEach = 5,
    PoMeasureAndAdjust = 6,
    PoCalculateFromT = 7,
    PoMeasureOverSource = 8,
};

// How the bath temperature is obtained.
enum TempEnum : std::uint16_t { TempEntered = 0, TempCalculatedFromPo = 1 };

class PoAndTDC : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr std::uint8_t kVersion = 9;

    // psatDescription gives the description of the Psat gas's adsorptive
    // part (shown in the report for Po type 2).
    PoAndTDC(CCoordSubset* owner, std::function<CStr()> psatDescription = {});
    PoAndTDC& operator=(const PoAndTDC& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }

    // The field that holds Po for the current types: calcTempPo while the
    // temperature is calculated from a measured Po (types 1, 2, 3, 5, 6,
    // 8), samplePo for type 4, else enteredPo.
    DPoPress& GetPoValue();
    const DPoPress& GetPoValue() const;
    void SetPoValue(double po) { GetPoValue() = po; }
    bool IsCalculatedTemperaturePo() const;
    // The stored ambient temperature under field flag 1051, else 298 K.
    double GetAmbientTemperature() const;
    // An absolute-pressure analysis has an entered Po.
    void ForceEnteredPo(bool force);

    // The combined choice of the editors for a temperature type and a Po type.
    static std::uint16_t GetPoSelection(std::uint16_t temperatureType, std::uint16_t poType);

    // A Po type with the temperature type that goes with it.
    struct SPair {
        std::uint16_t poType = PoEntered;
        std::uint16_t temperatureType = TempEntered;
        bool operator==(const SPair&) const = default;
    };
    // The pair a run uses, which is also the pair the Po and T page of this
    // model shows: a stored pair the page's form has no choice for counts as
    // the choice the page shows for it (combined forms: Po type 2 with an
    // entered temperature as "from the Psat gas", Po type 8 and any Po type
    // above 2 with a calculated temperature as entered, on the short form
    // "measured and adjusted" as "from the Psat gas"; separate form: port 3
    // as entered, "measure each" as "at an interval" where the model cannot
    // measure each point), and an absolute-pressure analysis has an entered
    // Po. The stored pair stays until the user chooses, so a file reads
    // back as it was written and viewing a page marks nothing changed.
    SPair PairInUse(bool absolute) const;
    // Whether the temperature of the pair is calculated from a measured Po.
    static bool IsCalculatedTemperaturePo(SPair pair);
    // The Po value field of the pair (see GetPoValue).
    const DPoPress& GetPoValue(SPair pair) const;
    // The caption of a combined choice, fed with the Po symbol.
    static CStr FormatPoLabel(std::uint16_t choice, bool collected);

    // The rows of the pair in use (PairInUse).
    void AddReportTables(SReportTables& out, bool listing, bool absolute) const;

    std::uint16_t PoType = PoEntered;
    std::uint16_t temperatureType = TempEntered;
    DPoMeasurementInterval poInterval;
    DPoPress enteredPo;
    DBathTemp enteredTemperature;
    DPoPress samplePo;
    DAmbientTemperature ambientTemperature;
    CStr psatGasName;
    CStr psatGasDescription;
    CPsatVsTDC psatGasPsatVsT;
    double psatGasManifoldPressure = 900.0;
    DPoPress calcTempPo;

private:
    std::function<CStr()> m_psatDescription;
};

// The current text of the Po symbol unit.
CStr PoSymbolText();

// The Po option of the separate forms (buttons 12600 + code): 0 measure
// each (Po type 5), 1 over the sample (4), 2 measure and adjust (6), 3 over
// the source (8), 4 from the Psat gas (2), 5 from the temperature (7), 6
// entered (0), 7 at an interval (1).
std::uint16_t PoTypeFromPoOption(std::int32_t option);
std::int32_t PoOptionFromPoType(std::uint16_t poType);
// The pair a combined choice writes: codes 0 and 10 Po type 2, 1 and 4
// type 1, 3 type 7, 6 type 4, 7 type 3, 8 type 5, 9 type 6, else 0; the
// temperature is calculated for codes 0, 1 and 2.
std::uint16_t PoSelToPoType(std::uint16_t selection);
inline std::uint16_t PoSelToTempType(std::uint16_t selection)
{
    return selection <= 2 ? 1 : 0;
}

// The form of the Po and T page for a model's field flags. The full
// conditions editor (flag 1028): 5222 (1024), 5030 (1029), 5219 (1054 or
// option switch 20), else 5217. The table editor: with 1049 5510 (1044),
// 5219 or 5217; 1032 5030, 1024 5222, 1044 5510, else 5216.
int PoAndTPageForm(const CSubsetOptions& options, bool tableEditor);
// The form of the page the conditions editor of this model opens.
int PoAndTPageFormInUse(const CSubsetOptions& options);
