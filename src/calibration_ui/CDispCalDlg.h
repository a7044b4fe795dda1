#pragma once
// CDispCalDlg: the unit's calibration record as a table in a modeless
// dialog (template 30034): one row per transducer (zero date, offset, scale
// date, percent of nominal), the manifold temperature and the system
// volumes with their date, and the dates of the servo-valve and
// vacuum-gauge calibrations. It only reads the block, once, when it opens;
// opening it again shows the record as it is then.
//
// Rows of transducers the unit lacks (ports above its port count, the
// Manifold(10) without option A, the low-range manifold without option B or
// C, the degas transducer without degas ports) are hidden, the rows below
// close up and the dialog shrinks by the room they took (OnInitDialog).

#include "forms/CKVFormDialog.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class CInstConfig5130;
struct SCalBlock;

class CDispCalDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 30034;
    static constexpr int kRows = 16;
    // Controls that move with the layout besides the rows; 591 encloses the
    // transducer rows.
    static constexpr unsigned kFrame = 591;
    static constexpr std::array<unsigned, 7> kMoving{590, 592, 624, 625, 626, 627, 628};

    // A transducer row: label, zero date, offset, scale date, percent.
    using SRowIds = std::array<unsigned, 5>;
    static constexpr std::array<SRowIds, kRows> kTransducerRows{{
        {629, 524, 525, 526, 527}, {601, 528, 529, 530, 531}, {602, 532, 533, 534, 535},
        {612, 536, 537, 538, 539}, {603, 540, 541, 542, 543}, {613, 544, 545, 546, 547},
        {604, 548, 549, 550, 551}, {614, 552, 553, 554, 555}, {605, 556, 557, 558, 559},
        {615, 560, 561, 562, 563}, {606, 564, 565, 566, 567}, {616, 568, 569, 570, 571},
        {607, 572, 573, 574, 575}, {617, 576, 577, 578, 579}, {608, 580, 581, 582, 583},
        {623, 594, 595, 596, 600},
    }};
    // Date rows: label, date. Rows 4 to 6 belong to the degas side.
    static constexpr std::array<std::array<unsigned, 2>, 7> kDateRows{{
        {618, 588}, {619, 597}, {635, 636}, {620, 598}, {621, 589}, {622, 599}, {637, 638},
    }};
    // Value rows: label, date, value.
    static constexpr std::array<std::array<unsigned, 3>, 3> kValueRows{{
        {609, 520, 521}, {610, 585, 584}, {611, 587, 586},
    }};

    // Creates the fields, fills them from the block and opens the dialog
    // modeless (unless told not to: then RunModal shows it, as over another
    // modal dialog). The block is read here only; it may go afterwards.
    CDispCalDlg(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config, const SCalBlock* block,
                bool modeless = true);

    bool OnInitDialog() override;

    // Empty for a time of 0 or below (never calibrated), else the local date.
    static CStr FormatDate(std::int64_t time);
    // The date shown for the Sample transducers' zero: the oldest zero time
    // of ports 1 to portCount; ports never zeroed (time 0 or below) are
    // passed over, 0 when none was zeroed.
    static std::int64_t OldestSampleZero(const SCalBlock& block, int portCount);
    // Whether transducer row 0 to 15 belongs on this unit.
    static bool IsRowVisible(const CInstConfig5130& config, int row);
    // The text the dialog shows in a control (empty for an unknown id).
    CStr GetFieldText(unsigned id) const;

    static void RegisterTemplate();

private:
    void Fill(const SCalBlock& block);
    void LayOutRows(ui::IWindow& window);

    std::shared_ptr<CInstConfig5130> m_config;
    const SCalBlock* m_block;
    std::map<unsigned, CStr> m_texts;
};
