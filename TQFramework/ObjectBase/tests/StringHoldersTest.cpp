/*
 * Checks the holders that can show their value as text: the single-value wrapper and the pair,
 * whose ToString can run a function given as a template argument. It also checks that a receiver
 * knowing only the counted base finds the holder by a dynamic cast, and that a holder gives back
 * its tag.
 */
#include "TQFramework/ObjectBase/Pair.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace TQ {
namespace {

StringT<wchar_t, char> IndexToString(const int& index) {
    return StringT<wchar_t, char>::FromInt(index);
}

using TextObject = LWrapperStringable<StringT<wchar_t, char>>;
using CellPair = LPair<int, int, &IndexToString>;

TEST(StringHoldersTest, TextObjectHoldsACopyAndIsItsOwnText) {
    StringT<wchar_t, char> text(L"clipboard");
    RCPtr<TextObject> object;
    TextObject::Create(text, object);
    ASSERT_TRUE(object);
    // Changing the source after Create must not reach the object, which holds its own copy.
    text = L"changed";
    EXPECT_EQ(object->GetValue(), WString(L"clipboard"));
    EXPECT_EQ(object->ToString(), WString(L"clipboard"));
    EXPECT_EQ(TextObject::CreateItemData(L"item")->ToString(), WString(L"item"));
}

TEST(StringHoldersTest, TextObjectIsFoundThroughItsBases) {
    // Receivers see any counted object and find the text object by a cast.
    const RCPtr<LRefCountedObject> payload(TextObject::Create(L"status").Get());
    // The defaults are spelled out to show that they name the same type as TextObject. Another
    // function or base would be a different class, and the cast would give null.
    const auto* text =
        dynamic_cast<const LWrapperStringable<StringT<wchar_t, char>, &StringToString, LTaggableObject>*>(
            payload.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), WString(L"status"));
    EXPECT_NE(dynamic_cast<const LTaggableObject*>(payload.Get()), nullptr);
    EXPECT_EQ(dynamic_cast<const CellPair*>(payload.Get()), nullptr);
}

TEST(StringHoldersTest, PairTextAppliesTheFunctionToFirst) {
    const RCPtr<CellPair> cell = CellPair::Create(3, 7);
    EXPECT_EQ(cell->first, 3);
    EXPECT_EQ(cell->second, 7);
    EXPECT_EQ(cell->ToString(), WString(L"3"));

    using NamedId = LPair<StringT<wchar_t, char>, uint32_t>;
    // A string as the first value needs no function: the default text is the string.
    EXPECT_EQ(NamedId::Create(L"English", 1033u)->ToString(), WString(L"English"));

    using Plain = LPair<int, int>;
    // An int pair without a function has no text of its own, so the result names the class
    // instead.
    const std::string text = Plain::Create(1, 2)->ToString().ToStdString();
    EXPECT_NE(text.find("LPair"), std::string::npos) << text;
}

TEST(StringHoldersTest, TagIsReleasedWithTheHolder) {
    const RCPtr<TextObject> tag = TextObject::Create(L"port name");
    {
        const RCPtr<CellPair> cell = CellPair::Create(0, 0);
        cell->SetTag(RCPtr<LRefCountedObject>(tag.Get()));
        // One reference is the test's, one the cell's; leaving the scope returns the second.
        EXPECT_EQ(tag->GetRefCount(), 2);
        EXPECT_EQ(cell->GetTag().Get(), static_cast<LRefCountedObject*>(tag.Get()));
    }
    EXPECT_EQ(tag->GetRefCount(), 1);
}

} // namespace
} // namespace TQ
