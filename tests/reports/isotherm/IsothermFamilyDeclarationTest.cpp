// The declarations of the isotherm report type and its companions (options
// listing, sample log, validation, reference isotherm, summary): each row
// is its id's row in the framework's table and is the one the
// report list makes.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(IsothermFamilyDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallIsothermFamilyReportTypes();
    ASSERT_EQ(IsothermFamilyMakers().size(), 6u);
    for (const SDeclaredTypeMaker& maker : IsothermFamilyMakers()) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
        const SReportTypeRow* row = maker.row;
        const std::unique_ptr<CReportType> listed = MakeGasAdsReportType(row->reportId);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->GetClassText(), CStr(row->classText));
        EXPECT_EQ(listed->GetDisplayName(), CStr(row->displayNameText));
        EXPECT_EQ(listed->IsDataReduction(), row->dataReduction);
        EXPECT_EQ(listed->GetEditorTemplateId(), row->editorTemplate);
    }
    // Put the stand-ins back for the other tests of this program.
    for (const SDeclaredTypeMaker& maker : IsothermFamilyMakers())
        SetGasAdsReportTypeFactory(maker.row->reportId, nullptr);
}

} // namespace
