/*
 * Checks that MakeStringItemArray turns a list of texts into an array of the same length and
 * order, whose items are string wrappers seen through their taggable base. The items are
 * independent: neither equal texts nor the source list share storage that a later SetValue could
 * change.
 */
#include "TQFramework/Application/StringItems.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

TEST(StringItems, EachTextBecomesOneStringItemInOrder) {
    // The empty list must still give an array, with a count of 0, and not null. In the third list
    // the empty text and the repeated "First" keep their own places instead of being skipped or
    // merged.
    const std::vector<std::vector<const wchar_t*>> lists = {
        {},
        {L"Only"},
        {L"First", L"", L"First", L"Last with spaces"},
    };
    for (const auto& list : lists) {
        StringArray texts;
        for (const wchar_t* text : list)
            texts.Add(text);
        const RCPtr<LRCPtrArray<LTaggableObject>> items = MakeStringItemArray(texts);
        ASSERT_TRUE(items);
        ASSERT_EQ(items->GetCount(), list.size());
        for (uint32_t i = 0; i < list.size(); ++i) {
            const RCPtr<LTaggableObject>& item = *items->GetAt(i);
            ASSERT_TRUE(item) << i;
            EXPECT_EQ(item->ToString(), WString(list[i])) << i;
            EXPECT_NE(dynamic_cast<LWrapperStringable<WString>*>(item.Get()), nullptr) << "a string item";
        }
    }
}

TEST(StringItems, ItemsAreTheirOwnObjects) {
    StringArray texts;
    texts.Add(L"Same");
    texts.Add(L"Same");
    const RCPtr<LRCPtrArray<LTaggableObject>> items = MakeStringItemArray(texts);
    ASSERT_EQ(items->GetCount(), 2u);
    // Compares addresses, not texts, since equal texts would hide one object being listed twice.
    EXPECT_NE(items->GetAt(0)->Get(), items->GetAt(1)->Get());
    // Changing one item's text leaves the other and the source alone.
    dynamic_cast<LWrapperStringable<WString>&>(**items->GetAt(0)).SetValue(L"Changed");
    EXPECT_EQ((*items->GetAt(1))->ToString(), WString(L"Same"));
    EXPECT_EQ(*texts.GetAt(0), WString(L"Same"));
}

} // namespace
} // namespace TQ
