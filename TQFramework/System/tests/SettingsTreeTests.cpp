// The settings tree in memory: key hashes, path lookup and creation, children
// and their links, volatile nodes, dirty marks and values read from text.
#include "TQFramework/System/XNode.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using TQ::XNode;

// Exercises the settings tree in memory, without files. Most tests start from the empty dictionary
// made here, grow it through Find with a dotted and indexed path, and then look at the nodes by
// position, count or type. A parent owns its children through counted links, so the raw pointers
// that Find and GetChildAt return stay valid only while the node is still linked. Changes mark a
// node and its ancestors dirty, and cleaning runs the other way, from a node down to its
// descendants.
std::unique_ptr<XNode> EmptyDictionary() {
    return std::make_unique<XNode>(nullptr, XNode::TypeDictionary);
}

TEST(SettingsTree, KeyHashIgnoresLetterCase) {
    EXPECT_EQ(XNode::HashKey("Application"), 116384);
    EXPECT_EQ(XNode::HashKey("ab"), 9800);
    EXPECT_EQ(XNode::HashKey("AB"), 9800);
    XNode node;
    node.SetKey("Application");
    EXPECT_EQ(node.GetKeyHash(), 116384);
    // An empty key counts as no key at all, and the hash falls back to 0 instead of keeping the
    // old one.
    node.SetKey("");
    EXPECT_FALSE(node.HasKey());
    EXPECT_EQ(node.GetKeyHash(), 0);
}

TEST(SettingsTree, FindCreatesAPathThatAnotherCaseFinds) {
    auto root = EmptyDictionary();
    // Steps on the way become dictionaries, but the last node is left as TypeNone until a setter
    // or SetType gives it a type.
    XNode* b = root->Find("a.b", XNode::kFindCreate);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), XNode::TypeNone);
    EXPECT_EQ(b->GetKey(), "b");
    XNode* a = root->GetChildAt(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetType(), XNode::TypeDictionary);
    EXPECT_EQ(a->GetKey(), "a");
    EXPECT_EQ(a->GetChildAt(0), b);
    EXPECT_EQ(root->Find("A.B"), b);
    // A count of one shows that the lookup of "A.B" reused the existing nodes and added no second
    // branch.
    EXPECT_EQ(root->CountChildren(true), 1u);
}

TEST(SettingsTree, IndexCreatesArrayElementsAndMissesWithoutCreating) {
    auto root = EmptyDictionary();
    // Creating index 2 also fills the indices before it, so the array gets three elements, and
    // each is a dictionary.
    XNode* third = root->Find("list[2]", XNode::kFindCreate);
    ASSERT_NE(third, nullptr);
    XNode* list = root->Find("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetType(), XNode::TypeArray);
    ASSERT_EQ(list->CountChildren(true), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetChildAt(i)->GetType(), XNode::TypeDictionary) << "element " << i;
    EXPECT_EQ(list->GetChildAt(2), third);
    EXPECT_EQ(root->Find("list[1]"), list->GetChildAt(1));
    // An index past the end is a miss, and the count after it shows that the array did not grow.
    EXPECT_EQ(root->Find("list[5]"), nullptr);
    EXPECT_EQ(list->CountChildren(true), 3u);
}

TEST(SettingsTree, LookupsWithoutCreateChangeNothing) {
    auto root = EmptyDictionary();
    root->Find("list[1].name", XNode::kFindCreate)->SetString("x");
    root->Find("group.value", XNode::kFindCreate)->SetInteger(3);
    // Volatile nodes are included in the snapshot, so a node created by mistake would show up even
    // if it were a volatile one.
    const std::string before = root->ToXml(XNode::kWriteVolatile);
    // The paths fail at different points: a missing key at the root or in a group, a step below an
    // integer, an index past the end, a key absent from element 0, and an index on a string or on
    // a dictionary.
    const char* misses[] = {"missing", "group.missing", "group.value.deeper",
                            "list[7]", "list[0].name",  "list[1].name[0]",
                            "group[3]"};
    for (const char* path : misses) {
        EXPECT_EQ(root->Find(path), nullptr) << path;
        EXPECT_EQ(root->ToXml(XNode::kWriteVolatile), before) << path;
    }
    // An empty path means the node itself, and empty steps are skipped, so ".group..value" reads
    // as "group.value".
    EXPECT_EQ(root->Find(""), root.get());
    EXPECT_EQ(root->Find(".group..value"), root->Find("group.value"));
}

TEST(SettingsTree, IndicesChain) {
    auto root = EmptyDictionary();
    // One path builds three levels: m becomes an array of 2, its element 1 an array of 3, and
    // element 2 of that a dictionary holding x.
    XNode* node = root->Find("m[1][2].x", XNode::kFindCreate);
    ASSERT_NE(node, nullptr);
    XNode* m = root->Find("m");
    ASSERT_EQ(m->GetType(), XNode::TypeArray);
    ASSERT_EQ(m->CountChildren(true), 2u);
    XNode* inner = m->GetChildAt(1);
    ASSERT_EQ(inner->GetType(), XNode::TypeArray);
    ASSERT_EQ(inner->CountChildren(true), 3u);
    EXPECT_EQ(inner->GetChildAt(2)->Find("x"), node);
    EXPECT_EQ(root->Find("m[1][2].X"), node);
}

TEST(SettingsTree, RemoveModeTakesTheNodeOut) {
    auto root = EmptyDictionary();
    root->Find("a.b", XNode::kFindCreate)->SetInteger(1);
    root->Find("a.c", XNode::kFindCreate)->SetInteger(2);
    // Remove mode returns null even when it succeeds, because the node is gone, so the result
    // can't tell a removal from a miss.
    EXPECT_EQ(root->Find("a.b", XNode::kFindRemove), nullptr);
    EXPECT_EQ(root->Find("a.b"), nullptr);
    ASSERT_NE(root->Find("a.c"), nullptr);
    EXPECT_EQ(root->Find("a")->CountChildren(true), 1u);
}

TEST(SettingsTree, VolatileNodesStayOutOfTheFileAndLeaveParentsClean) {
    auto root = EmptyDictionary();
    root->Find("kept", XNode::kFindCreate)->SetInteger(1);
    root->MarkDirty(false);
    // Only the last step becomes volatile. The session dictionary created on the way is an
    // ordinary node and is saved.
    XNode* temporary = root->Find("session.token", XNode::kFindCreateVolatile);
    ASSERT_NE(temporary, nullptr);
    EXPECT_TRUE(temporary->IsVolatile());
    temporary->SetString("secret");
    XNode* session = root->Find("session");
    EXPECT_FALSE(session->IsVolatile());
    // Passing false leaves volatile children out of the count, and passing true includes them.
    EXPECT_EQ(session->CountChildren(false), 0u);
    EXPECT_EQ(session->CountChildren(true), 1u);

    const std::string plain = root->ToXml(0);
    // The only child is volatile, so the session dictionary is written as an empty element.
    EXPECT_NE(plain.find("\t<key>session</key><dict/>\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("secret"), std::string::npos);
    const std::string all = root->ToXml(XNode::kWriteVolatile | XNode::kWriteStateAttributes);
    EXPECT_NE(all.find("<key>token</key><string volatile=\"true\">secret</string>"), std::string::npos)
        << all;
}

TEST(SettingsTree, ChangesMarkAncestorsDirtyAndCleaningReachesDescendants) {
    auto root = EmptyDictionary();
    XNode* leaf = root->Find("a.b.c", XNode::kFindCreate);
    // Creating the path leaves marks behind, so the tree is cleaned first and the marks checked
    // below can come only from SetInteger.
    root->MarkDirty(false);
    EXPECT_FALSE(root->IsDirty());
    leaf->SetInteger(5);
    EXPECT_TRUE(leaf->IsDirty());
    EXPECT_TRUE(root->Find("a.b")->IsDirty());
    EXPECT_TRUE(root->IsDirty());
    root->MarkDirty(false);
    EXPECT_FALSE(leaf->IsDirty());
    EXPECT_FALSE(root->Find("a")->IsDirty());
    leaf->SetInteger(5); // the same value changes nothing
    EXPECT_FALSE(root->IsDirty());
}

TEST(SettingsTree, SetTypeFreesTheOldValue) {
    auto root = EmptyDictionary();
    root->Find("a.b", XNode::kFindCreate);
    XNode* a = root->Find("a");
    // Setting the type a node already has returns 0 and keeps its children. A real change returns
    // 1 and drops the old value, children included, so pointers to them must not be used
    // afterwards.
    EXPECT_EQ(a->SetType(XNode::TypeDictionary), 0);
    EXPECT_EQ(a->CountChildren(true), 1u);
    EXPECT_EQ(a->SetType(XNode::TypeString), 1);
    EXPECT_EQ(a->CountChildren(true), 0u);
    EXPECT_EQ(a->GetText(), "");
    a->SetString("text");
    EXPECT_EQ(a->GetText(), "text");
    // A setter of another type changes the node's type as well, so the earlier text is gone and
    // GetText gives an empty string.
    a->SetInteger(4);
    EXPECT_EQ(a->GetText(), "");
    EXPECT_EQ(a->GetInteger(), 4);
}

TEST(SettingsTree, ArraySlotsGrowShrinkAndReplace) {
    XNode array(nullptr, XNode::TypeArray);
    auto* first = new XNode(nullptr, XNode::TypeString);
    first->SetString("first");
    // Writing slot 2 of an empty array makes three slots and leaves 0 and 1 null, unlike Find,
    // which fills the gap with dictionaries. CountChildren(true) counts the slots, 3, and
    // CountChildren(false) the filled ones, 1.
    ASSERT_TRUE(array.SetChildAt(2, first));
    EXPECT_EQ(array.CountChildren(true), 3u);
    EXPECT_EQ(array.CountChildren(false), 1u);
    EXPECT_EQ(array.GetChildAt(0), nullptr);
    auto* second = new XNode(nullptr, XNode::TypeInteger);
    ASSERT_TRUE(array.SetChildAt(2, second)); // first goes with its last link
    EXPECT_EQ(array.GetChildAt(2), second);
    EXPECT_TRUE(array.SetArrayCount(5));
    EXPECT_EQ(array.CountChildren(true), 5u);
    // Shrinking to one slot also drops the link held in slot 2, so the pointer to the second node
    // must not be used from here on.
    EXPECT_TRUE(array.SetArrayCount(1));
    EXPECT_EQ(array.CountChildren(true), 1u);
    XNode dictionary(nullptr, XNode::TypeDictionary);
    // Slot operations belong to arrays, and a dictionary refuses them with false.
    EXPECT_FALSE(dictionary.SetArrayCount(3));
    EXPECT_FALSE(dictionary.SetChildAt(0, nullptr));
}

TEST(SettingsTree, ANodeHeldTwiceLivesUntilItsLastLinkGoes) {
    auto one = EmptyDictionary();
    auto two = EmptyDictionary();
    auto* shared = new XNode(nullptr, XNode::TypeString);
    shared->SetString("shared");
    ASSERT_TRUE(one->AddChild(shared));
    ASSERT_TRUE(two->AddChild(shared));
    // Each parent adds one to the count. Removing the node from one dictionary leaves the other's
    // link, which frees it when that dictionary goes.
    EXPECT_EQ(shared->GetRefCount(), 2);
    ASSERT_TRUE(one->RemoveChild(shared));
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(two->GetChildAt(0)->GetText(), "shared");
}

TEST(SettingsTree, AChildThatWouldMakeACycleIsRefused) {
    auto root = EmptyDictionary();
    XNode* inner = root->Find("a.b", XNode::kFindCreate);
    // Find leaves the last node without a type. It has to be a container here, or AddChild would
    // refuse it for that reason and the cycle would not be tested.
    inner->SetType(XNode::TypeDictionary);
    XNode* a = root->Find("a");
    // The inner node already lies below a, so taking a as its child would close a loop. A node as
    // its own child and a null child are refused too.
    EXPECT_FALSE(inner->AddChild(a));
    EXPECT_FALSE(a->AddChild(a));
    EXPECT_FALSE(a->AddChild(nullptr));
    XNode text(nullptr, XNode::TypeString);
    XNode child;
    EXPECT_FALSE(text.AddChild(&child)); // only containers hold children
}

TEST(SettingsTree, IntegersReadFromTextInCNotationWithin32Bits) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // A 0x prefix means hexadecimal and a leading 0 octal, so "010" is 8, while "08" stops at the
    // 8 and gives 0. Values out of range are held at the nearest limit instead of wrapping:
    // "4294967295" gives 2147483647, not -1.
    const Case cases[] = {
        {"0x1F", 31},
        {"010", 8},
        {"42", 42},
        {"-7", -7},
        {"  12", 12},
        {"+5", 5},
        {"0x", 0},
        {"08", 0},
        {"abc", 0},
        {"", 0},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"4294967295", std::numeric_limits<int32_t>::max()},
        {"99999999999999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"0xFFFFFFFF", std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        XNode node(nullptr, XNode::TypeInteger);
        node.SetValueFromText(c.text);
        EXPECT_EQ(node.GetInteger(), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(SettingsTree, BooleansAndRealsReadFromText) {
    struct BoolCase {
        const char* text;
        bool value;
    };
    // Text is true when it begins with "true" in any letter case, so "True story" passes.
    // Everything else is false, "1" included.
    const BoolCase bools[] = {{"true", true}, {"TRUE", true}, {"True story", true},
                              {"tru", false}, {"yes", false}, {"1", false}};
    for (const BoolCase& c : bools) {
        XNode node(nullptr, XNode::TypeBoolean);
        node.SetValueFromText(c.text);
        EXPECT_EQ(node.GetBoolean(), c.value) << "text \"" << c.text << "\"";
    }
    struct RealCase {
        const char* text;
        float value;
    };
    // Leading blanks, a plus sign and an exponent are accepted, and text without a number gives 0.
    const RealCase reals[] = {{"2.5", 2.5f}, {" -1e3", -1000.0f}, {"+0.25", 0.25f}, {"x", 0.0f}, {"7", 7.0f}};
    for (const RealCase& c : reals) {
        XNode node(nullptr, XNode::TypeReal);
        node.SetValueFromText(c.text);
        EXPECT_FLOAT_EQ(node.GetReal(), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(SettingsTree, TextAppendsToStringsAndReplacesData) {
    // A string gathers successive pieces into one value, whereas a data node keeps just the last
    // text it was given.
    XNode text(nullptr, XNode::TypeString);
    text.SetValueFromText("ab");
    text.SetValueFromText("cd");
    EXPECT_EQ(text.GetText(), "abcd");
    XNode data(nullptr, XNode::TypeData);
    data.SetValueFromText("ab");
    data.SetValueFromText("cd");
    EXPECT_EQ(data.GetText(), "cd");
}

TEST(SettingsTree, ADeepTreeIsFreedWithoutRecursion) {
    auto root = EmptyDictionary();
    // The path has 20001 steps, and each one nests a node inside the one before it.
    std::string path = "k";
    for (int i = 0; i < 20000; ++i)
        path += ".k";
    ASSERT_NE(root->Find(path, XNode::kFindCreate), nullptr);
    root.reset(); // would overflow the stack if freeing recursed
    SUCCEED();
}

} // namespace
