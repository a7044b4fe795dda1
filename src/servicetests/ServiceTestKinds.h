#pragma once
// The kinds of service function of an analyzer unit, and what each one's
// controller and wizard are made of: the command offset from the unit's
// command base, the record type of its wizard, and the texts the service
// tests show.

#include <cstdint>

enum class EServiceTestKind : std::int32_t {
    ServiceTest = 0,          // a chosen script-test sample, analysis side (service mode)
    DegasServiceTest = 1,     // the same on the degas script channel (service mode)
    UserDiagnostics = 2,      // a new sample made from a template of "service/template"
    ScheduledDiagnostics = 3, // the tests of a due diagnostic schedule, one after another
};

namespace servicetest {

// Command offsets (the unit's command base plus this); scheduled
// diagnostics have no command of their own and grey B+20 instead.
constexpr std::int16_t kServiceTestOffset = 7;
constexpr std::int16_t kDegasServiceTestOffset = 13;
constexpr std::int16_t kUserDiagnosticsOffset = 12;
constexpr std::int16_t kScheduleOffset = 20;
std::int16_t CommandOffset(EServiceTestKind kind);

// Record (subset) types of the wizards.
constexpr std::uint16_t kServiceTestType = 1055;
constexpr std::uint16_t kDegasServiceTestType = 1049;
constexpr std::uint16_t kUserDiagType = 1058;
constexpr std::uint16_t kSchedDiagType = 1059;
std::uint16_t SubsetType(EServiceTestKind kind);

// Folder kinds of the file subsystem: service samples, user-diagnostic
// results, script templates.
constexpr int kServiceFolder = 3;
constexpr int kUserDiagFolder = 4;
constexpr int kTemplateFolder = 5;

// Sample statuses.
constexpr std::uint16_t kStatusReady = 8;
constexpr std::uint16_t kStatusRunning = 2;
constexpr std::uint16_t kStatusComplete = 1;

// Posted to the main window when the test's sample file changed (the same
// message the analysis wizards' port pages post).
constexpr std::uint32_t kMsgSamplesChanged = 1425;

enum Text : int {
    kTextUnavailable = 1994,
    kTextWizardPage = 2171,
    kTextLogPage = 2172,
    kTextSchematicPage = 2173,
    kTextBack = 2191,
    kTextStart = 2030,
    kTextClose = 2028,
    kTextCancel = 2027,
    kTextNext = 2026,
    kTextBrowseTitle = 2080,
    kTextNoSample = 1397,
    kTextMissingFile = 1407,
    kTextStatusRefused = 1518,
    kTextConfirm = 2168,
    kTextEmptyScript = 2640,
    kTextDataSource = 2221,
    kTextRunStarted = 2528,
    kTextRunEnded = 2529,
    kTextAskScheduled = 2811,
    // Texts of this program's own where the numbers the service tests were
    // meant to have are taken by others (the analysis windows' prompts and
    // log lines).
    kTextConfirmAbort = 39792,
    kTextAbortLogged = 39793,
    kTextScriptTooLarge = 39794,
    kTextTooManyTables = 39795,
    kTextRunAgain = 39796,
    // The run commands: captions, questions and log lines.
    kTextStopCaption = 41180,
    kTextSuspendCaption = 41181,
    kTextResumeCaption = 41182,
    kTextAskStop = 41183,
    kTextAskSuspend = 41184,
    kTextAskResume = 41185,
    kTextStopLogged = 41186,
    kTextSuspendLogged = 41187,
    kTextResumeLogged = 41188,
    // A run broken off because the unit's analyzer stopped answering: the
    // sample's log line (unit; unit and cause) and the user's notice (unit
    // and sample; for a scheduled sequence also the tests not run).
    kTextLostLogged = 54260,
    kTextLostCauseLogged = 54261,
    kTextLostRun = 54262,
    kTextLostScheduled = 54263,
};

} // namespace servicetest
