#pragma once
// The table window's small dialogs: a column's heading (template 1059,
// edit 1544), a column's width in inches (1058, edit 1538; numbers only)
// and the table's title with its font (1053, edit 1513 and font button
// 1523, the layout the graph title dialog shares). Each answers whether
// the user accepted; the values change only then.

#include "foundation/CStr.h"
#include "reports/framework/ReportBasics.h"

bool RunColumnNameDialog(CStr& heading);
bool RunColumnWidthDialog(double& inches);
bool RunTableTitleDialog(CStr& title, CReportFont& font);
