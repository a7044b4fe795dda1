#pragma once
// A fixed-capacity list of observers that may change while it is walked.
// Observers are told in list order, and a told observer may remove itself
// or others: a removal moves every walk in progress back by one when it lies
// at or before the walk's position, so the walk goes on with the observer
// after the removed one and skips none. Observers added during a walk are
// told in the same walk. Walks may nest.

#include <vector>

template <typename T, int N>
class TWalkableList {
public:
    int Count() const { return m_count; }
    bool IsFull() const { return m_count >= N; }
    T* At(int index) const { return m_items[index]; }

    bool Contains(const T* item) const { return Find(item) >= 0; }

    // Appends item (the caller checks IsFull and Contains first).
    void Append(T* item) { m_items[m_count++] = item; }

    // Removes item; nothing when it is not listed.
    void Remove(const T* item)
    {
        const int position = Find(item);
        if (position < 0)
            return;
        for (int i = position; i + 1 < m_count; ++i)
            m_items[i] = m_items[i + 1];
        m_items[--m_count] = nullptr;
        for (int* index : m_walks) {
            if (*index >= position)
                --*index;
        }
    }

    void Clear()
    {
        for (int i = 0; i < m_count; ++i)
            m_items[i] = nullptr;
        m_count = 0;
    }

    // Calls call(item) for every item, in list order.
    template <typename F>
    void ForEach(F&& call)
    {
        int index = 0;
        m_walks.push_back(&index);
        for (; index < m_count; ++index)
            call(m_items[index]);
        m_walks.pop_back();
    }

private:
    int Find(const T* item) const
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_items[i] == item)
                return i;
        }
        return -1;
    }

    T* m_items[N] = {};
    int m_count = 0;
    std::vector<int*> m_walks;   // positions of the walks in progress
};
