#include "platform/os/Autostart.h"

#include "platform/os/Files.h"

#include <cstdlib>

namespace os {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool HasControlCharacter(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// The executable as one argument of the entry's Exec key: quoted, with the
// characters the key reserves escaped inside the quotes, then escaped once
// more as a value of a desktop entry (its backslash), and "%" doubled (no
// field code).
std::string ExecArgument(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

// The line that marks an entry as one this program wrote: an entry of the
// same name without it is the user's own (made in the desktop's settings,
// say) and is neither replaced nor removed.
const std::string kWrittenMark = "X-Porosa-Written=resume";

// Whether the entry at path is absent or one this program wrote.
bool IsOwnOrAbsent(const std::string& path)
{
    if (!FileExists(path))
        return true;
    std::string text;
    return ReadWholeFile(path, text) && text.find("\n" + kWrittenMark + "\n") != std::string::npos;
}

} // namespace

std::string AutostartFolder()
{
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return config + "/autostart";
    const std::string home = Environment("HOME");
    if (!home.empty() && home.front() == '/')
        return home + "/.config/autostart";
    return {};
}

std::string AutostartEntryPath(const std::string& name)
{
    const std::string folder = AutostartFolder();
    if (folder.empty() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        HasControlCharacter(name))
        return {};
    return folder + "/" + name + ".desktop";
}

bool WriteAutostartEntry(const std::string& name, const std::string& title, const std::string& executable,
                         std::string* error)
{
    const std::string path = AutostartEntryPath(name);
    if (path.empty() || executable.empty() || executable.front() != '/' || HasControlCharacter(executable) ||
        HasControlCharacter(title)) {
        if (error)
            *error = "no safe autostart entry for this program";
        return false;
    }
    // The user's own entry already starts the program: it stays as it is.
    if (!IsOwnOrAbsent(path))
        return true;
    if (!CreateDirectories(AutostartFolder(), error))
        return false;
    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += "Name=" + (title.empty() ? name : title) + "\n";
    entry += "Exec=" + ExecArgument(executable) + "\n";
    entry += "Terminal=false\nX-GNOME-Autostart-enabled=true\n";
    entry += kWrittenMark + "\n";
    return WriteFileAtomic(path, entry, error);
}

bool RemoveAutostartEntry(const std::string& name)
{
    const std::string path = AutostartEntryPath(name);
    if (path.empty() || !FileExists(path) || !IsOwnOrAbsent(path))
        return true;
    return RemoveFile(path);
}

} // namespace os
