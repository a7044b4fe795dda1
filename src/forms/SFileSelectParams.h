#pragma once
// SFileSelectParams: the parameters of one kind of file dialog.
//
// Every caller of the file dialog starts from one row of a fixed table of
// dialog types (open, save, folder, sample lists with status, report and
// export destinations ...) and may change single settings afterwards.
// Types 11 and 12 run the program's own file-list form; 13 picks a folder;
// 2 and every type above 13 save; the others open.

#include "foundation/CStr.h"

#include <cstdint>

struct SFileSelectParams {
    // The row of the type; a type without a row (such as 14) gets the first
    // row, type included. In secure-account mode (option switch 8) types 4
    // and 16 must name an existing file exactly when the account is
    // restricted, and types 3, 4, 15 and 16 never overwrite.
    explicit SFileSelectParams(std::int32_t type = 1);

    std::int32_t type = 1;
    std::int32_t formTemplate = 0;  // file-list form template; 0 for none
    CStr title;
    CStr okLabel;
    CStr extraPattern;              // pattern handed to the report destination
    CStr filePattern;               // pattern of the offered files
    bool destination = false;       // run the report or export destination dialog after the choice
    bool nameField = false;
    bool commentField = false;
    bool statusField = false;
    bool folderField = false;
    bool choiceField = false;
    bool multiSelect = false;
    bool mustExist = false;
    bool allowOverwrite = false;
    bool column1 = false;           // group-name column
    bool column2 = false;           // sample-text column
    std::int32_t acceptAnyGroup = 0;
    // Sample status bits that make a file the list's default choice (the
    // report command's status filter); 0 for none.
    std::uint32_t statusMask = 0;

    void SetTitle(const CStr& text) { title = text; }
    void LoadTitle(int textNumber) { title = CStr(textNumber); }
    void LoadOkLabel(int textNumber) { okLabel = CStr(textNumber); }
    void SetExtraPattern(const CStr& text) { extraPattern = text; }
    void SetFilePattern(const CStr& text) { filePattern = text; }
    void SetDestination(bool on) { destination = on; }
    void SetCommentField(bool on) { commentField = on; }
    void SetMultiSelect(bool on) { multiSelect = on; }
    void SetMustExist(bool on) { mustExist = on; }
    void SetColumn1(bool on) { column1 = on; }
    void SetColumn2(bool on) { column2 = on; }
    void SetAcceptAnyGroup(std::int32_t value) { acceptAnyGroup = value; }
    bool IsMultiSelect() const { return multiSelect; }

    // Which dialog the type shows.
    bool IsSaveType() const { return type == 2 || type > 13; }
    bool IsFolderType() const { return type == 13; }
    bool IsFormType() const { return type == 11 || type == 12; }
};

// One row of the dialog-type table as text numbers (0: empty text).
struct SFileSelectTypeRow {
    std::int32_t type;
    std::int32_t formTemplate;
    int titleText;
    int okLabelText;
    const char16_t* extraPattern;
    const char16_t* filePattern;
    unsigned flags;  // EFileSelectFlag bits
};

enum EFileSelectFlag : unsigned {
    fsDestination = 1u << 0,
    fsName = 1u << 1,
    fsComment = 1u << 2,
    fsStatus = 1u << 3,
    fsFolder = 1u << 4,
    fsChoice = 1u << 5,
    fsMultiSelect = 1u << 6,
    fsMustExist = 1u << 7,
    fsAllowOverwrite = 1u << 8,
};

// The OK label shared by the destination and file-list types 6, 7, 8, 11, 12.
constexpr int kSharedOkLabelText = 2428;

// The table in row order (empty patterns already replaced by "*.RPT"/"*.*").
const SFileSelectTypeRow* GetFileSelectTypeTable(std::size_t& count);

// The secure account's restriction (access level 0), set by the application
// shell at start in secure-account mode.
void SetRestrictedAccount(bool restricted);
bool IsRestrictedAccount();
