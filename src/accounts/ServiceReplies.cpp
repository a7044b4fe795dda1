/*
 * Turns the text of service replies into plain values. The three reply parsers pass the body to
 * ParseObject, stop with their failure result if it gives no object, and then check each member's
 * type before reading it. ParseModifiedDate is a separate step for date text such as
 * ParseFetchReply puts in modifiedDate.
 */
#include "accounts/ServiceReplies.h"

#include <json/json.h>

#include <climits>
#include <cstdio>
#include <memory>

namespace {

bool ParseObject(const std::string& body, Json::Value& root)
{
    if (body.empty())
        return false;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors))
        return false;
    // The callers look members up by name, which JsonCpp allows only on an object or null; an
    // array or a number must stop here.
    return root.isObject();
}

bool BoolMember(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    // asBool also converts numbers, so without the type check a 1 would pass as true.
    return v.isBool() && v.asBool();
}

CStr TextMember(const Json::Value& object, const char* key, const CStr& def)
{
    const Json::Value& v = object[key];
    return v.isString() ? CStr::FromUtf8(v.asString()) : def;
}

} // namespace

std::int32_t ParseSignInReply(const std::string& body)
{
    Json::Value root;
    if (!ParseObject(body, root))
        return -1;
    if (!BoolMember(root, "IsAuthenticated") || !BoolMember(root, "Success"))
        return -1;
    const Json::Value& id = root["UserId"];
    // A missing or null id still means signed in and gives 0, which callers must keep apart from
    // the failure value -1.
    if (id.isNull())
        return 0;
    // isInt also checks the range: 3000000000 is a valid JSON number but gives -1 here.
    if (!id.isInt())
        return -1;
    return id.asInt();
}

SUploadReply ParseUploadReply(const std::string& body)
{
    SUploadReply reply;
    Json::Value root;
    if (!ParseObject(body, root))
        return reply;
    reply.success = BoolMember(root, "Success");
    const Json::Value& id = root["SampleId"];
    // Whole numbers from 0 up take this branch; the signed one is left for negative values.
    if (id.isUInt64())
        reply.sampleId = id.asUInt64();
    else if (id.isInt64())
        reply.sampleId = static_cast<std::uint64_t>(id.asInt64());
    const Json::Value& page = root["ResultsPage"];
    if (!page.isNull()) {
        reply.hasResultsPage = true;
        reply.resultsPage = page.isString() ? CStr::FromUtf8(page.asString()) : CStr(u"<None>");
    }
    reply.responseMessage = TextMember(root, "ResponseMessage", u"<None>");
    return reply;
}

SFetchReply ParseFetchReply(const std::string& body)
{
    SFetchReply reply;
    Json::Value root;
    if (!ParseObject(body, root))
        return reply;
    reply.success = BoolMember(root, "Success");
    const Json::Value& payload = root["Payload"];
    // The payload is tested first because a lookup by name inside a string or number would fail.
    if (payload.isObject() && payload["ModifiedDate"].isString())
        reply.modifiedDate = payload["ModifiedDate"].asString();
    reply.responseMessage = TextMember(root, "ResponseMessage", u"<None>");
    return reply;
}

bool ParseModifiedDate(const std::string& text, CTimeStamp& stamp)
{
    // Cleared before any parsing, so every false return leaves an empty stamp.
    stamp.Clear();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // "2023-05-17T08:30" yields five numbers and is refused; text after the seconds is not looked
    // at.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return false;
    // The upper limit, 34667, keeps the year less 1900 within a short; second 60 leaves room for a
    // leap second.
    if (year < 1900 || year > 1900 + SHRT_MAX || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return false;
    std::tm tm{};
    // For 2023-05-17 the year becomes 123 and the month 4.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    stamp.SetFromTm(tm);
    return true;
}
