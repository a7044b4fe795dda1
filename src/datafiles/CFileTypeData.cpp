/*
 * Holds two fixed tables and a switch that link file kinds, patterns, library numbers and folder
 * roles, plus a numbered list of environment variable names. The tables are built on first use and
 * then stay unchanged, so the references handed out remain valid while the program runs. A lookup
 * walks the file-type table from the top and falls back to its first row, kind 0, instead of
 * failing. To get from a pattern to a folder role, find the row, pass its kind to
 * GetDirectoryKindOfFileKind and look the result up in GetDirectoryKindRows, where 0 has no row.
 */
#include "datafiles/CFileTypeData.h"

#include "datafiles/CFileSpec.h"

namespace {

// Turns the literal rows into entries with CStr patterns. The lookups do not return the last row
// (kind 0, library 0): kind 0 already matches the first row, library 0 matches "*.ADP", and an
// empty pattern is skipped.
std::vector<SFileTypeEntry> BuildTable()
{
    struct SRow {
        std::int32_t kind;
        const char16_t* pattern;
        std::int32_t text;
        std::int32_t library;
    };
    // Order matters: lookups return the first match, so "*.TXT" finds the
    // report export (28) before the mass-spectrometer import (57).
    static constexpr SRow kRows[] = {
        {0, u"", -1, 11},           {1, u"*.SMP", 1331, 5},      {2, u"*.MTH", 1349, 3},
        {3, u"*.KBW", 1348, 11},    {5, u"*.ADP", 1332, 0},      {4, u"*.ANC", 1333, 1},
        {6, u"*.RPO", 1334, 4},     {7, u"*.SPC", 1386, 9},      {8, u"*.STB", 1335, 8},
        {9, u"*.DEG", 1336, 2},     {44, u"*.PEN", 1364, 6},     {12, u"*.MTP", 1339, 7},
        {16, u"*.CUP", 1387, 10},   {17, u"*.zulreg", 1388, 11}, {10, u"*.ALS", 1337, 11},
        {11, u"*.THK", 1338, 11},   {13, u"*.FPI", 1340, 11},    {14, u"*.RPT", 1341, 11},
        {15, u"LIST.LST", 1342, 11}, {18, u"*.SVT", 1343, 11},   {19, u"*.SAC", 1344, 11},
        {20, u"*.SRO", 1347, 11},   {21, u"*.JW", 1359, 11},     {23, u"*.SVT-067", 1343, 11},
        {24, u"*.SAC-067", 1344, 11}, {25, u"*.SRO-067", 1347, 11}, {26, u"*.HTM", 1345, 11},
        {27, u"*.PDF", 1346, 11},   {28, u"*.TXT", 1350, 11},    {29, u"*.REP", 1341, 11},
        {30, u"*.XLS", 1351, 11},   {31, u"*.XML", 3335, 11},    {32, u"*.EMF", 1352, 11},
        {33, u"*.BMP", 1353, 11},   {34, u"*.PY", 1354, 11},     {35, u"*.PYW", 1355, 11},
        {36, u"*.PYRPT", 1384, 11}, {37, u"*.zip", 1356, 11},    {38, u"*.DB3", 1357, 11},
        {39, u"*.CAL", 1361, 11},   {40, u"*.VCL", 1385, 11},    {41, u"*.TPL", 1360, 11},
        {42, u"*.DTA", 1362, 11},   {43, u"*.HOA", 1363, 11},    {45, u"*.QNT", 1365, 11},
        {46, u"*.MGD", 1366, 11},   {47, u"*.DAT", 1382, 11},    {48, u"*.HIsh", 1381, 11},
        {49, u"*.SAA", 3736, 11},   {50, u"*.ICCS", 3739, 11},   {51, u"*.SEQ", 1367, 11},
        {52, u"*.REF", 1368, 11},   {53, u"*.DF2", 1369, 11},    {54, u"*.DF3", 1370, 11},
        {55, u"*.LOG", 1371, 11},   {56, u"*.CSV", 1372, 11},    {57, u"*.TXT", 1373, 11},
        {58, u"*.ASC", 1374, 11},   {59, u"*.MDC", 1375, 11},    {60, u"*.XLS", 1376, 11},
        {61, u"*.PKE", 1377, 11},   {62, u"*.*", 1378, 11},      {63, u"", -1, 11},
        {0, u"", 0, 0},
    };
    std::vector<SFileTypeEntry> table;
    table.reserve(std::size(kRows));
    for (const SRow& row : kRows)
        table.push_back(SFileTypeEntry{row.kind, CStr(row.pattern), row.text, row.library});
    return table;
}

} // namespace

const std::vector<SFileTypeEntry>& CFileTypeData::GetTable()
{
    static const std::vector<SFileTypeEntry> table = BuildTable();
    return table;
}

// Only extensions are compared, so the row "LIST.LST" stands for any name with that extension.
// "*.XLS" gives kind 30, because the row of kind 60 comes later.
const SFileTypeEntry& CFileTypeData::FindFileTypeDataByPattern(const CStr& pattern)
{
    const auto& table = GetTable();
    const CFileSpec wanted(pattern);
    for (const auto& entry : table) {
        // Empty rows never match: an empty pattern has no extension to share.
        if (entry.pattern.IsEmpty())
            continue;
        // The second test keeps a name without an extension from matching; it ends at the first
        // row, kind 0.
        if (CFileSpec(entry.pattern).HasSameExtension(wanted) && !wanted.GetExtension().IsEmpty())
            return entry;
    }
    return table.front();
}

// Number 5 gives the "*.SMP" row. Number 11 stops at once, since the first row itself carries 11,
// although many later rows do too.
const SFileTypeEntry& CFileTypeData::FindFileTypeData(std::int32_t libraryNumber)
{
    const auto& table = GetTable();
    for (const auto& entry : table)
        if (entry.libraryNumber == libraryNumber)
            return entry;
    return table.front();
}

// Kinds are searched for because they are not row positions: 44 stands between 9 and 12, and 22
// has no row, so asking for 22 gives kind 0.
const SFileTypeEntry& CFileTypeData::FindFileTypeDataByKind(std::int32_t kind)
{
    const auto& table = GetTable();
    for (const auto& entry : table)
        if (entry.kind == kind)
            return entry;
    return table.front();
}

// Takes a kind rather than a pattern because kinds can share a pattern: "*.TXT" is kind 28 (role
// 10) and kind 57 (role 18). A pattern lookup yields 28, so role 18 is reached for that extension
// only when 57 is passed directly. Kinds not listed, such as 3, give 0, which must be tested for
// before the result is used as a key.
std::int32_t CFileTypeData::GetDirectoryKindOfFileKind(std::int32_t fileKind)
{
    switch (fileKind) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4: case 5: case 6: case 8: case 9: case 12: case 13: case 16: case 44:
        return 7;
    case 7:
        return 21;
    case 14: case 27: case 28: case 29: case 30: case 31:
        return 10;
    case 18: case 19: case 20: case 23: case 24: case 25:
        return 3;
    case 34: case 35:
        return 16;
    case 52:
        return 11;
    case 56: case 57: case 58: case 59: case 60:
        return 18;
    default:
        return kNoDirectoryKind;
    }
}

const std::map<std::int32_t, SDirectoryKindRow>& CFileTypeData::GetDirectoryKindRows()
{
    // The section must stay unique per role. Roles 7 and 12 agree in text, pattern and sub-folder,
    // and only their sections keep their stored dialog states apart.
    static const std::map<std::int32_t, SDirectoryKindRow> rows = [] {
        const SDirectoryKindRow list[] = {
            {1, 1944, u"*.SMP"_s, u"data"_s, u"SampleDirectoryInfo"_s},
            {2, 1944, u"*.MTH"_s, u"param"_s, u"MethodDirectoryInfo"_s},
            {3, 2063, u"*.SVT"_s, u"service"_s, u"ScriptDirectoryInfo"_s},
            {4, 2063, u"*.SVT"_s, u"service/userdiag"_s, u"ScriptUserDiagDirectoryInfo"_s},
            {5, 2063, u"*.SVT"_s, u"service/template"_s, u"ScriptTemplateDirectoryInfo"_s},
            {6, 1944, u"*.*"_s, u"service/template"_s, u"TemplateDirectoryInfo"_s},
            {7, 1945, u"*.*"_s, u"param"_s, u"ParamDirectoryInfo"_s},
            {8, 1951, u"*.*"_s, CStr(), u"ZTableDirectoryInfo"_s},
            {9, 1943, u"*.*"_s, u"Libraries"_s, u"LibraryDirectoryInfo"_s},
            {10, 1947, u"*.REP"_s, u"data"_s, u"StartDirectoryInfo"_s},
            {11, 1949, u"*.REF"_s, u"referenc"_s, u"ReferenceDirectoryInfo"_s},
            {12, 1945, u"*.*"_s, u"param"_s, u"DeveloperDirectoryInfo"_s},
            {13, 1945, u"*.*"_s, u"data"_s, u"ImportDirectoryInfo"_s},
            {14, 1945, u"*.*"_s, u"data"_s, u"ExportDirectoryInfo"_s},
            {15, 1952, u"*.MGD"_s, u"data"_s, u"ConvertDirectoryInfo"_s},
            {16, 1941, u"*.PY"_s, u"scripts"_s, u"UserPythonScriptDirectoryInfo"_s},
            {17, 1940, u"*.zip"_s, CStr(), u"ProbDiagDirectoryInfo"_s},
            {18, 3317, CStr(), CStr(), u"MassSpecDirectoryInfo"_s},
            {19, 1945, u"*.*"_s, CStr(), u"RepositoryDirectoryInfo"_s},
            {20, 1950, u"*.*"_s, CStr(), u"BasicModeExportDataDirInfo"_s},
            {21, 1954, u"*.SPC"_s, u"spc"_s, u"SPCDirectoryInfo"_s},
        };
        // The key comes from the row itself, so the order of the list does not matter. With a
        // duplicated kind, emplace would keep the earlier row and silently drop the later one.
        std::map<std::int32_t, SDirectoryKindRow> map;
        for (const auto& row : list)
            map.emplace(row.kind, row);
        return map;
    }();
    return rows;
}

// The numbers are the lookup keys, so renumbering a name changes which variable a user of that
// number gets.
const std::map<std::int32_t, CStr>& GetEnvironmentVariableNames()
{
    static const std::map<std::int32_t, CStr> names = {
        {0, u"ZUL_LOGGEDIN_USER"_s},         {1, u"ZUL_LOGGEDIN_USERDOMAIN"_s},
        {2, u"ZUL_APPLICATION_USER"_s},      {3, u"ZUL_APPLICATION_USERDOMAIN"_s},
        {4, u"ZUL_CONFIRM_ANALYST_GROUP"_s}, {5, u"ZUL_CONFIRM_DEVELOPER_GROUP"_s},
        {6, u"ZUL_CUSTOM_REPO_DIR"_s},
    };
    return names;
}
