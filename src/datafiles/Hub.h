#pragma once
// The file hub: the registry through which objects that work on the same data
// file learn about each other.
//
// An object registers under a key (32-bit id, name; names compare without
// regard to case) with an access value. Objects under the same key can ask
// each other (Request: each other holder answers 0 refuse, 1 accept or data
// supplied, 2 not concerned) and tell each other (Notify). Registration is
// itself a request, so the holders already registered can refuse a
// newcomer. A registration with access value 2 is passive: never asked,
// never told. The hub does not own the registered objects.

#include "foundation/CStr.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

class Hub;

struct SHubKey {
    std::int32_t id = 0;
    CStr name;

    SHubKey() = default;
    SHubKey(std::int32_t keyId, const CStr& keyName) : id(keyId), name(keyName) {}

    bool IsNull() const { return id == 0 && name.IsEmpty(); }
    // Ids equal and names equal, case included: the names are file paths,
    // and the file manager registers every holder of an open file under
    // that file's own key whatever spelling of the path it asked for.
    bool Matches(const SHubKey& other) const;
    static const SHubKey& Null();
};

// A request or notification record: class, type, flags.
class CBaseRequest {
public:
    CBaseRequest(std::int32_t requestClass, std::int32_t type, std::int32_t flags)
        : m_class(requestClass), m_type(type), m_flags(flags) {}
    virtual ~CBaseRequest() = default;

    std::int32_t GetClass() const { return m_class; }
    std::int32_t GetType() const { return m_type; }
    std::int32_t GetFlags() const { return m_flags; }

    // What a holder asks of a request it answers, whatever its kind. The
    // stream a data request carries for the answering holder's record
    // (made on first use, both positions rewound); null for a request that
    // carries no record.
    virtual std::iostream* RecordStream() { return nullptr; }
    // Whether a data request's stream was made already.
    virtual bool HasRecordStream() const { return false; }
    // The code a code request carries; none for any other request.
    virtual std::optional<std::uint16_t> CarriedCode() const { return std::nullopt; }
    // Puts a holder's answer code (and no values) into a code request;
    // false for a request that carries no code.
    virtual bool AnswerCode(std::uint16_t code)
    {
        (void)code;
        return false;
    }

private:
    std::int32_t m_class;
    std::int32_t m_type;
    std::int32_t m_flags;
};

// A data request (class 1, type 1, flags 1) with its own in-memory byte
// stream: the answering holder writes its record into it, the requester
// reads the record back from the start.
class CDataRequest : public CBaseRequest {
public:
    CDataRequest() : CBaseRequest(1, 1, 1) {}
    // Created on first use; both positions are rewound each time it is handed out.
    std::iostream& GetStream();
    bool HasStream() const { return m_stream != nullptr; }
    std::iostream* RecordStream() override { return &GetStream(); }
    bool HasRecordStream() const override { return HasStream(); }

private:
    std::unique_ptr<std::stringstream> m_stream;
};

// Base of every object the hub tracks. The destructor removes all the
// object's registrations.
class CBaseKVI {
public:
    explicit CBaseKVI(Hub* hub) : m_hub(hub) {}
    CBaseKVI(const CBaseKVI&) = delete;
    CBaseKVI& operator=(const CBaseKVI&) = delete;
    virtual ~CBaseKVI();

    // Told by another holder of a key; the default does nothing.
    virtual void OnHubNotify(const SHubKey& key, const CBaseRequest& notification) {}
    // Asked by another holder: 0 refuse, 1 accept or data supplied, 2 not concerned.
    virtual int OnHubRequest(const SHubKey& key, CBaseRequest& request) { return 2; }

    Hub* GetHub() const { return m_hub; }

protected:
    void SetHub(Hub* hub) { m_hub = hub; }

private:
    Hub* m_hub;
};

class Hub {
public:
    Hub() = default;
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;
    // Drops every registration without telling anybody.
    virtual ~Hub();

    // Asks the holders of (id, name) and registers the object unless one
    // refuses; the null key when refused or when the access value is 0.
    SHubKey Register(CBaseKVI* object, std::int32_t id, const CStr& name, std::int32_t access);
    // Whether an object other than except holds the key with that access
    // (the way to tell a user who holds a file that could not be opened).
    bool HasHolderWithAccess(const SHubKey& key, std::int32_t access, const CBaseKVI* except = nullptr) const;
    void Unregister(CBaseKVI* object);
    void Remove(CBaseKVI* object, const SHubKey& key);
    bool IsRegistered(const CBaseKVI* object, const SHubKey& key) const;
    std::int32_t GetMode(const CBaseKVI* object, const SHubKey& key) const;
    bool SetMode(const CBaseKVI* object, const SHubKey& key, std::int32_t access);
    SHubKey FindKey(std::int32_t id, const CStr& name) const;
    void ListKeys(const CBaseKVI* object, std::vector<SHubKey>& keys) const;

    // Tells every other non-passive holder of the key; the object when it is
    // registered under the key, else nullptr (nobody told).
    virtual CBaseKVI* Notify(CBaseKVI* object, const SHubKey& key, const CBaseRequest& notification);
    virtual int NotifyIfRegistered(CBaseKVI* object, const SHubKey& key, CBaseRequest& request);
    // Asks the other non-passive holders of the key in registration order;
    // the first refusal ends the walk.
    virtual int Request(CBaseKVI* object, const SHubKey& key, CBaseRequest& request);

    std::size_t GetRegistrationCount() const;

private:
    struct SRegistration {
        SHubKey key;
        std::int32_t access = 0;
        CBaseKVI* object = nullptr;
        bool removed = false;
    };
    // Handlers may register or remove while a walk is under way: removal
    // only marks an entry while a walk runs, and the walk reads entries by index.
    void Compact();
    std::vector<std::shared_ptr<SRegistration>> Snapshot(const SHubKey& key, const CBaseKVI* except) const;

    std::vector<std::shared_ptr<SRegistration>> m_registrations;
    int m_walking = 0;
};
