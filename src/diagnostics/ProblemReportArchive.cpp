#include "diagnostics/ProblemReportArchive.h"

#include "platform/os/Files.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <sstream>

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

} // namespace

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

bool IsSecretSettingsKey(const std::string& key)
{
    const std::string k = Lower(key);
    for (const char* word : {"password", "passwd", "login", "token", "secret", "apikey", "api_key"})
        if (k.find(word) != std::string::npos)
            return true;
    return k.size() >= 3 && k.compare(k.size() - 3, 3, "key") == 0;
}

std::string StripSecretSettings(const std::string& iniText)
{
    std::istringstream in(iniText);
    std::string out, line;
    while (std::getline(in, line)) {
        std::string body = line;
        if (!body.empty() && body.back() == '\r')
            body.pop_back();
        const auto eq = body.find('=');
        const auto first = body.find_first_not_of(" \t");
        const bool entry = eq != std::string::npos && first != std::string::npos && body[first] != ';'
                           && body[first] != '#' && body[first] != '[';
        if (entry) {
            std::string key = body.substr(first, eq - first);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
                key.pop_back();
            if (IsSecretSettingsKey(key))
                continue;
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
        const std::string name = UniqueEntryName(entry, used);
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
    for (const std::string& file : input.chosenFiles)
        addFile(file, false);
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
