#pragma once
// The C locale of a user who writes a decimal comma, for a scope, as the
// windowing library sets it at start-up (LC_NUMERIC). Where the system has no
// such locale installed, one is built into the given folder, where the C
// library finds it through LOCPATH. IsActive tells whether one could be had.
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace test {

class CommaCLocale {
public:
    explicit CommaCLocale(const std::string& folder)
    {
        if (const char* old = std::getenv("LOCPATH"))
            m_oldPath = old;
        m_active = TrySet();
        if (!m_active &&
            std::system(("localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) == 0) {
            setenv("LOCPATH", folder.c_str(), 1);
            m_active = TrySet();
        }
    }
    ~CommaCLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        if (m_oldPath)
            setenv("LOCPATH", m_oldPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    CommaCLocale(const CommaCLocale&) = delete;
    CommaCLocale& operator=(const CommaCLocale&) = delete;
    bool IsActive() const { return m_active; }

private:
    static bool TrySet()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',')
                return true;
        std::setlocale(LC_NUMERIC, "C");
        return false;
    }
    std::optional<std::string> m_oldPath;
    bool m_active = false;
};

} // namespace test
