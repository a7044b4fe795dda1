#pragma once
// A declared report type's row held to the report list's constants of its
// id, and to the type it makes and that type's copy.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/CStr.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ReportTypeDeclaration.h"

namespace declaredrows {

inline void ExpectRowAgreesWithItsIdAndMakesItsType(const SReportTypeRow& row)
{
    SCOPED_TRACE(row.reportId);
    const SReportIdInfo* info = FindReportIdInfo(row.reportId);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(row.sectionType, info->subsetType);
    // 0 in the list: the class keeps its own options page (the BJH and
    // Dollimore-Heal types).
    if (info->templateId != 0)
        EXPECT_EQ(row.editorTemplate, info->templateId);
    EXPECT_EQ(row.availabilitySwitch, info->availabilitySwitch);
    EXPECT_EQ(row.dataReduction, info->dataReduction);

    const std::unique_ptr<CReportType> made = row.make(nullptr);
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
}

} // namespace declaredrows
