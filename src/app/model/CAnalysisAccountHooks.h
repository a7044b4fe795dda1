#pragma once
// CAnalysisAccountHooks: the analysis wizard's two account operations
// answered by the accounts library. Before an analysis starts under secure
// accounts (option switch 8) the signed-in user confirms the account's
// credentials; a finished sample (option switch 21) uploads to the results
// service with the upload token of the unit that measured it, read from the
// credentials file (never from the settings file).

#include "analysis/CAnalysisWizard.h"

class CAnalysisAccountHooks : public IConfirmLoggedInUser, public IStartUpload {
public:
    bool ConfirmLoggedInUser() override;
    // The account's role text with the logged-in user; with none logged in,
    // the account the program runs under (the one the prompt confirms).
    CStr SignedInUserText() override;
    // False when the sample is missing or the service refuses the start; a
    // unit without a stored token sends an empty token and leaves the
    // refusal to the service.
    bool StartUpload(std::shared_ptr<CGasAdsSample> sample, const CStr& unitSection) override;
};
