/*
 * Builds schematic elements from prototypes and paints them from picture strips. CloneAt copies a
 * prototype through the virtual MakeClone, places and sizes the copy, then reads the cell's
 * character as an index, a state, or both. Indexed clones join a circular list of raw pointers
 * with their prototype; the list owns nothing, and each element unlinks itself on destruction. An
 * element with no size yet takes it from its picture at the first draw.
 */
#include "manualcontrol/CMCControl.h"

#include <utility>

#include "manualcontrol/MCPictures.h"

namespace {
// Captions of the context-menu items (the ids are the command ids).
enum : int {
    kTextOpen = 38991, kTextClose = 38992, kTextThird = 38993, kTextRaise = 38994, kTextLower = 38995,
    kTextStop = 38996, kTextSettings = 38997, kTextStopServo = 38998, kTextHeaterOff = 38999, kTextHold = 39000,
};
} // namespace

// Returns a fresh list on each call, so flags that PrepareMenu changes do not carry over to the
// next opening. Menus 3530 and 3531 share the same three items. Caption numbers do not run
// parallel to command ids: 3553 takes 38998, but 3554 takes 39000.
std::vector<SMCMenuItem> LoadElementMenu(int menuId)
{
    switch (menuId) {
    case 3530:
    case 3531:
        return {{3540, kTextOpen}, {3541, kTextClose}, {3542, kTextThird}};
    case 3546:
        return {{3547, kTextRaise}, {3548, kTextLower}, {3549, kTextStop}};
    case 3551:
        return {{3552, kTextSettings}, {3553, kTextStopServo}, {3554, kTextHold}};
    case 3569:
        return {{3570, kTextSettings}, {3571, kTextHeaterOff}};
    default:
        return {};
    }
}

// A strip 150 wide with 2 frames and a mask has 3 columns, so the element is 50 wide. The
// divisions are integer ones and drop any remainder.
SMCSize SizeFromPicture(int pictureWidth, int pictureHeight, int frameCount, bool hasMask, int overlayCount,
                        bool twoRows)
{
    int columns = frameCount + (hasMask ? 1 : 0) + overlayCount;
    if (columns <= 0)
        columns = 1;
    return SMCSize{pictureWidth / columns, pictureHeight / (twoRows ? 2 : 1)};
}

// Both cases of a letter give the same number: 'b' and 'B' are 11. The -1 for other characters
// equals the index an element has before it is given one.
int DecodeIndexChar(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

// ---- CMCControl ------------------------------------------------------------

CMCControl::CMCControl(bool clickable, std::uint16_t menuId, std::uint16_t cursorId)
    : m_menuId(menuId), m_cursorId(cursorId), m_clickable(clickable)
{
}

bool CMCControl::HitTest(int x, int y) const
{
    // With x 10 and width 20 the hits run from 10 to 29, so elements that share an edge never both
    // claim a point, and an element of size 0 is never hit.
    return x >= m_x && x < m_x + m_cx && y >= m_y && y < m_y + m_cy;
}

void CMCControl::Erase(IMCCanvas& canvas)
{
    // Goes through the virtual GetPaintRect rather than GetRect, so a class that also paints
    // beside its picture gets that area cleared too.
    canvas.FillRect(GetPaintRect(), canvas.Background());
}

// ---- CMCCtrlBitmap ---------------------------------------------------------

CMCCtrlBitmap::CMCCtrlBitmap(std::uint16_t pictureId, std::uint16_t frameCount, bool clickableTwoRows,
                             std::uint16_t menuId, std::uint16_t cursorId, bool hasMask, int overlayCount,
                             char keyChar, std::vector<char> stateChars)
    : CMCControl(clickableTwoRows, menuId, cursorId), m_pictureId(pictureId), m_frameCount(frameCount),
      m_hasMask(hasMask), m_keyChar(keyChar), m_overlayCount(overlayCount), m_twoRows(clickableTwoRows),
      m_next(this), m_prev(this), m_stateChars(std::move(stateChars))
{
}

// Takes over the kind and settings but not the place, state, focus or index. The links must start
// on the new element itself: copied ones would point into a ring whose members do not know it, and
// its destructor would then relink them wrongly.
CMCCtrlBitmap::CMCCtrlBitmap(const CMCCtrlBitmap& other)
    : CMCControl(other), m_pictureId(other.m_pictureId), m_state(0), m_frameCount(other.m_frameCount),
      m_hasMask(other.m_hasMask), m_colour(other.m_colour), m_keyChar(other.m_keyChar),
      m_overlayCount(other.m_overlayCount), m_twoRows(other.m_twoRows), m_next(this), m_prev(this), m_index(-1),
      m_indexed(false), m_stateChars(other.m_stateChars)
{
    m_focused = false;
    m_visible = true;
    m_x = m_y = m_cx = m_cy = 0;
}

CMCCtrlBitmap::~CMCCtrlBitmap()
{
    // Leaves the ring: the others stay linked.
    m_prev->m_next = m_next;
    // An element alone in its ring has both links on itself, so the two writes change only its own
    // fields.
    m_next->m_prev = m_prev;
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlBitmap::MakeClone() const
{
    // The copy constructor is protected, which make_unique could not reach; hence the plain new.
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlBitmap(*this));
}

void CMCCtrlBitmap::SizeFromPicture()
{
    SMCPicture picture;
    if (!FindMCPicture(m_pictureId, picture)) {
        // With size 0 by 0, HitTest fails everywhere and Draw tries the lookup again next time.
        SetSize(0, 0);
        return;
    }
    // The leading :: picks the free function; the member of the same name would hide it.
    const SMCSize s = ::SizeFromPicture(picture.width, picture.height, m_frameCount, m_hasMask, m_overlayCount,
                                        m_twoRows);
    SetSize(s.cx, s.cy);
}

std::unique_ptr<CMCControl> CMCCtrlBitmap::CloneAt(int x, int y, char indexChar)
{
    std::unique_ptr<CMCCtrlBitmap> clone = MakeClone();
    if (!clone)
        return nullptr;
    // A plain clone is clickable only when its prototype is clickable and
    // shown; the command elements make their clones clickable themselves.
    clone->m_clickable = m_clickable && m_visible;
    clone->SetPosition(x, y);
    clone->SizeFromPicture();
    if (m_indexed) {
        // An undecodable character still yields an indexed clone in the ring, with index -1.
        clone->m_index = static_cast<std::int16_t>(DecodeIndexChar(indexChar));
        clone->m_indexed = true;
        // Into the prototype's ring, just before the prototype.
        clone->m_next = this;
        // The old m_prev is needed twice before the last line overwrites it, so the order matters.
        // Cloning A and then B from prototype P gives the ring P, A, B: cells are walked in the
        // order they were cloned.
        clone->m_prev = m_prev;
        m_prev->m_next = clone.get();
        m_prev = clone.get();
    }
    // The position in the list is the frame number: with "rlud", 'u' gives state 2. Without a
    // match the clone keeps state 0 from the copy.
    for (std::size_t i = 0; i < m_stateChars.size(); ++i) {
        if (indexChar != 0 && m_stateChars[i] == indexChar) {
            clone->m_state = static_cast<std::uint16_t>(i);
            break;
        }
    }
    return clone;
}

CMCCtrlBitmap* CMCCtrlBitmap::FindByIndex(int index)
{
    // If two clones carry the same index, the one cloned first is found. The starting element
    // itself is not compared.
    for (CMCCtrlBitmap* e = m_next; e != this; e = e->m_next)
        if (e->m_index == index)
            return e;
    return this;
}

int CMCCtrlBitmap::RingSize() const
{
    int n = 1;
    for (const CMCCtrlBitmap* e = m_next; e != this; e = e->m_next)
        ++n;
    return n;
}

void CMCCtrlBitmap::SetPictureId(std::uint16_t pictureId, int rowMode)
{
    // The element's size stays as it was; only SizeFromPicture fits it to a strip of other
    // dimensions.
    m_pictureId = pictureId;
    if (rowMode == 1)
        m_twoRows = true;
    else if (rowMode == 0)
        m_twoRows = false;
}

SMCColour CMCCtrlBitmap::CommandColour(bool active) const
{
    if (active)
        return mccolour::kActive;
    return m_controlTint ? mccolour::kControlIdle : mccolour::kWhite;
}

void CMCCtrlBitmap::Draw(IMCCanvas& canvas)
{
    // A size set beforehand is kept; the picture decides only when both sides are 0.
    if (m_cx == 0 && m_cy == 0)
        SizeFromPicture();
    SMCPicture picture;
    if (!FindMCPicture(m_pictureId, picture))
        return;   // no picture: nothing is drawn, the others still are
    DrawMCPicture(canvas, m_pictureId, m_state, GetRect(), GetColour(), m_focused && m_twoRows);
}

void CMCCtrlBitmap::DrawPlain(IMCCanvas& canvas)
{
    if (m_cx == 0 && m_cy == 0)
        SizeFromPicture();
    SMCPicture picture;
    if (!FindMCPicture(m_pictureId, picture))
        return;
    // State frames count from 0, so m_frameCount is the first column after them: with 5 frames the
    // mask is column 5.
    const int frame = m_hasMask ? m_frameCount : m_state;
    DrawMCPicture(canvas, m_pictureId, frame, GetRect(), GetColour(), m_focused && m_twoRows);
}

// ---- CMCCtrlLED -----------------------------------------------------------

CMCCtrlLED::CMCCtrlLED(std::uint16_t pictureId, char keyChar)
    : CMCCtrlBitmap(pictureId, 1, false, 0, 0, false, 0, keyChar)
{
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlLED::MakeClone() const
{
    // Copies as the derived class; the inherited version would produce a plain CMCCtrlBitmap.
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlLED(*this));
}

std::unique_ptr<CMCControl> CMCCtrlLED::CloneAt(int x, int y, char indexChar)
{
    auto clone = CMCCtrlBitmap::CloneAt(x, y, indexChar);
    // The base has just sized the clone from its picture; a size set on the prototype replaces
    // that.
    if (clone && (m_cx != 0 || m_cy != 0))
        clone->SetSize(m_cx, m_cy);
    return clone;
}

// ---- plain prototypes -------------------------------------------------------

std::vector<std::unique_ptr<CMCCtrlBitmap>> MakePlainPrototypes(bool degasSchematic)
{
    struct SKind {
        char key;
        std::uint16_t picture;
        std::uint16_t frames;
        const char* states;
        bool mask;
    };
    const SKind kinds[] = {
        {'|', 1030, 1, "", false}, {'/', 1031, 1, "", false}, {'~', 1032, 1, "", false},
        {'`', 1033, 1, "", false}, {'=', 1034, 1, "", false}, {'_', 1035, 1, "", false},
        {'t', 1036, 4, "rlud", false}, {'k', 1020, 2, "rl", false}, {'e', 1021, 2, "rl", false},
        {'y', 1050, 1, "", false}, {'r', 1023, 1, "", false}, {'.', 1054, 1, "", false},
        {'*', 1055, 1, "", false}, {'[', 1056, 1, "", false},
        {'!', static_cast<std::uint16_t>(degasSchematic ? 1052 : 1057), 1, "", false},
        {'P', 1040, 1, "", true}, {'S', 1041, 1, "", true},
    };
    std::vector<std::unique_ptr<CMCCtrlBitmap>> prototypes;
    for (const SKind& k : kinds) {
        if (degasSchematic && (k.key == 'P' || k.key == 'S'))
            continue;
        std::vector<char> states;
        // The characters are stored in frame order, because CloneAt uses their position as the
        // state.
        for (const char* s = k.states; *s; ++s)
            states.push_back(*s);
        prototypes.push_back(
            std::make_unique<CMCCtrlBitmap>(k.picture, k.frames, false, 0, 0, k.mask, 0, k.key, std::move(states)));
    }
    return prototypes;
}
