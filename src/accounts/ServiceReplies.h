#pragma once
// The JSON replies of the results service (JsonCpp, comments allowed).
// Missing keys take their defaults; a value of the wrong type counts as
// missing; a reply that is empty or no JSON object counts as unsuccessful.

#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"

#include <cstdint>
#include <string>

// The sign-in: "UserId" when "IsAuthenticated" and "Success" are both true,
// else -1 (also for an id that does not fit 32 bits or is -1 itself).
std::int32_t ParseSignInReply(const std::string& body);

struct SUploadReply {
    bool success = false;
    std::uint64_t sampleId = 0;
    bool hasResultsPage = false;
    CStr resultsPage;
    CStr responseMessage = u"<None>";
};
SUploadReply ParseUploadReply(const std::string& body);

struct SFetchReply {
    bool success = false;
    std::string modifiedDate;
    CStr responseMessage = u"<None>";
};
SFetchReply ParseFetchReply(const std::string& body);

// "2023-05-17T08:30:00" (read as "%d-%d-%dT%d:%d:%d") as a time stamp of
// broken-down time: years since 1900, month 0 = January, weekday, day of the
// year and daylight flag 0. False (the stamp null) for a text that does not
// give all six numbers or whose numbers are out of range.
bool ParseModifiedDate(const std::string& text, CTimeStamp& stamp);
