#pragma once
// CStr: the string type of the whole system.
//
// Holds text as UTF-16 code units (char16_t), the form in which texts are
// stored in data files. A narrow copy (UTF-8 on this platform) is made on
// demand by GetNarrow. Older fixed-width records hold 8-bit text in the
// Windows-1252 code page ("ANSI"), read through ReadLegacy and the
// AssignAnsi* helpers. Every operation tolerates an empty text, and those
// taking a raw text pointer tolerate a null pointer with a fixed result.
// Lengths and positions are counts of 16-bit units as signed 32-bit ints.
//
// Collation: texts are ordered by the user's collation (UserLocale.h, set at
// start-up); texts it holds equal, and every text before it is set, go in
// the order of their UTF-16 code units, so only identical texts compare
// equal. The case conversions, and sameness without regard to case, fold
// the letters of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic one
// unit at a time, the same for every user. White space is the C library's
// wide-character blank set (ASCII blanks and the breaking Unicode spaces).

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

class CFormat;

class CStr {
public:
    CStr() = default;
    CStr(const CStr& other) : m_text(other.m_text) {}
    CStr(CStr&& other) noexcept : m_text(std::move(other.m_text)) {}
    CStr(const char16_t* text);                 // null gives an empty text
    CStr(std::u16string_view text) : m_text(text) {}
    CStr(const std::u16string& text) : m_text(text) {}
    explicit CStr(int textNumber);              // resource text; empty when there is none
    CStr(const CFormat& format);                // result text of a composed format (implicit, so a
                                                // fed format can be passed where a text is taken)
    CStr(const CStr& first, const CStr& second);  // first followed by second
    virtual ~CStr() = default;

    CStr& operator=(const CStr& other);
    CStr& operator=(CStr&& other) noexcept;
    CStr& operator=(const char16_t* text) { return AssignText(text); }

    // UTF-8 conversions, the narrow form used for file names, logs and
    // library interfaces on this platform.
    static CStr FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;
    // Windows-1252, the 8-bit code page of older fixed-width records.
    static CStr FromAnsi(std::string_view bytes);
    std::string ToAnsi() const;

    // Construction and assignment
    CStr& Assign(const CStr& other);
    CStr& AssignText(const char16_t* text);
    CStr& AssignNarrow(const char* text);                 // UTF-8, zero-terminated; null empties
    CStr& AssignNarrowPart(const char* text, int n);      // first n bytes of UTF-8 text
    CStr& AssignNarrowString(const std::string& text);    // UTF-8
    CStr& AssignFormat(const CFormat& format);
    CStr& Empty();
    void Preallocate(int n);

    // Concatenation and appending
    friend CStr operator+(const CStr& a, const CStr& b);
    friend CStr operator+(const CStr& a, const char16_t* text);   // null text gives EMPTY
    friend CStr operator+(const char16_t* text, const CStr& b);   // null text gives EMPTY
    CStr& operator+=(const CStr& other) { return Append(other); }
    CStr& Append(const CStr& other);
    CStr& AppendText(const char16_t* text, const char16_t* end = nullptr);
    CStr& AppendTextPart(const char16_t* text, int n);
    CStr& AppendChar(char16_t ch);
    CStr& AppendRepeated(char16_t ch, int n);
    CStr& AppendWithSeparator(const CStr& item, const CStr& separator);
    CStr& AppendFormat(const CFormat& format);
    CStr& AppendNarrow(const char* text);                 // UTF-8, zero-terminated; null appends nothing

    // Comparison by the user's collation order of the whole texts (see
    // UserLocale.h); 0 only for the same text. operator< is the order of the
    // code units instead: a sorted container's order never depends on the
    // locale or changes when start-up sets the collation.
    int Compare(const CStr& other) const;
    int CompareText(const char16_t* text) const;               // null gives -1
    int CompareNoCase(const CStr& other) const;
    int CompareNoCaseText(const char16_t* text) const;         // null gives -1
    bool Equals(const CStr& other) const { return m_text == other.m_text; }
    bool Differs(const CStr& other) const { return m_text != other.m_text; }
    bool EqualsText(const char16_t* text) const;               // null gives false
    static bool EqualsTextRev(const char16_t* text, const CStr& str);
    bool DiffersText(const char16_t* text) const;              // null gives false
    static bool LessThan(const CStr& a, const CStr& b);
    bool operator==(const CStr& other) const { return m_text == other.m_text; }
    bool operator<(const CStr& other) const { return m_text < other.m_text; }

    // Search (0-based; -1 not found)
    int Find(const CStr& sub, int start = 0) const;
    int FindText(const char16_t* text, int start = 0) const;
    int FindChar(char16_t ch, int start = 0) const;
    int FindLast(const CStr& sub, int start = 0) const;
    int FindLastText(const char16_t* text, int start = 0) const;
    int ReverseFindFrom(char16_t ch, int start = 0) const;

    // Editing
    int Insert(int index, const char16_t* text);
    int InsertChar(int index, char16_t ch);
    int Delete(int index, int count = 1);
    int RemoveFirst(const CStr& sub, int start = 0);
    int RemoveAll(const CStr& sub);
    int ReplaceFrom(const CStr& oldText, const CStr& newText, int start = 0);
    int ReplaceCharFrom(char16_t oldCh, char16_t newCh, int start = 0);
    int ReplaceUntilGone(const CStr& oldText, const CStr& newText);
    int ReplaceCharUntilGone(char16_t oldCh, char16_t newCh);
    void SetAt(int index, char16_t ch);
    CStr& MakeLower();
    CStr& MakeUpper();
    CStr& Trim();
    CStr& TrimRight();
    CStr& TrimLineEnds();

    // Extraction and access
    CStr Left(int n) const;
    CStr Right(int n) const;
    CStr Mid(int start, int count = -1) const;
    char16_t GetAt(int index) const;
    int GetLength() const { return static_cast<int>(m_text.size()); }
    int GetAllocLength() const { return static_cast<int>(m_text.capacity()); }
    bool IsEmpty() const { return m_text.empty(); }
    bool IsBlank() const;
    int CopyTo(char16_t* buffer, int n) const;
    const char16_t* GetWide() const { return m_text.c_str(); }
    const char* GetNarrow() const;
    const std::u16string& Str() const { return m_text; }

    // Binary records
    std::ostream& Write(std::ostream& os) const;
    std::istream& Read(std::istream& is);
    std::istream& ReadLegacy(std::istream& is, int n);
    std::uint32_t GetStreamSize() const;

private:
    std::u16string m_text;
    mutable std::string m_narrow;
};

// Writes the text as UTF-8 to a narrow stream (diagnostics and test output).
std::ostream& operator<<(std::ostream& os, const CStr& str);
// Writes the text unchanged to a wide-character output stream.
std::basic_ostream<char16_t>& CStrWriteToWStream(std::basic_ostream<char16_t>& os, const CStr& str);
// True when the next byte of the stream is the tag 0xE0 that opens a tagged record (not consumed).
bool IsTaggedRecordNext(std::istream& is);
// Reads four bytes, restores the position, and tells whether they were 0x05765768.
bool PeekCStrLegacyMarker(std::istream& is);

// u"" literal helper for readability in tests and tables.
inline CStr operator""_s(const char16_t* text, std::size_t n) { return CStr(std::u16string_view(text, n)); }
