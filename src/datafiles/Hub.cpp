/*
 * Keeps the list of registrations and carries requests and notifications between objects that
 * share a key. Handlers may call back into the hub, so a walk runs over a snapshot of shared
 * entries, and removal just marks an entry. Marked entries are erased by Compact once no walk is
 * running, which is why lookups skip them.
 */
#include "datafiles/Hub.h"

#include <algorithm>

bool SHubKey::Matches(const SHubKey& other) const
{
    return id == other.id && name == other.name;
}

const SHubKey& SHubKey::Null()
{
    static const SHubKey null;
    return null;
}

std::iostream& CDataRequest::GetStream()
{
    if (!m_stream)
        m_stream = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    // The flags are cleared first, because tellg and tellp return -1 on a failed stream and the
    // rewinds would be skipped. Rewinding keeps the old bytes: a shorter second record leaves the
    // tail of the first behind it.
    m_stream->clear();
    if (m_stream->tellg() > 0)
        m_stream->seekg(0);
    if (m_stream->tellp() > 0)
        m_stream->seekp(0);
    return *m_stream;
}

CBaseKVI::~CBaseKVI()
{
    // The hub must still exist here, so it has to outlive the objects that point to it.
    if (m_hub)
        m_hub->Unregister(this);
    m_hub = nullptr;
}

Hub::~Hub()
{
    m_registrations.clear();
}

void Hub::Compact()
{
    // Walks can nest when a handler sends a request of its own. The count then falls from 2 to 1
    // without erasing, and the outermost walk cleans up.
    if (m_walking > 0)
        return;
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [](const auto& r) { return r->removed; }),
                          m_registrations.end());
}

std::vector<std::shared_ptr<Hub::SRegistration>> Hub::Snapshot(const SHubKey& key, const CBaseKVI* except) const
{
    // The shared pointers keep entries alive while handlers change the list. An object registered
    // during the walk is not in the copy and is not called.
    std::vector<std::shared_ptr<SRegistration>> out;
    for (const auto& r : m_registrations)
        if (!r->removed && r->object != except && r->access != 2 && r->key.Matches(key))
            out.push_back(r);
    return out;
}

SHubKey Hub::Register(CBaseKVI* object, std::int32_t id, const CStr& name, std::int32_t access)
{
    if (access == 0 || !object)
        return SHubKey::Null();
    const SHubKey key(id, name);
    // Registration is asked as a class 0 request with the wanted access as its type, before the
    // newcomer is listed. With no other holder the answer is 2, which passes.
    CBaseRequest request(0, access, 0);
    if (Request(object, key, request) == 0)
        return SHubKey::Null();
    // Registering again under the same key changes the access in place, so an object has at most
    // one live entry per key. The search follows the request because handlers may have altered the
    // list.
    for (auto& r : m_registrations) {
        if (!r->removed && r->object == object && r->key.Matches(key)) {
            r->access = access;
            return key;
        }
    }
    auto reg = std::make_shared<SRegistration>();
    reg->key = key;
    reg->access = access;
    reg->object = object;
    m_registrations.push_back(std::move(reg));
    return key;
}

bool Hub::HasHolderWithAccess(const SHubKey& key, std::int32_t access, const CBaseKVI* except) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(), [&](const auto& r) {
        return !r->removed && r->object != except && r->access == access && r->key.Matches(key);
    });
}

void Hub::Unregister(CBaseKVI* object)
{
    for (auto& r : m_registrations)
        if (r->object == object)
            r->removed = true;
    Compact();
}

void Hub::Remove(CBaseKVI* object, const SHubKey& key)
{
    for (auto& r : m_registrations) {
        if (!r->removed && r->object == object && r->key.Matches(key)) {
            r->removed = true;
            // One live entry per object and key is all Register allows, so the first match is
            // enough.
            break;
        }
    }
    Compact();
}

bool Hub::IsRegistered(const CBaseKVI* object, const SHubKey& key) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(), [&](const auto& r) {
        return !r->removed && r->object == object && r->key.Matches(key);
    });
}

std::int32_t Hub::GetMode(const CBaseKVI* object, const SHubKey& key) const
{
    for (const auto& r : m_registrations)
        if (!r->removed && r->object == object && r->key.Matches(key))
            return r->access;
    // Register never stores access 0, so 0 normally means not registered.
    return 0;
}

bool Hub::SetMode(const CBaseKVI* object, const SHubKey& key, std::int32_t access)
{
    for (auto& r : m_registrations) {
        if (!r->removed && r->object == object && r->key.Matches(key)) {
            // Unlike Register, this asks no other holder.
            r->access = access;
            return true;
        }
    }
    return false;
}

SHubKey Hub::FindKey(std::int32_t id, const CStr& name) const
{
    const SHubKey key(id, name);
    for (const auto& r : m_registrations)
        if (!r->removed && r->key.Matches(key))
            return r->key;
    return SHubKey::Null();
}

void Hub::ListKeys(const CBaseKVI* object, std::vector<SHubKey>& keys) const
{
    for (const auto& r : m_registrations)
        if (!r->removed && r->object == object)
            keys.push_back(r->key);
}

CBaseKVI* Hub::Notify(CBaseKVI* object, const SHubKey& key, const CBaseRequest& notification)
{
    if (!IsRegistered(object, key))
        return nullptr;
    ++m_walking;
    for (const auto& r : Snapshot(key, object))
        if (!r->removed)
            r->object->OnHubNotify(key, notification);
    --m_walking;
    Compact();
    return object;
}

int Hub::NotifyIfRegistered(CBaseKVI* object, const SHubKey& key, CBaseRequest& request)
{
    // Despite the name this sends a request, and 0 can mean either a refusal or that the object is
    // not registered.
    return IsRegistered(object, key) ? Request(object, key, request) : 0;
}

int Hub::Request(CBaseKVI* object, const SHubKey& key, CBaseRequest& request)
{
    // The result stays 2 when nobody is asked or concerned. Otherwise the last answer other than 2
    // wins: 1, 2 gives 1, and 1, 5 gives 5. A 0 overrides earlier answers and leaves later holders
    // unasked.
    int result = 2;
    ++m_walking;
    for (const auto& r : Snapshot(key, object)) {
        if (r->removed)
            continue;
        const int answer = r->object->OnHubRequest(key, request);
        if (answer == 0) {
            result = 0;
            break;
        }
        if (answer == 1)
            result = 1;
        else if (answer != 2)
            result = answer; // passed on unchanged; the caller decides
    }
    --m_walking;
    Compact();
    return result;
}

std::size_t Hub::GetRegistrationCount() const
{
    return static_cast<std::size_t>(std::count_if(m_registrations.begin(), m_registrations.end(),
                                                  [](const auto& r) { return !r->removed; }));
}
