/*
 * Turns the differences between two parameter trees into indented text. CTreeDiff walks both trees
 * together, matching nodes by position, and keeps the labels above the current node in m_path.
 * Those labels are written as headings only once a line below them needs them, so branches without
 * a reported difference leave no trace.
 */
#include "app/CParameterAudit.h"

#include "foundation/CFormat.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kTextChanged = 3664;
constexpr int kTextAdded = 3665;
constexpr int kTextRemoved = 3666;
constexpr int kTextAddedLeaf = 3667;
constexpr int kTextRemovedLeaf = 3668;

bool HasChildren(const NMeta::STypeValue& node)
{
    return !node.values.empty() || !node.groups.empty();
}

// The change lines put each value in double quotes. A text's display form
// comes quoted already; its own pair is dropped so it is not quoted twice.
CStr Shown(const NMeta::STypeValue& node)
{
    const CStr& text = node.text;
    const int length = text.GetLength();
    // The length test keeps a lone quote from counting as a pair, which would ask Mid for -1
    // characters.
    if (length >= 2 && text.Left(1) == u"\""_s && text.Right(1) == u"\""_s)
        return text.Mid(1, length - 2);
    return text;
}

class CTreeDiff {
public:
    void Compare(const NMeta::STypeValue& oldNode, const NMeta::STypeValue& newNode)
    {
        const bool pushed = Push(oldNode.label);
        for (std::size_t i = 0; i < oldNode.groups.size() && i < newNode.groups.size(); ++i)
            Compare(oldNode.groups[i], newNode.groups[i]);
        // Pairing is by index, not by label: with two old values and three new ones, the first two
        // pairs are compared and the third is reported as added.
        const std::size_t count = std::max(oldNode.values.size(), newNode.values.size());
        for (std::size_t i = 0; i < count; ++i) {
            const bool inOld = i < oldNode.values.size();
            const bool inNew = i < newNode.values.size();
            if (inOld && inNew) {
                // Leaves are compared by value but shown by their text, under the old label.
                const NMeta::STypeValue& o = oldNode.values[i];
                const NMeta::STypeValue& n = newNode.values[i];
                // A list that was empty and now has entries (or the other
                // way round) is compared entry by entry too.
                if (HasChildren(o) || HasChildren(n))
                    Compare(o, n);
                else if (o.value != n.value)
                    WriteLine(CFormat(CStr(kTextChanged)) % o.label % Shown(o) % Shown(n));
            } else if (inOld) {
                WriteLine(CFormat(CStr(kTextRemoved)) % oldNode.values[i].label);
                ListLeaves(oldNode.values[i], kTextRemovedLeaf);
            } else {
                WriteLine(CFormat(CStr(kTextAdded)) % newNode.values[i].label);
                ListLeaves(newNode.values[i], kTextAddedLeaf);
            }
        }
        if (pushed)
            m_path.pop_back();
    }

    const CStr& GetText() const { return m_text; }

private:
    struct SEntry {
        CStr label;
        bool printed = false;
    };

    // Returns whether a level was added, and the caller must pop exactly then. An empty label adds
    // neither heading nor indent.
    bool Push(const CStr& label)
    {
        if (label.IsEmpty())
            return false;
        m_path.push_back(SEntry{label, false});
        return true;
    }

    static CStr Blanks(std::size_t n) { return CStr(std::u16string(n, u' ')); }

    void WriteLine(const CStr& line)
    {
        // With A and B on the path and neither printed, the first line writes A, then B indented
        // by two, then itself by four; the next line under B writes only itself.
        for (std::size_t i = 0; i < m_path.size(); ++i) {
            if (m_path[i].printed)
                continue;
            m_text += Blanks(2 * i) + m_path[i].label + u"\n";
            m_path[i].printed = true;
        }
        m_text += Blanks(2 * m_path.size()) + line + u"\n";
    }

    void ListLeaves(const NMeta::STypeValue& node, int format)
    {
        // A single value added or removed shows what it held.
        if (!HasChildren(node)) {
            WriteLine(CFormat(CStr(format)) % node.label % Shown(node));
            return;
        }
        for (const NMeta::STypeValue& group : node.groups) {
            // Pushed anew for each group, so the fresh, unprinted entry repeats the node's label
            // above each group's leaves: two groups under N give two N headings.
            const bool pushed = Push(node.label);
            ListLeaves(group, format);
            if (pushed)
                m_path.pop_back();
        }
        // Direct members stay at the current depth without the node's label as a heading; Compare
        // has already named the node it lists.
        for (const NMeta::STypeValue& member : node.values) {
            if (HasChildren(member))
                ListLeaves(member, format);
            else
                WriteLine(CFormat(CStr(format)) % member.label % Shown(member));
        }
    }

    std::vector<SEntry> m_path;
    CStr m_text;
};

} // namespace

CStr CompareParameterTrees(const NMeta::STypeValue& oldTree, const NMeta::STypeValue& newTree)
{
    CTreeDiff diff;
    diff.Compare(oldTree, newTree);
    return diff.GetText();
}
