#pragma once
// The desktop session's autostart entries (the freedesktop.org autostart
// convention): a desktop entry "<name>.desktop" in the user's autostart
// folder, $XDG_CONFIG_HOME/autostart (else ~/.config/autostart), makes the
// session start a program when the user logs on. Paths are UTF-8.

#include <string>

namespace os {

// The user's autostart folder; empty when neither XDG_CONFIG_HOME (an
// absolute path) nor HOME says where the user's configuration lives.
std::string AutostartFolder();

// The path of the entry named name; empty without an autostart folder or
// for a name that is no plain file name.
std::string AutostartEntryPath(const std::string& name);

// Writes the entry atomically (creating the folder): the session starts the
// executable, with no argument, at the user's next log-on. An entry of that
// name the user made (one this program did not write) is left as it is. False, nothing
// written, for an executable that is no absolute path or that an entry
// cannot name safely (a line break or a control character in it), and when
// the write fails (the reason in *error).
bool WriteAutostartEntry(const std::string& name, const std::string& title, const std::string& executable,
                         std::string* error = nullptr);

// Removes the entry this program wrote; true when none of its own is left.
// The user's own entry of that name stays.
bool RemoveAutostartEntry(const std::string& name);

} // namespace os
