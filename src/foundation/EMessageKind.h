#pragma once
// The kind of a user message, which decides how it is shown, and the answers
// a message can get.

#include <cstdint>

enum class EMessageKind : std::int32_t {
    LogOnly = 0,      // written to the program log, not shown
    NoticeOnce = 1,   // modeless notice, unless one with the same text is showing
    Notice = 2,       // modeless notice
    Error = 3,        // modal box, OK, exclamation icon, topmost
    YesNo = 4,        // modal question, Yes and No
    YesNoCancel = 5,  // modal question, Yes, No and Cancel
    OkCancel = 6,     // modal question, OK and Cancel
};

// Answers: 0 yes or OK, 1 no, 2 cancel, 3 none (nothing asked yet).
constexpr int kAnswerYes = 0;
constexpr int kAnswerNo = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerNone = 3;

inline bool IsQuestionKind(EMessageKind kind)
{
    return kind == EMessageKind::YesNo || kind == EMessageKind::YesNoCancel || kind == EMessageKind::OkCancel;
}

// The answer a question gets when nobody could be asked: the question counts
// as declined (No for Yes/No, Cancel otherwise); other kinds answer 0.
inline int DeclinedAnswer(EMessageKind kind)
{
    if (kind == EMessageKind::YesNo)
        return kAnswerNo;
    if (IsQuestionKind(kind))
        return kAnswerCancel;
    return kAnswerYes;
}
