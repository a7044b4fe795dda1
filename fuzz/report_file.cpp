// Feeds arbitrary bytes to the report document reader ("*.REP"): no crash,
// no read outside the input, no allocation beyond what the input holds. A
// document that was read (wholly or up to a bad record) must write back, bind
// its columns and export as XML.
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes, std::ios::binary);
    CReportModel model;
    const bool whole = model.ReadBinary(in);

    std::ostringstream out(std::ios::binary);
    if (!model.WriteBinary(out))
        std::abort();
    if (whole) {
        // What was read whole reads back whole from what we wrote.
        std::istringstream again(out.str(), std::ios::binary);
        CReportModel copy;
        if (!copy.ReadBinary(again) || copy.GetReportCount() != model.GetReportCount())
            std::abort();
    }
    pugi::xml_document doc;
    model.WriteXml(doc);
    for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
        CReportTypeData* report = model.GetReportAt(r);
        report->SortItems();
        for (auto& node : report->GetItemList().Nodes())
            if (node.element->GetKind() == CReportDataItemBase::kTable) {
                auto* table = static_cast<CReportTableData*>(node.element);
                for (std::size_t c = 0; c < table->GetColumnCount() && c < 4; ++c)
                    for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount() && row < 4; ++row)
                        (void)table->GetColumn(c)->GetCellText(row);
            }
    }
    return 0;
}
