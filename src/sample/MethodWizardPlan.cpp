/*
 * Derives the contents of a new method from a sample kind, an adsorptive and the set of checked
 * results. The functions keep no state, so each result follows from the arguments alone.
 * ConditionsPlan gets its pressure table from TargetRows and adds the settings around it, while
 * ReportPlan turns the same checked set into reports independently. Sample kinds and result
 * choices are bare numbers here, so a change to their numbering has to be carried through every
 * switch and test.
 */
#include "sample/MethodWizardPlan.h"

#include "foundation/QuantityTypes.h"

namespace methodwizard {

namespace {

// Rows whose relative pressure shows the same as the last one's are left
// out (the turning point of a desorption branch occurs once).
void AddTargetRow(std::vector<STargetRow>& rows, const STargetRow& row)
{
    // Compares the texts as shown to the user, not the doubles, and only with the last row. The
    // same pressure may therefore return later in the table, as 0.995 does on the way down. The
    // earlier row wins, together with its second pressure.
    if (!rows.empty() &&
        DPressureRel(rows.back().relativePressure).GetEditText() == DPressureRel(row.relativePressure).GetEditText())
        return;
    rows.push_back(row);
}

void AddHighTail(std::vector<STargetRow>& rows)
{
    for (const double p : {0.99, 0.995, 0.998})
        AddTargetRow(rows, {p, 0, 0, 10});
}

SReportChoice ReportOf(std::uint16_t id, bool addToSummary = true)
{
    SReportChoice choice;
    choice.reportId = id;
    choice.addToSummary = addToSummary;
    return choice;
}

} // namespace

EAdsorptiveKind AdsorptiveKindOfName(const CStr& name)
{
    CStr trimmed = name;
    trimmed.Trim();
    if (trimmed == u"N2"_s)
        return kAdsorptiveN2;
    if (trimmed == u"Kr"_s)
        return kAdsorptiveKr;
    return kAdsorptiveOther;
}

std::vector<int> OfferedChoices(int sampleKind, EAdsorptiveKind adsorptive)
{
    switch (sampleKind) {
    case 0:
        // With krypton only BET remains, which matches the single krypton row of TargetRows.
        return adsorptive == kAdsorptiveKr ? std::vector<int>{1} : std::vector<int>{1, 3, 4, 5};
    case 1:
        return {1, 2, 3, 4, 5};
    case 2:
    case 3:
    case 5:
        return {0, 1, 2, 3, 4, 5};
    case 4:
        return {1, 2};
    case 6:
        return {1};
    default:
        return {};
    }
}

double SoakTemperatureFor(int sampleKind)
{
    if (sampleKind == 3)
        return 190.0;
    if (sampleKind == 6)
        return 40.0;
    return 300.0;
}

bool RestrictsAdsorptive(int sampleKind)
{
    return sampleKind == 0 || sampleKind == 6;
}

std::vector<SDegasStep> DegasSteps(int sampleKind, double soakCelsius)
{
    // The cast cuts towards zero, so 299.9 becomes 299 rather than 300.
    const double soak = static_cast<double>(static_cast<long long>(soakCelsius));
    constexpr double kRamp = 10.0;
    switch (sampleKind) {
    case 2:
    case 5:
        // Two stages: an hour at 90 °C, then the long soak. With a soak of 300 the second ramp
        // covers 210 degrees in 21 minutes before its 480 minutes of hold begin.
        return {{90.0, kRamp, 60}, {soak, kRamp, 480}};
    case 4:
        return {{25.0, kRamp, 10}, {soak, kRamp, 60}};
    default:
        return {{soak, kRamp, 60}};
    }
}

std::vector<STargetRow> TargetRows(int sampleKind, EAdsorptiveKind adsorptive, const ChoiceSet& checked)
{
    std::vector<STargetRow> rows;
    // bitset::test throws for a position outside the set, so n must stay below kChoiceCount.
    const auto c = [&checked](int n) { return checked.test(static_cast<std::size_t>(n)); };
    switch (sampleKind) {
    case 1:
        // Rows have to be added in ascending order, because AddTargetRow looks only at the last
        // one. Choice 4 takes every band, the others take parts: with 1 and 3 checked the table is
        // 0.3, 0.95, 0.99, 0.995, 0.998.
        if (c(2) || c(4))
            AddTargetRow(rows, {0.05, 0.01, 0, 10});
        if (c(1) || c(2) || c(4))
            AddTargetRow(rows, {0.3, 0.05, 0, 10});
        if (c(2) || c(4))
            AddTargetRow(rows, {0.8, 0.05, 0, 10});
        if (c(3) || c(4)) {
            AddTargetRow(rows, {0.95, 0.05, 0, 10});
            AddHighTail(rows);
        }
        break;
    case 2:
    case 3:
    case 5:
        if (c(0)) {
            // The only row with a dose increment; framework materials get the larger one, 10
            // instead of 3.
            AddTargetRow(rows, {0.001, 0, sampleKind == 3 ? 10.0 : 3.0, 45});
            AddTargetRow(rows, {0.01, 0.001, 0, 10});
        }
        if (c(1) || c(2) || c(4)) {
            AddTargetRow(rows, {0.1, 0.01, 0, 10});
            AddTargetRow(rows, {0.3, 0.05, 0, 10});
        }
        if (c(2) || c(4))
            AddTargetRow(rows, {0.8, 0.05, 0, 10});
        if (c(4))
            AddTargetRow(rows, {0.95, 0.05, 0, 10});
        // Unlike the mesoporous case, choice 3 alone starts at 0.99 here, since 0.95 belongs to
        // choice 4.
        if (c(3) || c(4))
            AddHighTail(rows);
        break;
    case 0:
    case 4:
    case 6:
        if (adsorptive == kAdsorptiveKr) {
            AddTargetRow(rows, {0.25, 0.05, 0, 10});
            // Returns before the desorption rows, so krypton gets this one row whatever is
            // checked.
            return rows;
        }
        if (c(4)) {
            AddTargetRow(rows, {0.01, 0, 0, 10});
            AddTargetRow(rows, {0.025, 0, 0, 10});
        }
        if (c(1) || c(4))
            AddTargetRow(rows, {0.3, 0.05, 0, 10});
        if (c(2))
            AddTargetRow(rows, {0.7, 0.05, 0, 10});
        if (c(4))
            AddTargetRow(rows, {0.9, 0.05, 0, 10});
        if (c(3) || c(4)) {
            AddTargetRow(rows, {0.95, 0, 0, 10});
            AddHighTail(rows);
        }
        break;
    default:
        return rows;
    }
    // The way down follows whatever was added above. After a high tail its first row, 0.998,
    // repeats the last one and is dropped; with choice 5 alone it is kept and opens the table.
    if (c(5)) {
        for (const double p : {0.998, 0.995, 0.99, 0.95, 0.9})
            AddTargetRow(rows, {p, 0, 0, 10});
        AddTargetRow(rows, {0.1, 0.05, 0, 10});
    }
    return rows;
}

SConditionsPlan ConditionsPlan(int sampleKind, int morphology, EAdsorptiveKind adsorptive,
                               const CFileSpec& adsorptivePath, const ChoiceSet& checked)
{
    SConditionsPlan plan;
    plan.adsorptivePath = adsorptivePath;
    plan.rows = TargetRows(sampleKind, adsorptive, checked);
    plan.morphology = morphology;
    plan.morphologySetting = morphology != 0 ? 50.0 : 10.0;
    const bool measured = sampleKind == 2 || sampleKind == 3 || sampleKind == 5;
    plan.freeSpaceType = measured ? 2 : 0;
    plan.freeSpaceFollowFlag = !measured;
    plan.poType = adsorptive == kAdsorptiveKr ? 2 : 5;
    return plan;
}

// Reports come out in the order they are pushed. Choice 3 adds no report of its own.
SReportPlan ReportPlan(int sampleKind, const ChoiceSet& checked)
{
    SReportPlan plan;
    plan.reports.push_back(ReportOf(kSummaryReport, false));
    plan.reports.push_back(ReportOf(kIsothermReport, false));
    if (checked.test(1))
        plan.reports.push_back(ReportOf(103));
    if (checked.test(2)) {
        SReportChoice tplot = ReportOf(105);
        tplot.resetToDefaults = true;
        // Only carbon black gets a fixed thickness range; for other kinds tplotChoice stays at -1,
        // meaning not set.
        if (sampleKind == 4) {
            tplot.tplotChoice = 2;
            tplot.tplotLow = 4.5;
            tplot.tplotHigh = 6.5;
        }
        plan.reports.push_back(tplot);
    }
    if (checked.test(4))
        plan.reports.push_back(ReportOf(106));
    if (checked.test(5))
        plan.reports.push_back(ReportOf(107));
    if (checked.test(0)) {
        SReportChoice hk = ReportOf(108);
        hk.resetToDefaults = true;
        hk.hkParameterSet = sampleKind == 5 ? 2 : 1;
        hk.hkFlag = sampleKind == 5 ? 0 : 1;
        plan.reports.push_back(hk);
        SReportChoice dft = ReportOf(118);
        dft.resetToDefaults = true;
        // The names are searched in order, so for activated carbon the slit model has to go in
        // before the general one.
        if (sampleKind == 5)
            dft.dftModelNames.push_back(u"Carbon Slit"_s);
        dft.dftModelNames.push_back(u"Tarazona"_s);
        plan.reports.push_back(dft);
    }
    return plan;
}

} // namespace methodwizard
