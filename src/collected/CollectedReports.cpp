// The collected data in reports: the data set every report type calculates
// from, the sample report's collected-data tables and the captions.
#include "collected/CGasAdsCollectedData.h"

#include "conditions/CAdsorptiveDataSubset.h"
#include "foundation/CFormat.h"

#include <algorithm>

int CGasAdsCollectedData::BuildGADData(ICollectedDataSet& set)
{
    set.Reset();
    const int status = RecalculateWithStatus();

    const std::uint16_t rows = m_pressures.GetCount();
    const std::uint16_t adsorption = std::min(m_pressures.GetAdsorptionCount(), rows);
    const double temperature = GetAnalysisTemperature();
    set.SetAdsorptionPointCount(adsorption);
    set.SetAnalysisTemperature(temperature);
    if (m_adsorptive != nullptr) {
        set.SetAdsorptiveName(m_adsorptive->GetAdsorptiveName());
        if (CGasCompressibilityBase* z = GetGasCompressibility())
            set.SetDensityConversionFactor(m_adsorptive->GetDensityConversionFactor(temperature, *z));
        set.SetCrossSectionalArea(m_adsorptive->GetCrossSectionalArea());
        set.SetHardSphereDiameter(m_adsorptive->GetHardSphereDiameter());
    } else {
        set.SetAdsorptiveName(CStr());
    }
    set.SetInstrumentType(GetInstrumentTypeLetter());
    for (std::uint16_t i = 0; i < rows; ++i)
        set.AddRow(m_pressures.GetAt(i));

    // Rows in use: a second cycle after the bottom of the desorption branch
    // is left out.
    std::size_t used = rows;
    if (rows > adsorption) {
        std::vector<double> relative(rows);
        for (std::uint16_t i = 0; i < rows; ++i)
            relative[i] = m_pressures.GetAt(i).ValueAtConst(1);
        std::size_t top = 0, bottom = 0;
        FindBranchTurningPoints(relative, 0, true, top, bottom);
        if (adsorption > 0 && top + 1 == adsorption && bottom > top)
            used = bottom + 1;
    }
    // The top point counts in both branches unless Po was measured over the
    // sample (then the desorption branch starts after it). No rows: none.
    std::size_t desorption = 0;
    if (rows > 0 && used >= adsorption)
        desorption = used - adsorption + (m_poAndT.havePoOverSample != 0 ? 0 : 1);
    set.SetDesorptionPointCount(static_cast<std::uint16_t>(std::min<std::size_t>(desorption, 0xFFFF)));
    for (std::size_t guard = 0; set.GetRowCount() > used && guard < 100001; ++guard)
        set.RemoveLastRow();
    return status;
}
