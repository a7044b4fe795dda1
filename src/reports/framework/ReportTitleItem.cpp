#include "reports/framework/ReportTitleItem.h"

#include "reports/framework/CReportModel.h"

CReportTextData* AddReportTitleItem(int textNumber, CReportTypeData& report, CReportDataItemBase* below)
{
    CReportTextData* item = report.AddText();
    CReportFont font = item->GetFont();
    font.style = static_cast<std::uint8_t>(font.style | CReportFont::kBold);
    font.size = 18;
    font.useStyle = 0;
    item->SetFont(font);
    item->SetText(CStr(textNumber));
    item->SetRect(SReportRect{30, 0, 775, 20});
    if (below)
        item->PlaceBelow(below, 6);
    return item;
}
