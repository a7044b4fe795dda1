// A pore-size report asked for with no data set gives its no-data error,
// naming its own class, and no result.

#include "reports/framework/GAD.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The table holds factories, not objects, so each case builds a fresh report type through its own
// maker, hands DoInitReport an empty list and then reads the errors back from the same object.
TEST(PoreSizeNoData, EachTypeGivesItsNoDataErrorForNoDataSet)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<CReportType>()> make;
    } cases[] = {
        {"HK", [] { return std::make_unique<CHKReportType>(); }},
        {"MP", [] { return std::make_unique<CMPMethodReportType>(); }},
        {"Dubinin", [] { return std::make_unique<CDubininReportType>(); }},
        {"DFT", [] { return std::make_unique<CDFTPoreSizeReportType>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CReportType> type = c.make();
        GADList list;
        EXPECT_FALSE(type->DoInitReport(list, 1));
        // The whole vector is compared, so a second error fails as well. The expected text is the
        // shared prefix followed directly by the type's own class text.
        EXPECT_EQ(type->GetErrors(), std::vector<CStr>{CStr(CReport::kNoDataError) + type->GetClassText()});
    }
}

} // namespace
