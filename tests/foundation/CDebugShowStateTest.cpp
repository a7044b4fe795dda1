// The debug-state listing of menu command 1262: its items in list order,
// its cap, and items that outlive the list.
#include "foundation/CDebugShowState.h"
#include "foundation/CStr.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An item of the debug-state list.
class CStateItem : public CDebugShowStateItem {
public:
    explicit CStateItem(int n) : m_n(n) {}
    CStr GetDebugName() const override { return CStr::FromUtf8("item" + std::to_string(m_n)); }
    void WriteDebugState(std::ostream& out) const override { out << "state " << m_n << "\n"; }

private:
    int m_n;
};

TEST(DebugShowState, KeepsTheFirstHundredItemsInOrder)
{
    CDebugShowState::Create();
    std::vector<std::unique_ptr<CStateItem>> items;
    for (int i = 0; i < 102; ++i)
        items.push_back(std::make_unique<CStateItem>(i));
    EXPECT_EQ(CDebugShowState::GetCount(), 100u);
    items[1].reset();
    items[101].reset(); // never listed: changes nothing
    EXPECT_EQ(CDebugShowState::GetCount(), 99u);
    const std::string text = CDebugShowState::BuildStatusText();
    EXPECT_EQ(text.rfind("CDebugShowState::OnShowStatus\nitem0\nstate 0\nitem2\nstate 2\n", 0), 0u);
    EXPECT_EQ(text.find("item100"), std::string::npos);
    CDebugShowState::Destroy();
    items.clear(); // items outliving the list leave quietly
}

} // namespace
