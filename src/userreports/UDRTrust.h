#pragma once
// Which report scripts may run.
//
// A script is known by the SHA-256 of its UTF-8 text, never by its name:
// changing one character makes it a different, untrusted script. Trusted
// digests live in the data root's "security/trusted-report-scripts" file
// (one lower-case hexadecimal digest a line after a heading line; the file
// is readable and writable by the user only, the folder likewise), never
// in a sample, method or report-options file, so a file cannot vouch for
// itself.
//
// A script the user imports into a library is trusted at import. A script
// met in an opened file whose digest is not trusted runs only with the
// user's consent, asked through the installed asker (the window layer's
// dialog), and only while reports are made for the screen or in the
// script slot's interactive editor (a consent session, below); printing,
// export, automatic and headless runs never ask and never run it.

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "datafiles/ReportRunPurpose.h"
#include "foundation/CStr.h"

std::string UDRScriptDigest(const CStr& text);

// Text from a file (a script's name, its source, its text) as a reader can
// trust it: control characters, direction overrides and isolates, marks
// that do not show and line separators are shown as escapes ("\x01",
// "\u202E"), so that the order a user reads is the order that runs. With
// oneLine, line breaks and tabs are escaped too ("\n") and a text longer
// than 160 characters is cut in the middle; else they stay.
CStr UDRVisibleText(const CStr& text, bool oneLine);
std::string GetUDRTrustFilePath();
bool IsUDRScriptTrusted(const CStr& text);
// Adds the script's digest to the trust file; false when it cannot be written.
bool TrustUDRScript(const CStr& text);

enum class EUDRConsent { kDontRun, kRunOnce, kAlwaysTrust };

struct SUDRConsentRequest {
    CStr scriptName;
    CStr sourceFile; // the file whose report options hold the script
    std::size_t size = 0; // bytes of UTF-8
    CStr text;
    // Filled by MayRunUDRScript for the asker: why this computer cannot
    // confine report scripts (empty: it can, and the script runs in the
    // sandbox), and whether the script is trusted already (asked then only
    // because it would run unconfined).
    CStr unconfined;
    bool trusted = false;
};

using UDRConsentAsker = std::function<EUDRConsent(const SUDRConsentRequest&)>;
// Installed once by the program's wiring; none: never run untrusted scripts.
void SetUDRConsentAsker(UDRConsentAsker asker);

// Whether the script may run in a report run made for that purpose:
// trusted, or the user consented (and, for "Always trust", it is trusted
// from now on). Only a run for the screen asks. Where this computer cannot
// confine report scripts (ScriptSandbox.h) every script, trusted or not,
// runs only after the user agreed to run it unconfined, asked the same way
// (the request says why); such a job is then let run unconfined
// (CPyScriptBase::SetMayRunUnconfined).
bool MayRunUDRScript(const SUDRConsentRequest& request, EReportRunPurpose purpose);
// Why report scripts cannot be confined here; empty when they can.
std::string UDRSandboxProblem();

// The answers of one window in which the user works with a report (the
// interactive editor of a script slot): the script runs again after every
// dragged range, and the user is asked once per window, not at every drag.
// "Run once" and "Don't run" hold for the window's life; a new window asks
// again. While a session scope is current (user-interface thread only),
// MayRunUDRScript asks as for the screen and keeps the answer in it.
class CUDRConsentSession {
public:
    // The kept answer for a script: 1 run, 0 don't run, -1 not asked yet.
    int GetAnswer(const CStr& text) const;
    void SetAnswer(const CStr& text, bool run);

private:
    std::map<std::string, bool> m_answers; // digest -> may run
};

class CUDRConsentSessionScope {
public:
    explicit CUDRConsentSessionScope(CUDRConsentSession& session);
    ~CUDRConsentSessionScope();
    CUDRConsentSessionScope(const CUDRConsentSessionScope&) = delete;
    CUDRConsentSessionScope& operator=(const CUDRConsentSessionScope&) = delete;

private:
    CUDRConsentSession* m_previous;
};
