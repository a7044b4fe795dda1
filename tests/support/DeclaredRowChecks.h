#pragma once
// A declared report type held to its id's row of the report framework's
// table: the row is the table's, the type it makes and that type's copy
// answer every column, and the report list's stand-in for the id answers
// the row's stand-in columns.

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "foundation/CStr.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/framework/ReportTypeRows.h"

namespace declaredrows {

inline void ExpectRowAgreesWithItsIdAndMakesItsType(const SDeclaredTypeMaker& maker)
{
    const SReportTypeRow& row = *maker.row;
    SCOPED_TRACE(row.reportId);
    EXPECT_EQ(FindReportTypeRow(row.reportId), &row);
    ASSERT_NE(row.classText, nullptr);
    // A stand-in page other than 0 is the type's own (the BJH and
    // Dollimore-Heal ids were listed without one).
    if (row.standInTemplate != 0)
        EXPECT_EQ(row.editorTemplate, row.standInTemplate);

    const std::unique_ptr<CReportType> made = maker.make(nullptr);
    EXPECT_EQ(made->GetReportId(), row.reportId);
    EXPECT_EQ(made->GetSectionType(), row.sectionType);
    EXPECT_EQ(made->GetClassText(), CStr(row.classText));
    EXPECT_EQ(made->GetName(), CStr(row.nameText));
    EXPECT_EQ(made->GetEditorTemplateId(), row.editorTemplate);
    EXPECT_EQ(made->IsDataReduction(), row.dataReduction);
    EXPECT_EQ(made->GetVersion(), row.version);
    EXPECT_EQ(made->GetTypeFlag(), row.typeFlag);
    EXPECT_EQ(made->GetInteractiveEditorCount(), row.interactiveEditors);
    EXPECT_EQ(made->GetAvailabilitySwitch(), row.availabilitySwitch);
    const std::unique_ptr<CReportTypeBase> copy = made->Clone(nullptr);
    EXPECT_EQ(copy->GetReportId(), row.reportId);
    EXPECT_EQ(copy->GetDisplayName(), CStr(row.displayNameText));

    const CStandInReportType standIn(row.reportId);
    EXPECT_EQ(standIn.GetSubsetType(), row.sectionType);
    EXPECT_EQ(standIn.GetEditorTemplateId(), row.standInTemplate);
    EXPECT_EQ(standIn.GetAvailabilitySwitch(), row.availabilitySwitch);
    EXPECT_EQ(standIn.IsDataReduction(), row.dataReduction);
}

// Once its family is installed, the report list makes the maker's class for
// its id, answering the row's texts, page and data-reduction flag. The
// listed type, for a family's own checks (null when none is made).
inline std::unique_ptr<CReportType> ExpectTheReportListMakesIt(const SDeclaredTypeMaker& maker)
{
    const SReportTypeRow& row = *maker.row;
    SCOPED_TRACE(row.reportId);
    std::unique_ptr<CReportType> listed = MakeGasAdsReportType(row.reportId);
    if (!listed) {
        ADD_FAILURE() << "the report list makes no type";
        return listed;
    }
    const std::unique_ptr<CReportType> made = maker.make(nullptr);
    const CReportType& listedType = *listed;
    const CReportType& madeType = *made;
    EXPECT_EQ(typeid(listedType), typeid(madeType));
    EXPECT_EQ(listed->GetClassText(), CStr(row.classText));
    EXPECT_EQ(listed->GetDisplayName(), CStr(row.displayNameText));
    EXPECT_EQ(listed->GetEditorTemplateId(), row.editorTemplate);
    EXPECT_EQ(listed->IsDataReduction(), row.dataReduction);
    return listed;
}

} // namespace declaredrows
