#pragma once
// The accounts and the results service as the program wires them: the
// service-mode command's access code dialog, the document frames' account
// questions, the units' sign-in to the results service (option switch 21)
// and the opening of a results page in the browser.

#include "instrument/CInstInit5130.h"

// The units' sign-in: the unit's serial number and its token from the
// credentials file (the unit's section, "XAPIToken"). Not signed in yet:
// WebSignIn (stored credentials or the dialog, once per run); signed in:
// the held account is checked again.
class CResultsUploadSignIn : public IResultsUploadSignIn {
public:
    bool AcceptUnit(int unitNumber) override { return false; }
    bool AcceptUnit(int unitNumber, const CInstConfigBase& config) override;
};

// Installs all of the above for the rest of the process (windowed: the
// dialogs and the browser; otherwise only the questions that need no
// window).
void InstallAccounts(bool windowed);
// Takes all of it back (the program's exit): a later program run in the
// same process, or code without the program, meets none of its dialogs.
void UninstallAccounts();
