#pragma once
// Text numbers of the script-test sections and of the script-test sample
// (one list, so no two sources define them twice).

namespace scrtext {
constexpr int kScriptFilesFilter = 1389;    // the filter of all three script patterns
constexpr int kInUse = 2060;                // the file is held elsewhere (path)
constexpr int kOpenFailed = 2061;           // opening failed (path, error number)
constexpr int kSaveFailed = 2062;           // saving through the simple editor failed
constexpr int kConditionsLabel = 2072;      // the conditions' description in the listing
constexpr int kReportOptionsLabel = 2074;   // the report options' description in the listing
constexpr int kOpenTitle = 2080;            // title of the open dialog
constexpr int kSaveAsTitle = 2087;          // title of the save-as dialog
constexpr int kNeedsConfirmation = 2168;    // the option flag's caption (with the sample-list page's texts)
constexpr int kSaveLabel = 2422;
constexpr int kSelectLabel = 2429;
constexpr int kInformationTitle = 1821;     // the information's table in the listing
constexpr int kPromptTest = 9656;           // "Test"
constexpr int kPromptOperator = 9657;       // "Operator"
constexpr int kRunIdentification = 9663;
constexpr int kStartTime = 9664;
constexpr int kEndTime = 9665;
constexpr int kReportsLabel = 9666;
constexpr int kDefaultConditions = 9667;    // "Script Test Conditions"
constexpr int kDefaultReportOptions = 9668; // "Script Test Report Options"
constexpr int kConditionsTitle = 49200;     // the conditions' table in the listing
constexpr int kCollectedTitle = 49201;      // the run's table in the listing
} // namespace scrtext
