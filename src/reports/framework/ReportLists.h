#pragma once
// The keyed, insertion-ordered lists of the report document.
//
// TPtrDList<T, K>   nodes (CPtrDListNode) hold a pointer to an element made
//                   elsewhere, its key and an owned flag; the node destroys the
//                   element only when owned.
// TDLinkList<T, K>  nodes (CDLinkListNode) create their element from the key
//                   (T's constructor takes the key) and always destroy it.
//
// With the unique switch on, a TPtrDList returns the existing node when the
// same element is added again and replaces the node of another element with
// the same key (destroying it first); a TDLinkList asked for a key it holds
// returns that element. With the switch off every add appends. New nodes go
// to the tail.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>

template <typename T, typename K>
struct CPtrDListNode {
    T* element = nullptr;
    K key{};
    bool owned = false;
};

template <typename T, typename K>
class TPtrDList {
public:
    using Node = CPtrDListNode<T, K>;
    using Storage = std::list<Node>;

    explicit TPtrDList(bool unique = false) : m_unique(unique) {}
    TPtrDList(const TPtrDList&) = delete;
    TPtrDList& operator=(const TPtrDList&) = delete;
    ~TPtrDList() { Clear(); }

    Node* Add(T* element, const K& key, bool owned)
    {
        if (m_unique) {
            for (Node& n : m_nodes)
                if (n.element == element)
                    return &n;
            for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
                if (it->key == key) {
                    Destroy(it);
                    break;
                }
        }
        m_nodes.push_back(Node{element, key, owned});
        return &m_nodes.back();
    }

    // Removes the node of the element (destroying the element when owned).
    bool Remove(const T* element)
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (it->element == element) {
                Destroy(it);
                return true;
            }
        return false;
    }
    // Takes the element out without destroying it.
    T* Detach(const T* element)
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (it->element == element) {
                T* e = it->element;
                m_nodes.erase(it);
                return e;
            }
        return nullptr;
    }
    Node* Find(const K& key)
    {
        for (Node& n : m_nodes)
            if (n.key == key)
                return &n;
        return nullptr;
    }
    void Clear()
    {
        while (!m_nodes.empty())
            Destroy(m_nodes.begin());
    }
    std::size_t GetCount() const { return m_nodes.size(); }
    bool IsEmpty() const { return m_nodes.empty(); }
    T* GetAt(std::size_t index) const
    {
        if (index >= m_nodes.size())
            return nullptr;
        return std::next(m_nodes.begin(), static_cast<std::ptrdiff_t>(index))->element;
    }
    T* GetHead() const { return m_nodes.empty() ? nullptr : m_nodes.front().element; }
    T* GetTail() const { return m_nodes.empty() ? nullptr : m_nodes.back().element; }
    Storage& Nodes() { return m_nodes; }
    const Storage& Nodes() const { return m_nodes; }
    bool IsUnique() const { return m_unique; }

private:
    void Destroy(typename Storage::iterator it)
    {
        T* e = it->owned ? it->element : nullptr;
        m_nodes.erase(it);
        delete e;
    }

    Storage m_nodes;
    bool m_unique;
};

template <typename T, typename K>
struct CDLinkListNode {
    explicit CDLinkListNode(const K& k) : element(std::make_unique<T>(k)), key(k) {}
    std::unique_ptr<T> element;
    K key;
};

template <typename T, typename K>
class TDLinkList {
public:
    using Node = CDLinkListNode<T, K>;
    using Storage = std::list<Node>;

    explicit TDLinkList(bool unique = false) : m_unique(unique) {}
    TDLinkList(const TDLinkList&) = delete;
    TDLinkList& operator=(const TDLinkList&) = delete;

    Node* Add(const K& key)
    {
        if (m_unique)
            if (Node* n = Find(key))
                return n;
        m_nodes.emplace_back(key);
        return &m_nodes.back();
    }
    Node* Find(const K& key)
    {
        for (Node& n : m_nodes)
            if (n.key == key)
                return &n;
        return nullptr;
    }
    const Node* Find(const K& key) const
    {
        for (const Node& n : m_nodes)
            if (n.key == key)
                return &n;
        return nullptr;
    }
    T* FindElement(const K& key) const
    {
        const Node* n = Find(key);
        return n ? n->element.get() : nullptr;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    bool Remove(const Node* node)
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (&*it == node) {
                m_nodes.erase(it);
                return true;
            }
        return false;
    }
    bool RemoveKey(const K& key)
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (it->key == key) {
                m_nodes.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { m_nodes.clear(); }
    std::size_t GetCount() const { return m_nodes.size(); }
    bool IsEmpty() const { return m_nodes.empty(); }
    Storage& Nodes() { return m_nodes; }
    const Storage& Nodes() const { return m_nodes; }

private:
    Storage m_nodes;
    bool m_unique;
};
