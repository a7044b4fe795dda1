// The observer list walked while observers leave and join.
#include "link/TWalkableList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SItem {
    char name;
};

TEST(WalkableListTest, RemovalsDuringAWalkSkipNoneAndAdditionsAreToldInTheSameWalk)
{
    SItem a{'a'}, b{'b'}, c{'c'}, d{'d'}, e{'e'};
    TWalkableList<SItem, 5> list;
    for (SItem* item : {&a, &b, &c, &d})
        list.Append(item);

    // At b: b leaves, a (already told) leaves, e joins; c and d still come,
    // and a nested walk at c sees the list as it stands then.
    std::string told;
    std::string nested;
    list.ForEach([&](SItem* item) {
        told += item->name;
        if (item == &b) {
            list.Remove(&b);
            list.Remove(&a);
            list.Append(&e);
        }
        if (item == &c) {
            list.ForEach([&](SItem* inner) {
                nested += inner->name;
                if (inner == &d)
                    list.Remove(&d);   // later in the outer walk too: not told there
            });
        }
    });
    EXPECT_EQ(told, "abce");
    EXPECT_EQ(nested, "cde");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Contains(&c));
    EXPECT_TRUE(list.Contains(&e));
    EXPECT_FALSE(list.Contains(&d));

    list.Remove(&a);   // not listed: nothing
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.IsFull());
}

} // namespace
