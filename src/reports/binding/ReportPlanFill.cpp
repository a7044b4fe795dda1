// The report options of a new method from the method wizard's plan.

#include "reports/binding/CSampleReportOptions.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/MethodPlanTargets.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "sample/MethodWizardPlan.h"

// Rebuilds the options from their defaults, then works through the plan's choices in order,
// selecting each report that applies and giving it its settings. Settings reach a report through a
// cast to its type or to a plan-target interface, so values meant for another kind have no effect.
// On false the options stay partly filled, with the earlier choices in place.
bool CSampleReportOptions::FillFromMethodPlan(const methodwizard::SReportPlan& plan)
{
    CGasAdsReportOpt& options = GetOptions();
    options.SetDefaults();
    CReportListBase& list = options.GetReportList();
    auto* summary = list.FindReportAs<CSummaryReportType>();
    // Cleared first, so that default items do not mix with those the choices add.
    if (summary)
        summary->SetAllItemsSelected(false);
    for (const methodwizard::SReportChoice& choice : plan.reports) {
        CReportTypeBase* report = list.FindReport(choice.reportId);
        // The result reports come only with a summary to collect them; the
        // summary and the isotherm stand on their own.
        const bool own = choice.reportId == ReportID::kSummary || choice.reportId == ReportID::kIsotherm;
        if (!report || (!own && !list.FindReport(ReportID::kSummary)))
            continue;
        if (!options.AddSelectedReport(choice.reportId))
            return false;
        // The reset comes before the plan's settings, which it would otherwise overwrite.
        if (choice.resetToDefaults)
            report->SetDefaults();
        // A negative tplotChoice leaves both the area source and the thickness range alone.
        if (auto* tplot = dynamic_cast<CTPlotReportType*>(report); tplot && choice.tplotChoice >= 0) {
            tplot->areaSource = choice.tplotChoice;
            tplot->SetThicknessRange(choice.tplotLow, choice.tplotHigh);
        }
        if (auto* hk = dynamic_cast<IMethodPlanHKTarget*>(report); hk && choice.reportId == 108)
            hk->ApplyMethodParameterSet(choice.hkParameterSet, choice.hkFlag);
        if (auto* dft = dynamic_cast<IMethodPlanDFTTarget*>(report); dft && !choice.dftModelNames.empty())
            dft->SelectModelContaining(choice.dftModelNames);
        if (summary && choice.addToSummary)
            summary->SelectItemsOfReport(choice.reportId);
    }
    return true;
}
