// The declarations of the isotherm report type and its companions (options
// listing, sample log, validation, reference isotherm, summary): each row
// agrees with the report list's constants of its id and is the one the
// report list makes.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(IsothermFamilyDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallIsothermFamilyReportTypes();
    ASSERT_EQ(IsothermFamilyRows().size(), 6u);
    for (const SReportTypeRow* row : IsothermFamilyRows()) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(*row);
        const std::unique_ptr<CReportType> listed = MakeGasAdsReportType(row->reportId);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->GetClassText(), CStr(row->classText));
        EXPECT_EQ(listed->GetDisplayName(), CStr(row->displayNameText));
        EXPECT_EQ(listed->IsDataReduction(), row->dataReduction);
        EXPECT_EQ(listed->GetEditorTemplateId(), row->editorTemplate);
    }
    // Put the stand-ins back for the other tests of this program.
    for (const SReportTypeRow* row : IsothermFamilyRows())
        SetGasAdsReportTypeFactory(row->reportId, nullptr);
}

} // namespace
