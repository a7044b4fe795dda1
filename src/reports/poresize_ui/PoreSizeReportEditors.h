#pragma once
// The windows of the BJH, Dollimore-Heal, Horvath-Kawazoe and MP report
// types, installed into the report types' seams at start: their options
// editors (opened from the report options' Edit button) and their
// interactive editors (opened through the report type).

void InstallPoreSizeReportEditors();
void RemovePoreSizeReportEditors();
