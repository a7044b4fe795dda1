/*
 * Keeps one window's placement in step with one key of a settings file. Init reads the key into
 * m_placement, Attach applies that to a window and remembers the pointer, and Save queries the
 * window and writes the key again. The window isn't owned: it must stay alive until Detach, since
 * the destructor still queries an attached one.
 */
#include "datafiles/CSavedWindowPlacement.h"

#include "datafiles/CProfileSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

CSavedWindowPlacement::CSavedWindowPlacement(const CFileSpec& settingsFile, const CStr& section, const CStr& key,
                                             std::int16_t extra)
{
    Init(settingsFile, section, key, extra);
}

CSavedWindowPlacement::~CSavedWindowPlacement()
{
    if (m_window)
        Save();
}

// The given extra value stands only until Load finds an integer in the key. An attached window is
// dropped here without being saved.
void CSavedWindowPlacement::Init(const CFileSpec& settingsFile, const CStr& section, const CStr& key,
                                 std::int16_t extra)
{
    m_file = settingsFile;
    m_section = section;
    m_key = key;
    m_extra = extra;
    m_valid = 0;
    m_window = nullptr;
    Load();
}

CStr CSavedWindowPlacement::Format(std::int16_t extra, const SWindowPlacement& p)
{
    char text[160];
    // The longest value is 6 + 10 * 11 digits and signs plus 10 blanks, 126 characters, so the
    // buffer can't truncate it.
    std::snprintf(text, sizeof text, "%i %i %i %i %i %i %i %i %i %i %i", static_cast<int>(extra), p.flags, p.showCmd,
                  p.minX, p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
    return CStr::FromUtf8(text);
}

int CSavedWindowPlacement::Parse(const CStr& text, std::int16_t& extra, SWindowPlacement& p)
{
    const std::string narrow = text.ToUtf8();
    // Same order as in Format; length isn't stored, so Load sets it itself.
    std::int32_t* fields[] = {&p.flags, &p.showCmd, &p.minX, &p.minY, &p.maxX, &p.maxY,
                              &p.left,  &p.top,     &p.right, &p.bottom};
    const char* at = narrow.c_str();
    int count = 0;
    // "1 0 3" returns 3: extra 1, flags 0, showCmd 3, and the eight coordinates stay untouched.
    while (count < 11) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(at, &end, 10);
        if (end == at)
            break; // what follows is no integer: the rest keep their values
        at = end;
        if (count == 0)
            extra = static_cast<std::int16_t>(value);
        else
            *fields[count - 1] = static_cast<std::int32_t>(value);
        ++count;
    }
    return count;
}

void CSavedWindowPlacement::Load()
{
    CProfileSettings settings(m_file);
    CStr text;
    settings.ReadString(m_section, m_key, text, 512, CStr());
    m_valid = text.IsEmpty() ? 0 : 1;
    if (!m_valid)
        return;
    m_placement.length = static_cast<std::int32_t>(sizeof(SWindowPlacement));
    Parse(text, m_extra, m_placement);
}

void CSavedWindowPlacement::Attach(IPlacedWindow* window, bool show)
{
    m_extra = 1;
    m_window = window;
    if (!window)
        return;
    if (m_valid) {
        // Hiding changes only this copy, so m_placement keeps the saved show command.
        SWindowPlacement applied = m_placement;
        if (!show)
            applied.showCmd = kShowHide;
        window->SetPlacement(applied);
        if (show) {
            window->Show(m_placement.showCmd);
            window->Update();
        }
    } else if (show) {
        window->Show(kShowNormal);
        window->Update();
    }
    if (show)
        Save();
}

void CSavedWindowPlacement::Save()
{
    if (!m_window)
        return;
    SWindowPlacement current;
    current.length = static_cast<std::int32_t>(sizeof(SWindowPlacement));
    // When the query fails, both m_placement and the key keep their last values.
    if (!m_window->GetPlacement(current))
        return;
    m_placement = current;
    CProfileSettings settings(m_file);
    settings.WriteString(m_section, m_key, Format(m_extra, m_placement));
    m_valid = 1;
}

bool CSavedWindowPlacement::Detach(bool keep)
{
    if (!keep)
        m_extra = 0;
    if (!m_window)
        return false;
    // Must come before the pointer is cleared, because Save does nothing without a window.
    Save();
    m_window = nullptr;
    return true;
}
