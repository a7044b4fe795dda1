// The analysis conditions of a new method from the method wizard's plan.

#include "conditions/CGasAdsAnalysisCond.h"

#include "datafiles/CDocumentHost.h"
#include "sample/MethodWizardPlan.h"

bool CGasAdsAnalysisCond::FillFromMethodPlan(const methodwizard::SConditionsPlan& plan)
{
    if (plan.adsorptivePath.IsEmpty())
        return false;
    // The adsorptive file is read into a part of its own first: a file that
    // cannot be read leaves the conditions as they were.
    CFileManager* manager = GetFileManager();
    CAdsorptiveDataSubset gas(manager ? manager : GetDocumentFileManager(), plan.adsorptivePath, accessvalue::kRead,
                              CAdsorptiveDataSubset::kAdsorptiveFileType, u"N2"_s, false);
    if (!gas.IsAttached() || !gas.GetLastResult())
        return false;

    SetDefaults();
    secondOption = 0;
    collectionType = kByTargetTable;
    targetTable.Clear();
    targetTable.SetPressureMode(0);
    double previous = 0.0;
    for (const methodwizard::STargetRow& r : plan.rows) {
        CPressureData row;
        row.ValueAt(1) = r.relativePressure;
        // A row's range starts at the previous target, as a stored table
        // reads it back.
        row.rangeStart = previous;
        previous = r.relativePressure;
        row.increment.SetValue(r.secondPressure);
        row.doseIncrement.SetValue(r.doseIncrement);
        row.interval.SetValue(static_cast<unsigned short>(r.equilibrationInterval));
        if (!targetTable.Append(row))
            return false;
    }

    // The sample's form governs the largest dose the analyzer may give at
    // once (cm3/g STP): small for a powder, larger for pellets and monoliths,
    // whose uptake is slower to follow.
    pressureOptions.maxVolumeIncrement.SetValue(plan.morphologySetting);

    analysisAdsorptive.CopyFrom(gas);
    psatAdsorptive.CopyFrom(gas);
    freeSpace.type = plan.freeSpaceType;
    if (plan.freeSpaceFollowFlag)
        freeSpace.evacuation = 1;
    poAndT.PoType = plan.poType;
    poAndT.psatGasName = gas.GetAdsorptiveName();
    poAndT.psatGasDescription = gas.GetDescription();
    poAndT.psatGasPsatVsT = gas.GetPsatVsTData();
    return true;
}
