#pragma once
// The short group of the script-test conditions and report options on the
// one-form editor: a combo of the script files of one pattern in the
// script folder (directory kind 3), of the section's file group when its
// file has one, showing the section's description. Choosing a file loads
// the section from it: the form shows the new data and is marked
// modified; a failure is reported with the file's path. The combo is
// locked (mask 3) while a script or an analysis holds the file.

#include "foundation/CStr.h"

class CCoordSubset;
class CFileSpec;
class CKVBaseView;
class CScrAnalysisCond;
class CScrReportOpt;
class CSubEditor;

// The conditions' group: a combo of the flavour's analysis-script files
// (1501, showing the description, locked while the file is held);
// choosing one loads the section from it.
CSubEditor* AttachSimpleFields(CKVBaseView& view, CScrAnalysisCond& conditions);
// The report options' group: a combo of the flavour's report-options files
// (1513, showing the description) and the number of reports (static 1680).
CSubEditor* AttachSimpleFields(CKVBaseView& view, CScrReportOpt& reports);

CSubEditor* AttachScriptFileCombo(CKVBaseView& view, CCoordSubset& section, unsigned controlId, CStr* description,
                                  const CStr& pattern);
// What choosing a file runs (public for tests): true when the section took it.
bool LoadScriptSectionFrom(CKVBaseView& view, CCoordSubset& section, const CFileSpec& path);
