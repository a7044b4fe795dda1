/*
 * Reads RTF text into a QTextDocument and writes a document back as RTF. The reader makes one pass
 * over the text, keeping the current character format in a state that braces save and restore, and
 * inserts characters through a text cursor as it meets them. The writer walks blocks and
 * fragments, collects the colours they use, and puts the header and colour table in front of the
 * finished body. Both sides share the same conventions: colour numbers start at 1, sizes are in
 * half points, and a Unicode escape is followed by one fallback character.
 */
#include "reports/viewer_ui/RichTextRtf.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// Windows-1252 code points of bytes 0x80 to 0x9F (0 where the code page
// has none); the other bytes map to themselves.
constexpr char16_t kRtfCp1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                         0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0};

// What an opening brace saves and the matching closing brace brings back. Paragraph alignment is
// not part of it and outlives the group.
struct SRtfState {
    QTextCharFormat format;
    // Text of the group is dropped while set. Nested groups inherit it by copy, and it ends when
    // the group that set it closes.
    bool skip = false;
    int unicodeSkip = 1;
};

class CRtfReader {
public:
    CRtfReader(std::string_view text, QTextDocument& doc) : m_text(text), m_cursor(&doc) {}

    // Each turn of the loop consumes one brace, character or control word and moves i past it.
    // Malformed input raises no error: what is not understood is passed over.
    void Run()
    {
        std::vector<SRtfState> stack;
        SRtfState state;
        QTextBlockFormat block;
        bool firstBlock = true;
        int pendingSkip = 0;
        std::size_t i = 0;
        // The order of the checks matters: dropped text must not use up the fallback count, and a
        // fallback character must not start the first block.
        const auto putChar = [&](QChar c) {
            if (state.skip)
                return;
            if (pendingSkip > 0) {
                --pendingSkip;
                return;
            }
            // The document already has one empty block, so the first paragraph formats that block
            // instead of inserting another.
            if (firstBlock) {
                m_cursor.setBlockFormat(block);
                firstBlock = false;
            }
            m_cursor.insertText(QString(c), state.format);
        };
        while (i < m_text.size()) {
            const char c = m_text[i];
            if (c == '{') {
                stack.push_back(state);
                ++i;
                continue;
            }
            if (c == '}') {
                // A closing brace without a partner leaves the state as it is.
                if (!stack.empty()) {
                    state = stack.back();
                    stack.pop_back();
                }
                // A fallback never reaches beyond its group, so a missing one cannot swallow text
                // after the brace.
                pendingSkip = 0;
                ++i;
                continue;
            }
            // Raw line breaks only lay out the source; paragraphs come from \par. The writer
            // relies on this when it adds a newline after each \par.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                putChar(QChar(static_cast<unsigned char>(c) >= 0x80 ? ByteToChar(static_cast<unsigned char>(c))
                                                                 : static_cast<char16_t>(c)));
                ++i;
                continue;
            }
            ++i;
            if (i >= m_text.size())
                break;
            const char d = m_text[i];
            if (d == '\\' || d == '{' || d == '}') {
                putChar(QChar(static_cast<char16_t>(d)));
                ++i;
                continue;
            }
            // Marks a destination a reader may ignore if it does not know it; the whole group is
            // dropped.
            if (d == '*') {
                state.skip = true;
                ++i;
                continue;
            }
            if (d == '\'') {
                unsigned value = 0;
                // Both digits must lie inside the text. For \'e9 the value is 233, and i then
                // moves past the quote and the two digits.
                if (i + 2 < m_text.size() + 0 &&
                    std::from_chars(m_text.data() + i + 1, m_text.data() + i + 3, value, 16).ec == std::errc())
                    putChar(QChar(ByteToChar(static_cast<unsigned char>(value))));
                i += 3;
                continue;
            }
            if (d == '~') {
                putChar(QChar(0x00A0));
                ++i;
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(d))) {
                ++i; // other control symbols
                continue;
            }
            std::size_t j = i;
            while (j < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[j])))
                ++j;
            const std::string word(m_text.substr(i, j - i));
            bool hasParam = false;
            int param = 0;
            // A number too large for int is consumed but counts as no parameter. A lone minus is
            // not consumed and stays as text.
            if (j < m_text.size() && (m_text[j] == '-' || std::isdigit(static_cast<unsigned char>(m_text[j])))) {
                const auto r = std::from_chars(m_text.data() + j, m_text.data() + m_text.size(), param);
                hasParam = r.ec == std::errc();
                j = static_cast<std::size_t>(r.ptr - m_text.data());
            }
            // One space belongs to the control word as its end mark; a second one is text.
            if (j < m_text.size() && m_text[j] == ' ')
                ++j;
            i = j;
            // A bare \b or \b1 switches on, \b0 switches off.
            const bool on = !hasParam || param != 0;
            if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" || word == "object" ||
                word == "header" || word == "footer" || word == "listtable" || word == "trowd") {
                state.skip = true;
            } else if (word == "colortbl") {
                // The call also consumes the group's closing brace, so the state saved at its
                // opening has to be restored here and not by the brace branch.
                ReadColourTable(i);
                if (!stack.empty()) {
                    state = stack.back();
                    stack.pop_back();
                }
            } else if (word == "b") {
                state.format.setFontWeight(on ? QFont::Bold : QFont::Normal);
            } else if (word == "i") {
                state.format.setFontItalic(on);
            } else if (word == "ul") {
                state.format.setFontUnderline(on);
            } else if (word == "ulnone") {
                state.format.setFontUnderline(false);
            } else if (word == "strike") {
                state.format.setFontStrikeOut(on);
            } else if (word == "fs" && hasParam && param > 0) {
                // The parameter counts half points: \fs21 is 10.5 points.
                state.format.setFontPointSize(param / 2.0);
            } else if (word == "cf" && hasParam) {
                // \cf1 is the first kept colour, at index 0. \cf0 and numbers beyond the table
                // return to the default colour.
                if (param > 0 && param <= static_cast<int>(m_colours.size()))
                    state.format.setForeground(m_colours[static_cast<std::size_t>(param - 1)]);
                else
                    state.format.clearForeground();
            } else if (word == "plain") {
                // Resets the character format alone; skipping and the fallback count stay in
                // force.
                state.format = QTextCharFormat();
            } else if (word == "pard") {
                block = QTextBlockFormat();
                m_cursor.setBlockFormat(block);
            } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
                block.setAlignment(word == "qc"   ? Qt::AlignHCenter
                                   : word == "qr" ? Qt::AlignRight
                                   : word == "qj" ? Qt::AlignJustify
                                                  : Qt::AlignLeft);
                m_cursor.setBlockFormat(block);
            } else if (word == "par") {
                if (!state.skip) {
                    if (firstBlock) {
                        m_cursor.setBlockFormat(block);
                        firstBlock = false;
                    }
                    // The new paragraph takes over the current alignment until \pard or another
                    // alignment word changes it.
                    m_cursor.insertBlock(block, state.format);
                }
            } else if (word == "line") {
                putChar(QChar(QChar::LineSeparator));
            } else if (word == "tab") {
                putChar(QChar(u'\t'));
            } else if (word == "uc" && hasParam) {
                state.unicodeSkip = std::max(0, param);
            } else if (word == "u" && hasParam) {
                // The parameter is a signed 16-bit number, so upper code units arrive negative:
                // -4096 stands for 61440 (0xF000).
                putChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
                // Set after the character is inserted, or the character itself would be taken for
                // its own fallback.
                pendingSkip = state.unicodeSkip;
            }
        }
    }

private:
    static char16_t ByteToChar(unsigned char b)
    {
        // Only 0x80 to 0x9F needs the table: 0x80 gives U+20AC, while 0x81 has no character and
        // gives a question mark.
        if (b >= 0x80 && b < 0xA0)
            return kRtfCp1252High[b - 0x80] ? kRtfCp1252High[b - 0x80] : u'?';
        return b;
    }

    // "\red\green\blue;" entries up to the group's end (the first entry,
    // before the first ";", is the automatic colour and not kept).
    void ReadColourTable(std::size_t& i)
    {
        int r = 0, g = 0, b = 0;
        bool any = false;
        bool first = true;
        while (i < m_text.size() && m_text[i] != '}') {
            if (m_text[i] == ';') {
                // In ";\red255\green0\blue0;" the first semicolon adds nothing and the second adds
                // red, which \cf1 then names. A first entry that does give a component is kept.
                if (!first || any)
                    m_colours.emplace_back(r, g, b);
                first = false;
                r = g = b = 0;
                any = false;
                ++i;
                continue;
            }
            if (m_text[i] == '\\') {
                std::size_t j = i + 1;
                while (j < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[j])))
                    ++j;
                const std::string_view word = m_text.substr(i + 1, j - i - 1);
                int value = 0;
                // Without digits the value stays 0 and the pointer stays at j, which is already
                // past the backslash, so the loop still advances.
                const auto res = std::from_chars(m_text.data() + j, m_text.data() + m_text.size(), value);
                j = static_cast<std::size_t>(res.ptr - m_text.data());
                if (word == "red")
                    r = value, any = true;
                else if (word == "green")
                    g = value, any = true;
                else if (word == "blue")
                    b = value, any = true;
                i = j;
                continue;
            }
            ++i;
        }
        if (i < m_text.size())
            ++i; // the group's closing brace
    }

    // A view of the caller's text, which must outlive the reader.
    std::string_view m_text;
    QTextCursor m_cursor;
    std::vector<QColor> m_colours;
};

// Escapes text so that CRtfReader gets the same characters back. Control characters other than tab
// and newline are left out.
void AppendRtfText(std::string& out, const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            // The trailing space ends the control word; without it, following letters would join
            // its name.
            out += "\\tab ";
        } else if (c == QChar::LineSeparator || c == u'\n') {
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0x20) {
            out += "\\u" + std::to_string(c < 0x8000 ? static_cast<int>(c) : static_cast<int>(c) - 65536) + "?";
        }
    }
}

} // namespace

// Anything that does not start with {\rtf after leading white space answers false, and the
// document keeps its content. Past that test the old content is gone and the answer is true,
// however much of the text was understood.
bool ReadRtfInto(std::string_view rtf, QTextDocument& document)
{
    std::size_t start = rtf.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || rtf.substr(start, 5) != "{\\rtf")
        return false;
    document.clear();
    CRtfReader(rtf.substr(start), document).Run();
    return true;
}

std::string WriteRtf(const QTextDocument& document)
{
    std::vector<QColor> colours;
    // Answers the colour's number in the table, adding it on first use. Numbers start at 1 because
    // 0 means the default colour.
    const auto colourIndex = [&colours](const QColor& c) {
        for (std::size_t k = 0; k < colours.size(); ++k)
            if (colours[k] == c)
                return static_cast<int>(k) + 1;
        colours.push_back(c);
        return static_cast<int>(colours.size());
    };
    std::string body;
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Written between blocks, not after the last one, since the reader would turn a final \par
        // into an extra empty paragraph.
        if (!firstBlock)
            body += "\\par\n";
        firstBlock = false;
        const Qt::Alignment a = block.blockFormat().alignment();
        // The reader carries paragraph format over from the block before, so each paragraph starts
        // from a reset.
        body += "\\pard";
        body += (a & Qt::AlignHCenter) ? "\\qc" : (a & Qt::AlignRight) ? "\\qr" : "\\ql";
        body += ' ';
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // Each fragment is a group of its own starting from plain format, so attributes need
            // only be switched on.
            body += "{\\plain";
            if (f.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (f.fontItalic())
                body += "\\i";
            if (f.fontUnderline())
                body += "\\ul";
            if (f.fontStrikeOut())
                body += "\\strike";
            // Rounded to the nearest half point: 10.5 gives \fs21, 11.3 gives \fs23. A size of 0
            // means none is set, and none is written.
            if (f.fontPointSize() > 0)
                body += "\\fs" + std::to_string(static_cast<int>(f.fontPointSize() * 2 + 0.5));
            // Text without a colour of its own gets no \cf and so keeps following the default.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                body += "\\cf" + std::to_string(colourIndex(f.foreground().color()));
            // Ends the last control word, or "\b" before "old" would read as "\bold". The reader
            // removes exactly this space.
            body += ' ';
            AppendRtfText(body, fragment.text());
            body += '}';
        }
    }
    // Put together last: the colour table must precede the text, but its entries are known only
    // once all fragments have been visited.
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Sans;}}";
    if (!colours.empty()) {
        // The leading semicolon is the empty automatic entry that makes the first listed colour
        // number 1.
        out += "{\\colortbl;";
        for (const QColor& c : colours) {
            // The longest entry, with three components of 255, takes 25 characters and the end
            // mark.
            char buf[48];
            std::snprintf(buf, sizeof buf, "\\red%d\\green%d\\blue%d;", c.red(), c.green(), c.blue());
            out += buf;
        }
        out += '}';
    }
    out += '\n';
    out += body;
    out += "}";
    return out;
}
