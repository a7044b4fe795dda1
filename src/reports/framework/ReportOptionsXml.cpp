#include "reports/framework/ReportOptionsXml.h"

#include "gasprops/CPsatVsTDC.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/ReportXml.h"

void WriteGasAdsReportOptionsXml(const CGasAdsReportOpt& options, pugi::xml_node root, const CStr& adsorptiveName)
{
    pugi::xml_node info = root.child("sampleInformation");
    if (!info)
        info = root.append_child("sampleInformation");
    WriteXmlBoolParam(info, "useThermTransCorrection", options.GetUseThermTransCorrection() != 0);
    WriteXmlDoubleElement(info, "insideDiameterOfTube", options.GetTubeInsideDiameter());

    for (std::uint16_t id : kXmlOptionReports) {
        const CReportTypeBase* type = options.GetReportList().FindReport(id);
        if (const auto* source = dynamic_cast<const IReportOptionsXmlSource*>(type))
            source->WriteOptionsXml(root, adsorptiveName);
    }
}
