/*
 * Decides which log entries a view shows and how their rows read. BuildFilter turns check boxes
 * and pattern text into a filter for a refill, with PatternToExpression supplying the regular
 * expression, while AcceptsLiveEntry tests a single new entry against a filter's category list
 * alone. FormatRow makes the row text and CRowList holds rows within the limit.
 */
#include "instlog/InstLogFilter.h"

#include <algorithm>
#include <regex>

namespace NInstLogView {

namespace {

CStr PadRight(const CStr& text, std::size_t width)
{
    // Text already at or over the width is kept whole, so a long name shifts what follows.
    std::u16string s = text.Str();
    if (s.size() < width)
        s.append(width - s.size(), u' ');
    return CStr(s);
}

// Several descriptors can share a category; it is listed once.
void AddCategory(std::vector<std::int32_t>& list, std::int32_t category)
{
    if (std::find(list.begin(), list.end(), category) == list.end())
        list.push_back(category);
}

} // namespace

std::string PatternToExpression(const CStr& pattern)
{
    const std::string text = pattern.ToUtf8();
    static const std::string kPrefix = "regex:";
    if (text.compare(0, kPrefix.size(), kPrefix) == 0)
        return text.substr(kPrefix.size());
    std::string kept = text;
    // "3, 1*" becomes "3,1*" here and ends as "(^3$)|(^1.*$)". Without a blank nothing is removed,
    // so letters and expression signs reach the expression unchanged.
    if (text.find(' ') != std::string::npos) {
        kept.clear();
        for (char c : text)
            if ((c >= '0' && c <= '9') || c == '*' || c == ',' || c == '-')
                kept += c;
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : kept) {
        if (c == ',') {
            pieces.push_back(piece);
            piece.clear();
        } else if (c == '*') {
            piece += ".*";
        } else {
            piece += c;
        }
    }
    // The last piece has no comma after it and is added here; a text of commas alone yields an
    // empty expression.
    if (!kept.empty())
        pieces.push_back(piece);
    if (pieces.empty())
        return std::string();
    std::string expression;
    for (const std::string& p : pieces) {
        if (p.find('-') != std::string::npos)
            return std::string();
        // An empty piece ("3,,5") would only match an empty text.
        if (p.empty())
            continue;
        if (!expression.empty())
            expression += '|';
        expression += "(^" + p + "$)";
    }
    return expression;
}

NInstLog::SFilter BuildFilter(const SSelection& selection, const std::vector<NInstLog::EventDescPtr>& descs,
                              CStr& patternError)
{
    patternError = CStr();
    NInstLog::SFilter filter;
    for (int c = 0; c <= 4; ++c)
        if (selection.checked[static_cast<std::size_t>(c)] != 0)
            filter.categories.push_back(c);
    bool patternInForce = false;
    if (selection.offered[5] && !selection.pattern.IsEmpty() && selection.checked[5] != 0) {
        const std::string expression = PatternToExpression(selection.pattern);
        if (!expression.empty()) {
            try {
                // Compiled only to test it: a bad expression throws here, before SetExpression
                // touches the filter, and the category list stays usable.
                const std::regex check(expression, std::regex::ECMAScript);
                (void)check;
                patternInForce = NInstLog::SetExpression(filter, expression);
            } catch (const std::regex_error& e) {
                patternError = CStr::FromUtf8(e.what());
            }
        }
    }
    if (selection.checked[2] != 0 || selection.checked[5] != 0)
        for (const NInstLog::EventDescPtr& desc : descs)
            if (desc && desc->category > 4 && (desc->kind != 2 || patternInForce))
                AddCategory(filter.categories, desc->category);
    return filter;
}

bool AcceptsLiveEntry(const NInstLog::SFilter& filter, const NInstLog::SEntry& entry)
{
    const std::int32_t category = entry.GetCategory();
    const auto& list = filter.categories;
    if (std::find(list.begin(), list.end(), category) != list.end())
        return true;
    // Category 9 passes this way even when not listed itself, but 6 does not.
    const bool others = std::find(list.begin(), list.end(), NInstLog::kCategoryMessagesAndOthers) != list.end();
    const bool kindTwo = entry.desc && entry.desc->kind == 2;
    return others && !kindTwo && (category == 2 || category == 5 || category >= 8);
}

CStr CategoryName(std::int32_t category)
{
    // 2239 + 6 = 2245 is the last direct text. The fallback 2241 is also 2239 + 2, so 7 and above,
    // and negative numbers, share the name of category 2.
    return CStr(category >= 0 && category <= 6 ? kTextCategoryName + category : kTextCategoryOther);
}

CStr FormatRow(const NInstLog::SEntry& entry, bool wideColumns)
{
    CTimeStamp stamp = entry.stamp;
    const CStr when = PadRight(stamp.GetLocaleText(), 24);
    const std::int32_t category = entry.GetCategory();
    CStr name = PadRight(CategoryName(category), 14);
    if (wideColumns)
        name += PadRight(category <= 5 ? CStr(u" ") : CStr::FromUtf8(std::to_string(category)), 8);
    return when + u"\t" + name + u"\t" + entry.text;
}

void CRowList::AddRow(const CStr& row, bool append)
{
    // A refill delivers newest first, so the rows refused here are the oldest; a live row instead
    // pushes out the bottom one.
    if (m_rows.size() >= kMaxRows) {
        if (append)
            return;
        while (m_rows.size() >= kMaxRows)
            m_rows.pop_back();
    }
    if (append)
        m_rows.push_back(row);
    else
        m_rows.push_front(row);
}

} // namespace NInstLogView
