#pragma once
// Text numbers of the script-test sections and of the script-test sample
// (one list, so no two sources of the folder define them twice).

namespace scrtext {
constexpr int kInUse = 2060;             // the file is held elsewhere (path)
constexpr int kOpenFailed = 2061;        // opening failed (path, error number)
constexpr int kSaveFailed = 2062;        // saving through the simple editor failed
constexpr int kOpenTitle = 2080;         // title of the open dialog
constexpr int kSaveAsTitle = 2087;       // title of the save-as dialog
constexpr int kNeedsConfirmation = 2168; // the confirmation flag's caption (entered with the sample-list page)
constexpr int kSaveLabel = 2422;
constexpr int kSelectLabel = 2429;
constexpr int kComment = 3442;
constexpr int kDescription = 3464;
constexpr int kSteps = 3466;
constexpr int kPromptTest = 9656;
constexpr int kPromptOperator = 9657;
constexpr int kDescriptionN = 3458;      // "Description %d"
constexpr int kFileNamePrefix = 9658;
constexpr int kInformationNumber = 9659;
constexpr int kYes = 9660;
constexpr int kReportRange = 9661;       // "%u to %u"
constexpr int kSelectedReports = 9662;   // "%d of %d"
constexpr int kRunIdentification = 9663;
constexpr int kStartTime = 9664;
constexpr int kEndTime = 9665;
constexpr int kReportsLabel = 9666;
} // namespace scrtext

namespace scrtext {
constexpr int kDefaultConditions = 9667;   // default description of the conditions
constexpr int kDefaultReportOptions = 9668; // default description of the report options
constexpr int kScriptFilesFilter = 1389;    // the filter of all three script patterns
} // namespace scrtext
