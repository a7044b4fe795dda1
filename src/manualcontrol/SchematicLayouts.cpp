/*
 * Finds the text lines of a schematic, preferring an editable file in the data root over the
 * compiled-in table. LoadLayout looks the name up in the table first, then reads the file and has
 * ParseLayout check it. Whatever goes wrong with the file, the caller still gets the built-in
 * lines.
 */
#include "manualcontrol/SchematicLayouts.h"

#include <cstddef>

#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

namespace {

struct SLayout {
    const char* name;
    std::vector<const char*> lines;
};

const std::vector<SLayout>& Layouts()
{
    // The included file supplies only the initializer entries, each a name followed by its lines.
    static const std::vector<SLayout> layouts = {
#include "manualcontrol/SchematicLayouts.inc"
    };
    return layouts;
}

} // namespace

namespace mclayout {

std::string AnalyzerLayoutName(int numPorts, bool optionBOrC, bool optionA)
{
    if (numPorts != 2 && numPorts != 4 && numPorts != 6)
        return std::string();
    // B outranks A: four ports with both options give "B4".
    const char kind = optionBOrC ? 'B' : (optionA ? 'A' : 'N');
    return std::string(1, kind) + std::to_string(numPorts);
}

std::vector<std::string> BuiltInLayout(const std::string& name)
{
    for (const SLayout& l : Layouts())
        if (name == l.name)
            return std::vector<std::string>(l.lines.begin(), l.lines.end());
    return {};
}

std::string LayoutFolder()
{
    const std::string root = os::GetDataRoot();
    return root.empty() ? std::string() : root + "/service/manual";
}

bool ParseLayout(const std::string& bytes, std::vector<std::string>& lines, std::string* problem)
{
    lines.clear();
    std::string line;
    auto fail = [&](const std::string& why) {
        // The message is complete before the lines are cleared, so it can still use their count as
        // the line number.
        if (problem)
            *problem = why;
        lines.clear();
        return false;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            if (lines.size() > kMaxLines)
                return fail("more than " + std::to_string(kMaxLines) + " lines");
            continue;
        }
        // Drops the CR of a CRLF pair; a lone CR falls through to the character check and is
        // refused.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        if (c < 0x20 || c > 0x7E)
            return fail("line " + std::to_string(lines.size() + 1) + " holds a character that is not printable ASCII");
        line.push_back(static_cast<char>(c));
        if (line.size() > kMaxLineLength)
            return fail("line " + std::to_string(lines.size() + 1) + " is longer than " +
                        std::to_string(kMaxLineLength) + " characters");
    }
    // Takes in a last line without a newline. A file ending in a newline gains no extra empty line
    // here.
    if (!line.empty())
        lines.push_back(line);
    if (lines.empty())
        return fail("the file is empty");
    // Needed again for that last line: 200 terminated lines plus an unterminated one make 201.
    if (lines.size() > kMaxLines)
        return fail("more than " + std::to_string(kMaxLines) + " lines");
    return true;
}

std::vector<std::string> LoadLayout(const std::string& name, std::string* problem)
{
    std::vector<std::string> builtIn = BuiltInLayout(name);
    const std::string folder = LayoutFolder();
    // An unknown name ends here with an empty result, before any path is built from it.
    if (builtIn.empty() || folder.empty())
        return builtIn;
    const std::string path = folder + "/" + name + ".txt";
    if (!os::FileExists(path)) {
        // Keep a copy where the engineer finds it; a folder that cannot be
        // written only leaves the copy out.
        std::string text;
        for (const std::string& l : builtIn)
            text += l + "\n";
        // The outcome of the write is ignored, since the built-in lines are returned either way.
        if (os::CreateDirectories(folder))
            os::WriteFileAtomic(path, text);
        return builtIn;
    }
    std::string bytes;
    std::string why;
    std::vector<std::string> lines;
    if (!os::ReadWholeFile(path, bytes, &why) || !ParseLayout(bytes, lines, &why)) {
        if (problem)
            *problem = path + ": " + why;
        return builtIn;
    }
    return lines;
}

} // namespace mclayout
