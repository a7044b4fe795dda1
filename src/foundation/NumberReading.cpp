#include "foundation/NumberReading.h"

#include <cctype>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

constexpr std::size_t kLineLimit = 1000; // characters of one line, with its end

// Reads one line of at most kLineLimit - 1 characters; false at the end of
// the stream or for a longer line (the stream then fails).
bool ReadLine(std::istream& is, std::string& line)
{
    char buffer[kLineLimit];
    is.getline(buffer, static_cast<std::streamsize>(kLineLimit));
    if (is.fail() || is.bad())
        return false;
    line.assign(buffer);
    return true;
}

} // namespace

bool ParseNumber(const char* text, double& value)
{
    if (text == nullptr)
        return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    if (in.fail())
        return false;
    value = v;
    return true;
}

namespace {

// The first two fields of text split at blanks, tabs, semicolons and line
// ends (not at commas); false when there are fewer.
bool FirstTwoFields(const std::string& text, std::string& a, std::string& b)
{
    static constexpr const char* kSeparators = " \t;\n\r";
    const std::size_t a0 = text.find_first_not_of(kSeparators);
    if (a0 == std::string::npos)
        return false;
    const std::size_t a1 = text.find_first_of(kSeparators, a0);
    if (a1 == std::string::npos)
        return false;
    const std::size_t b0 = text.find_first_not_of(kSeparators, a1);
    if (b0 == std::string::npos)
        return false;
    const std::size_t b1 = text.find_first_of(kSeparators, b0);
    a = text.substr(a0, a1 - a0);
    b = text.substr(b0, b1 == std::string::npos ? std::string::npos : b1 - b0);
    return true;
}

// A field written with a decimal comma ("0,05", "1,5e-3", "12"): at most
// one comma, no point, a digit on both sides of the comma, and the whole
// field a number once the comma is read as the point.
bool ReadDecimalCommaField(std::string field, double& value, bool& hadComma)
{
    if (field.find('.') != std::string::npos)
        return false;
    const std::size_t comma = field.find(',');
    hadComma = comma != std::string::npos;
    if (hadComma) {
        if (field.find(',', comma + 1) != std::string::npos || comma == 0 || comma + 1 >= field.size() ||
            std::isdigit(static_cast<unsigned char>(field[comma - 1])) == 0 ||
            std::isdigit(static_cast<unsigned char>(field[comma + 1])) == 0)
            return false;
        field[comma] = '.';
    }
    std::istringstream in(field);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return false;
    value = v;
    return true;
}

} // namespace

bool ParseDecimalCommaPair(const std::string& text, double& first, double& second)
{
    std::string a, b;
    double x = 0.0, y = 0.0;
    bool commaA = false, commaB = false;
    if (!FirstTwoFields(text, a, b) || !ReadDecimalCommaField(a, x, commaA) || !ReadDecimalCommaField(b, y, commaB) ||
        !(commaA || commaB))
        return false;
    first = x;
    second = y;
    return true;
}

bool ParseTwoNumbers(const std::string& text, double& first, double& second)
{
    // Text pasted from a spreadsheet of a decimal-comma locale ("0,05<TAB>
    // 12,3", "0,05;12,3"): split at commas it would read as the pair 0 and 5,
    // a plausible and wholly wrong point.
    if (ParseDecimalCommaPair(text, first, second))
        return true;
    std::string tokens[2];
    int found = 0;
    std::size_t i = 0;
    while (found < 2 && i < text.size()) {
        const std::size_t begin = text.find_first_not_of(" ,\t\n\r", i);
        if (begin == std::string::npos)
            break;
        std::size_t end = text.find_first_of(" ,\t\n\r", begin);
        if (end == std::string::npos)
            end = text.size();
        tokens[found++] = text.substr(begin, end - begin);
        i = end;
    }
    double a = 0.0, b = 0.0;
    if (found < 2 || !ParseNumber(tokens[0].c_str(), a) || !ParseNumber(tokens[1].c_str(), b))
        return false;
    first = a;
    second = b;
    return true;
}

bool ReadNumberPairs(std::istream& is, std::vector<double>& first, std::vector<double>& second,
                     std::size_t maximum, std::int64_t stop)
{
    const std::streampos startPos = is.tellg();
    if (startPos == std::streampos(-1) || stop < -1)
        return false;
    std::streampos lastGood = startPos;
    std::string line;
    while (is.good() && first.size() < maximum) {
        if (!ReadLine(is, line))
            break;
        double a = 0.0, b = 0.0;
        if (ParseTwoNumbers(line, a, b)) {
            first.push_back(a);
            second.push_back(b);
            lastGood = is.tellg();
        }
        if (stop != -1) {
            const std::streampos here = is.tellg();
            if (here == std::streampos(-1) || static_cast<std::int64_t>(here) > stop) {
                is.clear();
                is.seekg(lastGood);
                break;
            }
        }
    }
    return true;
}

std::int64_t FindKeyword(std::istream& is, const std::string& keyword, std::int64_t start)
{
    if (keyword.empty())
        return -1;
    is.clear();
    if (start != -1)
        is.seekg(static_cast<std::streamoff>(start));
    const char first = keyword[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 32) : first;
    std::string candidate(keyword.size(), '\0');
    int c = 0;
    while ((c = is.get()) != std::char_traits<char>::eof()) {
        if (static_cast<char>(c) != first && static_cast<char>(c) != firstUpper)
            continue;
        const std::streampos after = is.tellg(); // the character after the candidate
        candidate[0] = static_cast<char>(c);
        is.read(candidate.data() + 1, static_cast<std::streamsize>(keyword.size() - 1));
        if (is.gcount() == static_cast<std::streamsize>(keyword.size() - 1)) {
            bool same = true;
            for (std::size_t k = 1; k < keyword.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(candidate[k])) ==
                       std::tolower(static_cast<unsigned char>(keyword[k]));
            if (same)
                return static_cast<std::int64_t>(is.tellg());
        }
        is.clear();
        is.seekg(after);
    }
    is.clear();
    return -1;
}
