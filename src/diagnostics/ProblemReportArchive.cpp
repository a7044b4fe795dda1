#include "diagnostics/ProblemReportArchive.h"

#include "platform/os/Files.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::u16string WithoutCarriageReturns(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

void AppendUtf16Le(std::string& out, const std::u16string& text)
{
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The words of a key: "WEBPassword" is "web" and "password",
// "X-Amz-Signature" is "x", "amz" and "signature", "smtp_pin" is "smtp"
// and "pin".
std::vector<std::string> KeyWords(const std::string& key)
{
    std::vector<std::string> words;
    std::string word;
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (!isUpper(c) && !isLower(c)) {
            if (!word.empty())
                words.push_back(Lower(word));
            word.clear();
            continue;
        }
        // A new word starts at an upper-case letter after a lower-case one,
        // and at the last upper-case letter of a run that a lower-case
        // letter follows ("WEBPassword").
        const bool boundary = !word.empty() && isUpper(c) &&
                              (isLower(word.back()) || (i + 1 < key.size() && isLower(key[i + 1])));
        if (boundary) {
            words.push_back(Lower(word));
            word.clear();
        }
        word += c;
    }
    if (!word.empty())
        words.push_back(Lower(word));
    return words;
}

bool HasWord(const std::string& key, std::initializer_list<const char*> secretWords)
{
    for (const std::string& w : KeyWords(key))
        for (const char* secret : secretWords)
            if (w == secret)
                return true;
    return false;
}

// Query parameters of an address that carry a secret whatever their key
// (a sign-in's one-time code and a signed address's signature and
// credential among them).
bool IsSecretParameter(const std::string& name)
{
    return IsSecretSettingsKey(name) || HasWord(name, {"sig", "signature", "code", "session", "cookie"});
}

// "user:password" before an '@' that a password holding '/', '?' or '#'
// moved out of the address's authority: taken as such when the part
// before its first ':' is no host with a port ("host:8080/path@x").
bool IsDisplacedUserInfo(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || text.find_first_of("/?#") < colon)
        return false;
    const std::string user = text.substr(0, colon);
    const std::size_t rest = text.find_first_of("/?#", colon);
    const std::string after = text.substr(colon + 1, rest == std::string::npos ? std::string::npos : rest - colon - 1);
    const bool port = !after.empty() && after.find_first_not_of("0123456789") == std::string::npos &&
                      (user.find('.') != std::string::npos || Lower(user) == "localhost");
    return !port;
}

// "user:password@host" written without a scheme: the host alone.
std::string StripBareUserInfo(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", pos);
        out.append(text, pos, (start == std::string::npos ? text.size() : start) - pos);
        if (start == std::string::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        const std::string whole = text.substr(start, end - start);
        // "//user:password@host" (an address without its scheme, a share)
        // keeps its "//".
        const std::size_t lead = whole.rfind("//", 0) == 0 ? 2 : 0;
        const std::string token = whole.substr(lead);
        const std::size_t at = token.rfind('@');
        const std::size_t colon = token.find(':');
        const bool userInfo = at != std::string::npos && colon != std::string::npos && colon > 0 && colon < at &&
                              at + 1 < token.size() && token.find('/') > colon;
        out += whole.substr(0, lead) + (userInfo ? token.substr(at + 1) : token);
        pos = end;
    }
    return out;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

std::string StripAddressCredentials(const std::string& value)
{
    std::string out;
    std::size_t pos = 0;
    for (std::size_t scheme; (scheme = value.find("://", pos)) != std::string::npos;) {
        const std::size_t authority = scheme + 3;
        std::size_t authorityEnd = std::min(value.find_first_of("/?# \t", authority), value.size());
        // The text before the scheme is no address, but may hold a bare
        // "user:password@host".
        const std::size_t schemeStart = value.find_last_of(" \t", scheme) == std::string::npos
                                            ? pos
                                            : std::max(pos, value.find_last_of(" \t", scheme) + 1);
        out += StripBareUserInfo(value.substr(pos, schemeStart - pos));
        out.append(value, schemeStart, authority - schemeStart);
        // "user:password@host": the host alone. A password holding '/',
        // '?' or '#' ends the authority early; its '@' comes later.
        std::size_t at = value.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
        if (at == std::string::npos || at < authority) {
            const std::size_t tokenEnd = std::min(value.find_first_of(" \t", authority), value.size());
            const std::size_t later = value.rfind('@', tokenEnd == 0 ? 0 : tokenEnd - 1);
            if (later != std::string::npos && later > authorityEnd &&
                IsDisplacedUserInfo(value.substr(authority, later - authority))) {
                at = later;
                authorityEnd = std::min(value.find_first_of("/?# \t", later + 1), value.size());
            }
        }
        const std::size_t hostStart = at != std::string::npos && at >= authority && at < authorityEnd ? at + 1
                                                                                                      : authority;
        out.append(value, hostStart, authorityEnd - hostStart);
        std::size_t addressEnd = std::min(value.find_first_of(" \t", authorityEnd), value.size());
        // The rest of the address: its query loses the secret parameters.
        const std::size_t query = value.find('?', authorityEnd);
        if (query == std::string::npos || query >= addressEnd) {
            out.append(value, authorityEnd, addressEnd - authorityEnd);
        } else {
            out.append(value, authorityEnd, query - authorityEnd);
            const std::size_t fragment = std::min(value.find('#', query), addressEnd);
            std::string kept;
            for (std::size_t p = query + 1; p < fragment;) {
                const std::size_t amp = std::min(value.find('&', p), fragment);
                const std::string parameter = value.substr(p, amp - p);
                if (!IsSecretParameter(parameter.substr(0, parameter.find('='))))
                    kept += (kept.empty() ? "" : "&") + parameter;
                p = amp + 1;
            }
            if (!kept.empty())
                out += "?" + kept;
            out.append(value, fragment, addressEnd - fragment);
        }
        pos = addressEnd;
    }
    out += StripBareUserInfo(value.substr(std::min(pos, value.size())));
    return out;
}

std::string PlainEntryName(const std::string& name)
{
    // Whatever the unpacking system takes as a folder, a drive or a device
    // is replaced: a name such as "..\..\x.bat" or "C:x" must not place a
    // file outside the folder the archive is unpacked into.
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u == 0x7F || std::strchr("\\/:*?\"<>|", c) ? '_' : c);
    }
    // Leading and trailing dots and blanks (".", "..", "name. ") go too.
    const std::size_t first = out.find_first_not_of(". ");
    const std::size_t last = out.find_last_not_of(". ");
    out = first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
    if (out.empty())
        return "file";
    // Device names stay devices on some systems whatever their extension.
    const std::string stem = Lower(out.substr(0, out.find('.')));
    static const char* const kDevices[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4",
                                           "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3",
                                           "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    for (const char* device : kDevices)
        if (stem == device)
            return "_" + out;
    return out;
}

bool IsCredentialsFile(const std::string& path, const std::string& credentialsFile)
{
    return Lower(FileName(path)) == Lower(kCredentialsFileName) || SameFile(path, credentialsFile);
}

std::string MakeUserInformationText(const SProblemReportInput& input)
{
    std::string out("\xFF\xFE", 2);
    for (std::size_t i = 0; i < 6; ++i) {
        std::u16string value = i < 5 ? input.userInfo[i].Str() : input.reportText.Str();
        value = WithoutCarriageReturns(value);
        AppendUtf16Le(out, input.labels[i].Str() + value + u"\n");
    }
    return out;
}

namespace {

// Letters of other scripts that look like, or stand for, Latin ones: a key
// written with a Cyrillic "а" in "Pаssword", or "Contraseña", is judged by
// its Latin look ("Password", "Contrasena").
constexpr std::pair<char32_t, char> kLatinLookalikes[] = {
    {U'\u0430', 'a'}, {U'\u0435', 'e'}, {U'\u043E', 'o'}, {U'\u0440', 'p'}, {U'\u0441', 'c'}, {U'\u0443', 'y'},
    {U'\u0445', 'x'}, {U'\u0456', 'i'}, {U'\u0455', 's'}, {U'\u0458', 'j'}, {U'\u043A', 'k'}, {U'\u0501', 'd'},
    {U'\u0410', 'A'}, {U'\u0412', 'B'}, {U'\u0415', 'E'}, {U'\u041A', 'K'}, {U'\u041C', 'M'}, {U'\u041D', 'H'},
    {U'\u041E', 'O'}, {U'\u0420', 'P'}, {U'\u0421', 'C'}, {U'\u0422', 'T'}, {U'\u0423', 'Y'}, {U'\u0425', 'X'},
    {U'\u0406', 'I'}, {U'\u0405', 'S'}, {U'\u0408', 'J'}, {U'\u00F1', 'n'}, {U'\u00D1', 'N'}, {U'\u00E9', 'e'},
    {U'\u00E8', 'e'}, {U'\u00E1', 'a'}, {U'\u00E0', 'a'}, {U'\u00F3', 'o'}, {U'\u00F6', 'o'}, {U'\u00FC', 'u'},
    {U'\u00E4', 'a'}, {U'\u00ED', 'i'}, {U'\u00E7', 'c'}, {U'\u0142', 'l'}, {U'\u00C9', 'E'}, {U'\u00D6', 'O'},
};

// The key's letters in UTF-8 as code points (a byte that starts no valid
// sequence stands for itself).
std::u32string CodePoints(const std::string& text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : b);
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

// The key as Latin letters: lookalikes replaced, any other letter outside
// ASCII a separator ('_'), as a blank or a digit is.
std::string LatinLook(const std::string& key)
{
    std::string out;
    for (const char32_t c : CodePoints(key)) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char latin = '_';
        for (const auto& [other, letter] : kLatinLookalikes)
            if (other == c)
                latin = letter;
        out.push_back(latin);
    }
    return out;
}

// "Password" in a script with no Latin look-alike ("пароль", any case).
bool NamesPasswordInCyrillic(const std::string& key)
{
    std::u32string lower = CodePoints(key);
    for (char32_t& c : lower)
        if (c >= U'\u0410' && c <= U'\u042F')
            c += 0x20;
    return lower.find(U"\u043F\u0430\u0440\u043E\u043B\u044C") != std::u32string::npos;
}

bool IsSecretLatinKey(const std::string& key);

} // namespace

bool IsSecretSettingsKey(const std::string& key)
{
    if (NamesPasswordInCyrillic(key))
        return true;
    const std::string latin = LatinLook(key);
    return IsSecretLatinKey(latin);
}

namespace {

bool IsSecretLatinKey(const std::string& key)
{
    const std::string k = Lower(key);
    // The key's words run together too: "Access_Code" is "accesscode".
    std::string joined;
    for (const std::string& w : KeyWords(key))
        joined += w;
    for (const char* part :
         {"password",   "passwd",   "passwort",   "kennwort",   "passphrase", "login",      "token",  "secret",
          "credential", "apikey",   "api_key",    "authoriz",   "bearer",     "sessionid",  "sessid", "accesscode",
          "privatekey", "passcode", "motdepasse", "contrasena", "senha",      "wachtwoord", "haslo"})
        if (k.find(part) != std::string::npos || joined.find(part) != std::string::npos)
            return true;
    // "Code" alone is a sign-in or access code; "CountryCode" is no secret.
    const std::vector<std::string> words = KeyWords(key);
    if (words.size() == 1 && words[0] == "code")
        return true;
    return (k.size() >= 3 && k.compare(k.size() - 3, 3, "key") == 0) ||
           HasWord(key, {"pin", "pwd", "pw", "pass", "auth", "key", "cookie", "session", "sid", "sig", "signature",
                         "otp", "totp", "hotp", "mfa", "cred", "creds"});
}

} // namespace

namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A value that is a secret whatever its key: an authorization header's
// value ("Bearer ...", "Basic ...": the scheme and one word) or a signed web token (three base64url
// parts, the first of them a JSON object's start, "eyJ").
bool IsSecretValue(const std::string& value)
{
    const std::string v = Lower(Trimmed(value));
    // A header line ("X-Api-Key: ...", "Cookie: ...") whose name is a
    // secret's.
    const std::size_t nameEnd = v.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_");
    if (nameEnd != std::string::npos && nameEnd > 0 && v[nameEnd] == ':' && v.compare(nameEnd, 3, "://") != 0 &&
        IsSecretSettingsKey(v.substr(0, nameEnd)))
        return true;
    const std::string header = v.rfind("authorization:", 0) == 0 ? Trimmed(v.substr(14)) : v;
    for (const char* scheme : {"bearer ", "basic ", "digest ", "token ", "negotiate "})
        if (header.rfind(scheme, 0) == 0 && header.find(' ', std::strlen(scheme)) == std::string::npos)
            return true;
    for (std::size_t at = v.find("eyj"); at != std::string::npos; at = v.find("eyj", at + 1)) {
        std::size_t end = at;
        int dots = 0;
        while (end < v.size() &&
               (std::isalnum(static_cast<unsigned char>(v[end])) || v[end] == '-' || v[end] == '_' || v[end] == '.'))
            dots += v[end++] == '.';
        if (dots == 2 && end - at >= 20)
            return true;
    }
    return false;
}

// The end of a connection string's part that starts at pos: the next ';'
// outside quotes ("a;b", 'a;b', doubled quotes inside) and braces ({a;b}).
std::size_t PartEnd(const std::string& value, std::size_t pos)
{
    char quote = 0;
    for (std::size_t i = pos; i < value.size(); ++i) {
        const char c = value[i];
        if (quote != 0) {
            if (c == quote && i + 1 < value.size() && value[i + 1] == quote && quote != '}')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            quote = '}';
        } else if (c == ';') {
            return i;
        }
    }
    return value.size();
}

// "Server=db;User Id=sa;Password=x;" without its secret parts; a quoted
// or braced value's ';' does not end its part.
std::string StripConnectionSecrets(const std::string& value)
{
    if (value.find(';') == std::string::npos && value.find('=') == std::string::npos)
        return value;
    std::string out;
    for (std::size_t pos = 0; pos <= value.size();) {
        const std::size_t end = PartEnd(value, pos);
        const std::string part = value.substr(pos, end - pos);
        const std::size_t eq = part.find('=');
        const bool secret = eq != std::string::npos && IsSecretSettingsKey(Trimmed(part.substr(0, eq)));
        if (!secret)
            out += part + (end < value.size() ? ";" : "");
        pos = end + 1;
    }
    return out;
}

// A JSON text with the values of its secret members ("password": ...)
// emptied: a string becomes "", anything else too.
std::string StripJsonSecrets(const std::string& value)
{
    if (value.find('"') == std::string::npos || value.find(':') == std::string::npos)
        return value;
    std::string out;
    std::size_t i = 0;
    // The end of the string literal that opens at i (past its closing quote).
    const auto stringEnd = [&](std::size_t at) {
        for (std::size_t k = at + 1; k < value.size(); ++k) {
            if (value[k] == '\\')
                ++k;
            else if (value[k] == '"')
                return k + 1;
        }
        return value.size();
    };
    while (i < value.size()) {
        if (value[i] != '"') {
            out += value[i++];
            continue;
        }
        const std::size_t end = stringEnd(i);
        const std::string name = value.substr(i + 1, end > i + 1 ? end - i - 2 : 0);
        out.append(value, i, end - i);
        i = end;
        std::size_t colon = value.find_first_not_of(" \t", i);
        if (colon == std::string::npos || value[colon] != ':' || !IsSecretSettingsKey(name))
            continue;
        out.append(value, i, colon + 1 - i);
        std::size_t start = value.find_first_not_of(" \t", colon + 1);
        if (start == std::string::npos) {
            i = value.size();
            break;
        }
        std::size_t valueEnd = value[start] == '"' ? stringEnd(start)
                                                   : std::min(value.find_first_of(",}]", start), value.size());
        out.append(value, colon + 1, start - colon - 1);
        out += "\"\"";
        i = valueEnd;
    }
    return out;
}

// A command line's "-u user:password" (curl's, and "--user", "-uuser:pw",
// "--user=user:pw") with the user alone.
std::string StripCommandUserPasswords(const std::string& value)
{
    std::string out;
    bool userNext = false;
    for (std::size_t pos = 0; pos < value.size();) {
        const std::size_t start = value.find_first_not_of(" \t", pos);
        out.append(value, pos, (start == std::string::npos ? value.size() : start) - pos);
        if (start == std::string::npos)
            break;
        const std::size_t end = std::min(value.find_first_of(" \t", start), value.size());
        std::string token = value.substr(start, end - start);
        std::size_t user = std::string::npos;
        if (userNext)
            user = 0;
        else if (token.rfind("--user=", 0) == 0)
            user = 7;
        else if (token.rfind("-u", 0) == 0 && token.size() > 2 && token[2] != '-')
            user = 2;
        userNext = token == "-u" || token == "--user";
        if (user != std::string::npos) {
            const std::size_t colon = token.find(':', user);
            if (colon != std::string::npos) {
                const char quote = token.size() > user && (token[user] == '\'' || token[user] == '"') ? token[user]
                                                                                                      : '\0';
                token = token.substr(0, colon) + (quote != 0 ? std::string(1, quote) : std::string());
            }
        }
        out += token;
        pos = end;
    }
    return out;
}

// The value with its %XX escapes decoded ("user%3Apw%40host").
std::string PercentDecoded(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            out += static_cast<char>(static_cast<unsigned char>(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Everything judged of a value that is kept: connection strings, JSON
// members, command lines, addresses, also percent-encoded ones.
std::string StripValueSecrets(const std::string& value)
{
    std::string kept = StripAddressCredentials(
        StripCommandUserPasswords(StripJsonSecrets(StripConnectionSecrets(value))));
    if (kept.find('%') == std::string::npos)
        return kept;
    // An encoded address hides its "user:password@": decoded, it shows,
    // and the decoded text without it is kept.
    const std::string decoded = PercentDecoded(kept);
    if (decoded == kept)
        return kept;
    const std::string strippedDecoded = StripValueSecrets(decoded);
    return strippedDecoded != decoded ? strippedDecoded : kept;
}

// A line that opens or closes a private key's block ("-----BEGIN RSA
// PRIVATE KEY-----").
bool OpensKeyBlock(const std::string& line)
{
    return line.find("-----BEGIN") != std::string::npos && line.find("PRIVATE KEY") != std::string::npos;
}
bool ClosesKeyBlock(const std::string& line)
{
    return line.find("-----END") != std::string::npos && line.find("PRIVATE KEY") != std::string::npos;
}

} // namespace

std::string StripSecretSettings(const std::string& iniText)
{
    std::istringstream in(iniText);
    std::string out, line;
    bool inKeyBlock = false;
    while (std::getline(in, line)) {
        std::string body = line;
        if (!body.empty() && body.back() == '\r')
            body.pop_back();
        // A private key goes whole, whatever line it starts on, up to its
        // closing line.
        if (inKeyBlock || OpensKeyBlock(body)) {
            inKeyBlock = !ClosesKeyBlock(body);
            continue;
        }
        const auto eq = body.find('=');
        const auto first = body.find_first_not_of(" \t");
        const bool entry = eq != std::string::npos && first != std::string::npos && body[first] != ';'
                           && body[first] != '#' && body[first] != '[';
        if (entry) {
            std::string key = body.substr(first, eq - first);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
                key.pop_back();
            const std::string value = body.substr(eq + 1);
            if (IsSecretSettingsKey(key) || IsSecretValue(value))
                continue;
            // The value judged too: a connection string's password, an
            // address's (or a bare "user:password@host"'s) credentials.
            const std::string kept = StripValueSecrets(value);
            if (kept != value) {
                out += body.substr(0, eq + 1) + kept + "\n";
                continue;
            }
        }
        out += line;
        out += '\n';
    }
    return out;
}

std::string UniqueEntryName(const std::string& name, std::vector<std::string>& used)
{
    const auto taken = [&used](const std::string& n) {
        return std::any_of(used.begin(), used.end(), [&n](const std::string& u) { return Lower(u) == Lower(n); });
    };
    std::string candidate = name;
    const std::filesystem::path p(name);
    for (int n = 2; taken(candidate); ++n)
        candidate = p.stem().string() + "_" + std::to_string(n) + p.extension().string();
    used.push_back(candidate);
    return candidate;
}

SProblemReportResult WriteProblemReport(const std::string& archivePath, const SProblemReportInput& input)
{
    SProblemReportResult result;
    const std::string partial = archivePath + ".part";
    os::RemoveFile(partial);
    int error = 0;
    zip_t* zip = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        result.error = std::string("cannot create the archive: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return result;
    }
    // The buffers must live until zip_close, which reads them.
    std::deque<std::string> buffers;
    std::vector<std::string> used;
    bool failed = false;
    const auto add = [&](const std::string& entry, std::string bytes) {
        if (failed)
            return;
        buffers.push_back(std::move(bytes));
        const std::string& data = buffers.back();
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        const std::string name = UniqueEntryName(PlainEntryName(entry), used);
        zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            failed = true;
            result.error = "cannot add " + name + ": " + zip_strerror(zip);
            return;
        }
        if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
            failed = true;
            result.error = "cannot compress " + name + ": " + zip_strerror(zip);
            return;
        }
        result.entries.push_back(name);
    };
    const auto addFile = [&](const std::string& path, bool stripSecrets) {
        std::string bytes;
        if (path.empty() || !os::ReadWholeFile(path, bytes)) {
            result.missing.push_back(path);
            return;
        }
        add(FileName(path), stripSecrets ? StripSecretSettings(bytes) : std::move(bytes));
    };

    add("UserInformation.TXT", MakeUserInformationText(input));
    for (const std::string& file : input.chosenFiles) {
        if (IsCredentialsFile(file, input.credentialsFile))
            result.refused.push_back(file);
        else
            addFile(file, false);
    }
    addFile(input.settingsFile, true);
    addFile(input.infoFile, false);
    addFile(input.logFile, false);
    addFile(input.calibrationFile, false);

    if (failed) {
        zip_discard(zip);
        os::RemoveFile(partial);
        result.entries.clear();
        return result;
    }
    if (zip_close(zip) != 0) {
        result.error = std::string("cannot write the archive: ") + zip_strerror(zip);
        zip_discard(zip);
        os::RemoveFile(partial);
        result.entries.clear();
        return result;
    }
    std::string renameError;
    if (!os::ReplaceFile(partial, archivePath, &renameError)) {
        os::RemoveFile(partial);
        result.error = "cannot replace " + archivePath + ": " + renameError;
        result.entries.clear();
        return result;
    }
    result.ok = true;
    return result;
}
