#pragma once
// CScrConditionsScript: the script of the script-test conditions, a
// CScrAnlScript that loses nothing of a stored script it cannot read.
//
// A stored script of another library, of a newer version, or one read
// while no step library is registered is kept as its stored bytes (version
// byte and body) and written back unchanged as long as the script stays
// empty; once steps are added, the script the user made is written.

#include "analysisscripts/CScrAnlScript.h"

#include <cstdint>
#include <string>

class CScrConditionsScript : public CScrAnlScript {
public:
    explicit CScrConditionsScript(std::int32_t flavour = 0) : CScrAnlScript(flavour) {}
    CScrConditionsScript(const CScrConditionsScript& other) = default;
    CScrConditionsScript& operator=(const CScrConditionsScript& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override;
    // Any version: one this program cannot read is kept as it was stored.
    bool CanReadVersion(std::uint8_t) const override { return true; }

    // Whether the record holds stored bytes it could not read as a script.
    bool HoldsUnreadBytes() const { return m_unread && GetStepCount() == 0; }
    // The stored form's body as Write would write it, and a stored form
    // given as bytes (read as a script when it is one).
    std::string GetBody() const;
    void SetBody(std::uint8_t version, std::string body);
    bool operator==(const CScrConditionsScript& other) const
    {
        return GetVersion() == other.GetVersion() && GetBody() == other.GetBody();
    }

    // A record longer than this is refused (a damaged length).
    static constexpr std::int64_t kMaxBytes = 40'100'000;

private:
    bool m_unread = false;
    std::uint8_t m_unreadVersion = 1;
    std::string m_unreadBody;
};
