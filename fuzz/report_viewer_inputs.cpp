// Feeds arbitrary bytes to what the report viewer reads from outside: rich
// text of text items, the report styles file, the curve defaults file, cell
// texts split into mantissa and exponent, and axis ranges from stored
// numbers. No crash, no endless loop, and every number written is finite
// text.
#include "reports/viewer/CurveDefaults.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer/TableCells.h"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        RichTextToPlain(bytes);
        break;
    case 1: {
        std::istringstream in{std::string(bytes), std::ios::binary};
        ReportStyleTable table = BuiltInReportStyles();
        ReadReportFonts(in, table);
        break;
    }
    case 2: {
        std::istringstream in{std::string(bytes), std::ios::binary};
        SCurveDefaults d;
        ReadCurveDefaults(in, d);
        break;
    }
    case 3:
        SplitExponent(CStr::FromAnsi(bytes));
        break;
    default: {
        // Stored axis ends and a room for ticks.
        double v[3] = {0, 0, 0};
        std::memcpy(v, bytes.data(), std::min(bytes.size(), sizeof v));
        CRSGraphAxisData axis;
        axis.linear = (data[0] / 5) % 2;
        axis.autoMin = (data[0] / 10) % 2;
        axis.minimum = v[0];
        axis.maximum = v[1];
        CRSGraphAxisView view(&axis);
        view.SetDataRange(v[0], v[1]);
        // Room for 0 to 39 ticks from the third value, whatever it holds.
        const int room = std::isfinite(v[2]) ? static_cast<int>(std::fmod(std::fabs(v[2]), 40.0)) : 0;
        view.ChooseScale(room);
        for (const STickLabel& l : view.GetMajorLabels())
            if (l.mantissa.IsEmpty())
                std::abort();
        FormatGroupedNumber(v[2], static_cast<int>(data[0] % 40));
        break;
    }
    }
    return 0;
}
