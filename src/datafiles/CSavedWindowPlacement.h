#pragma once
// CSavedWindowPlacement: the placement of one window (position, size,
// minimised or maximised state) kept as one key of a settings file, so that
// windows reopen where the user left them. The key's value is eleven
// integers separated by blanks: the extra value (the owner's; attaching sets
// it to 1, detaching without the keep flag to 0), flags, show command,
// minimised x and y, maximised x and y, and the normal rectangle's left,
// top, right and bottom.
//
// The window is reached through IPlacedWindow, which the window layer
// implements for its frames.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>

// A window's placement record (all 32-bit integers).
struct SWindowPlacement {
    std::int32_t length = 0;
    std::int32_t flags = 0;
    std::int32_t showCmd = 0;
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const SWindowPlacement&) const = default;
};

// Show commands of a placement.
enum EShowCommand : std::int32_t {
    kShowHide = 0,
    kShowNormal = 1,
    kShowMinimized = 2,
    kShowMaximized = 3,
};

class IPlacedWindow {
public:
    virtual ~IPlacedWindow() = default;
    // The window's current placement; false when it cannot be queried.
    virtual bool GetPlacement(SWindowPlacement& placement) = 0;
    virtual void SetPlacement(const SWindowPlacement& placement) = 0;
    virtual void Show(std::int32_t showCmd) = 0;
    // Repaints at once what needs it.
    virtual void Update() = 0;
};

class CSavedWindowPlacement {
public:
    CSavedWindowPlacement() = default;
    CSavedWindowPlacement(const CFileSpec& settingsFile, const CStr& section, const CStr& key, std::int16_t extra);
    // Saves when a window is still attached.
    ~CSavedWindowPlacement();
    CSavedWindowPlacement(const CSavedWindowPlacement&) = delete;
    CSavedWindowPlacement& operator=(const CSavedWindowPlacement&) = delete;

    void Init(const CFileSpec& settingsFile, const CStr& section, const CStr& key, std::int16_t extra);
    // Reads the key; valid when its value is not empty. Integers missing
    // from the value keep the fields' previous values.
    void Load();
    // Applies the saved placement to the window (hidden unless show is true;
    // shown with the saved show command when it is) and keeps the window.
    void Attach(IPlacedWindow* window, bool show);
    // Stores the attached window's current placement.
    void Save();
    // Saves and lets go of the window; without keep the extra value becomes
    // 0 first. Returns whether a window was attached.
    bool Detach(bool keep = false);

    bool IsValid() const { return m_valid != 0; }
    std::int16_t GetExtra() const { return m_extra; }
    void SetExtra(std::int16_t extra) { m_extra = extra; }
    const SWindowPlacement& GetPlacement() const { return m_placement; }
    IPlacedWindow* GetWindow() const { return m_window; }

    // The stored text of an extra value and a placement, and its reading
    // (returns how many of the eleven integers the text held).
    static CStr Format(std::int16_t extra, const SWindowPlacement& placement);
    static int Parse(const CStr& text, std::int16_t& extra, SWindowPlacement& placement);

private:
    std::int16_t m_valid = 0;
    std::int16_t m_extra = 0;
    SWindowPlacement m_placement;
    IPlacedWindow* m_window = nullptr;
    CFileSpec m_file;
    CStr m_section;
    CStr m_key;
};
