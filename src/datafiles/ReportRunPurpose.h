#pragma once
// Why reports are being generated: for the screen, at the user's request
// in a window, or unattended (printing, export, automatic reports after an
// analysis, headless runs). A report type that would have to ask the user
// something (the user-defined reports ask before running a script that came
// inside a file) asks only for the screen and otherwise refuses.
//
// The purpose goes with the run as an argument, from the one that asks for
// the reports (SampleReportRun.h) down to the report types (the run's data
// sets carry it, GADList::GetRunPurpose).

enum class EReportRunPurpose { kUnattended, kScreen };
