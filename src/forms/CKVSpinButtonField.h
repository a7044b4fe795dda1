#pragma once
// CKVSpinButtonField: a 16-bit unsigned value shown in a buddy number edit
// (display width 7) with a spin control's up and down arrows beside it, held
// to a range (1 to 10 until SetRange).
//
// Typing commits 500 ms after the last change (the program's one-shot
// timer), so a number of several digits is taken once, not digit by digit;
// leaving the edit commits at once. The arrows step the edit's text by one
// within the range and commit the same way as typing. A commit limits the
// typed value to the range (above the upper bound gives the upper bound,
// below the lower the lower), stores it, fires event 4 with the spin's
// control id and shows the stored value in the edit.
//
// The buddy edits a 32-bit copy of the value and keeps that whole range as
// its own limits (an edit in error would neither commit nor start the
// timer): a number typed outside the spin's range, even one past 16 bits,
// is read as the number it is and handed to the commit, which limits it
// (never wrapped into the 16 bits nor dropped), and the bound value never
// holds an out-of-range number. A bound value outside the range when the field
// attaches starts the control at the lower bound and stays as it is until
// the next commit.

#include "forms/CKVField.h"
#include "forms/CKVNumericEditField.h"
#include "link/CTimeOneShot.h"

#include <cstdint>
#include <memory>

class CKVSpinButtonField : public CKVField, public CTimeOneShotEvH {
public:
    static constexpr std::uint32_t kCommitDelayMs = 500;
    static constexpr int kBuddyWidth = 7;

    // buddyId 0: no buddy edit.
    CKVSpinButtonField(unsigned spinId, unsigned buddyId, std::uint16_t* value);
    ~CKVSpinButtonField() override;

    void SetRange(std::uint16_t lower, std::uint16_t upper);
    std::uint16_t GetLower() const { return m_lower; }
    std::uint16_t GetUpper() const { return m_upper; }
    // The control's position (the value the edit shows).
    std::uint16_t GetPosition() const { return m_position; }
    CKVNumericEditField<unsigned long>* GetBuddy() const { return m_buddy.get(); }
    bool IsCommitPending() const { return m_timer.IsActive(); }

    bool Attach(CKVBaseView* view) override;
    std::vector<ui::IControl*> GetControls() const override;
    void Enable(bool enable) override;
    void Show(bool show) override;
    void Hide() override;
    void UpdateControl() override;
    void Detach() override;

    // Reads the edit, limits, stores, fires event 4.
    void Commit();

    // The arrows.
    void OnControlSpin(int delta) override;
    // The timer.
    void OnTimeOut() override;

private:
    int OnBuddyTyping(zEvent*);
    int OnBuddyCommitted(zEvent*);
    std::uint16_t Limited(long value) const;
    // A position outside the range starts the control at the lower bound.
    std::uint16_t StartPosition(std::uint16_t value) const;
    void ShowPosition();

    std::uint16_t* m_value;
    std::uint16_t m_lower = 1;
    std::uint16_t m_upper = 10;
    std::uint16_t m_position;     // the control's position
    unsigned long m_edited = 0;   // the buddy's copy
    CTimeOneShot m_timer;
    std::unique_ptr<CKVNumericEditField<unsigned long>> m_buddy;
};
