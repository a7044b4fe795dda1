#pragma once
// CWebAccount: the results service account of this run (user name,
// password, user id; -1 = not signed in) and the start of an upload of a
// finished sample. One process-wide record; the name and password live only
// in memory (and in the credentials file when the user stored them there).
//
// A sign-in is one POST of the user name, password and the unit's serial
// number as form fields with the unit's token in "X-API-Token", waited for
// on the event loop (windows keep painting) for at most kSignInTimeoutMs.

#include "foundation/CStr.h"

#include <cstdint>
#include <memory>

class CSampleBase;

class CWebAccount {
public:
    static constexpr int kSignInTimeoutMs = 30000;
    static constexpr char kSignInPath[] = "/api/v1/Instrument/UserAuthenticate";

    // Keeps the name and password; the user id from Authenticate. True when
    // the service accepted them.
    bool SignIn(const CStr& user, const CStr& password, const CStr& serial, const CStr& token);
    // The held name and password accepted again; the held id is not changed.
    bool CheckSignIn(const CStr& serial, const CStr& token);
    // The sign-in call with the held name and password: the user id, or -1.
    std::int32_t Authenticate(const CStr& serial, const CStr& token);
    // Starts the upload of a finished sample (it runs by itself on the event
    // loop and ends by itself); false for no sample.
    bool StartUpload(std::shared_ptr<CSampleBase> sample, const CStr& token);

    std::int32_t GetUserId() const { return m_userId; }
    bool IsSignedIn() const { return m_userId != -1; }
    const CStr& GetUserName() const { return m_user; }
    // Forgets name, password and id (a new program run in the same process).
    void Reset();

private:
    CStr m_user;
    CStr m_password;
    std::int32_t m_userId = -1;
};

CWebAccount& GetWebAccount();
