#pragma once
// Message bodies a channel keeps while the transport sends them. The
// transport sends from the caller's memory, so a body must stay in place
// until OnMessageSent or OnMessageNotSent names it; a list keeps earlier
// bodies where they are while more are added.

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

class CPendingBuffers {
public:
    // Keeps the body; the returned bytes stay in place until Release.
    const std::vector<std::uint8_t>& Keep(std::vector<std::uint8_t> body)
    {
        m_bodies.push_back(std::move(body));
        return m_bodies.back();
    }

    // Frees the kept body whose bytes start at data; nothing when none does.
    void Release(const void* data)
    {
        for (auto it = m_bodies.begin(); it != m_bodies.end(); ++it) {
            if (it->data() == data) {
                m_bodies.erase(it);
                return;
            }
        }
    }

private:
    std::list<std::vector<std::uint8_t>> m_bodies;
};
