/*
 * Names the text numbers by which the script reports load their labels, verdicts and titles.
 */
#pragma once
// Text numbers of the script-test reports (resources/texts.txt).

namespace scrrpttext {
enum : int {
    kYes = 1480,
    kNo = 1481,
    kFailed = 1487,
    kPassed = 1488,
    kFailLimitsBoth = 1489,
    // The failure texts run upper then lower, the warning texts lower then upper, so one offset
    // from the both-limits text cannot serve both groups.
    kFailLimitUpper = 1490,
    kFailLimitLower = 1491,
    kWarnLimitsBoth = 1492,
    kWarnLimitLower = 1493,
    kWarnLimitUpper = 1494,
    kVerdictLine = 1495,
    kTableItemHeading = 2099,
    // A statistic's index is added to this number, so index 2 gives 2113; the texts must keep the
    // statistics' order.
    kStat1DLabelFirst = 2111,   // 2111 to 2116: mean .. duration
    kStat1DWindowRange = 2117,  // format with the window length
    kStat2DLabelFirst = 2123,   // 2123 to 2137
    kBandTooSmall = 2140,
    kTableTitle = 2150,
    kGraphTitle = 2151,
    kStat1DTitle = 2153,
    kStat2DTitle = 2154,
    kOff = 2155,
    kRecordTime = 2156,
    kTimeFromFirst = 2157,
    kHistogramTitle = 2167,
    kReportHeaderTitle = 2202,
    kTableNotRecorded = 2204,
    kStartedLabel = 2207,
    kEndedLabel = 2208,
    kDateLabel = 2209,
    kTableEmpty = 2210,
    kVariableNotRecorded = 2211,
    kTimeColumn = 2212,
    kTimeFromFirstColumn = 2213,
    kTimeColumnUnit = 2214,
    kVersus = 2215,
    kXRangeRecordTime = 2216,
    kXRangeFromFirst = 2217,
    kXRangeFrom = 2218,
    kXRangeTo = 2219,
    kNeedsTwoPoints = 2220,
    kSampleFileLabel = 2183,
    kWarning = 2673,
    kInternalError = 3111,
    kLogReportTitle = 3313,
    kMinutesUnit = 10065,
    kMinutes = 10279,
};
} // namespace scrrpttext
