#pragma once
// The listing of a document's settings as a report (the export of sample,
// method and options files): the document's own tables, then those of its
// parts in the order of their section numbers. The sections give their
// settings as plain rows (CCoordSubset::AddReportRows) and the tables are
// built here, so no section reaches up into the report framework.

#include "foundation/CStr.h"

class CCoordSubset;
class CExportOptions;
class CReportModel;

// Lists a document into a report: its name as a heading (flag 1), the
// settings tables of the document and, with flag 3, those of its parts in
// the order of their section numbers.
void ListDocumentContents(CCoordSubset& document, CReportModel& report, const CExportOptions& options,
                          const CStr& reportName);
