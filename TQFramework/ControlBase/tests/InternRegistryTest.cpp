#include "TQFramework/ControlBase/InternRegistry.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace TQ {
namespace {

// A minimal interned item whose registry a test makes and destroys, as the
// end of the process does with the real ones.
class Item : public LInterned<Item> {
public:
    explicit Item(int value, std::vector<int>* destroyed) : value(value), destroyed(destroyed) {}
    ~Item() override { destroyed->push_back(value); }

    static InternRegistry<Item>* current;
    static InternRegistry<Item>& Registry() { return *current; }
    bool IsLess(const Item* other) const { return other != nullptr && value < other->value; }
    bool HasEqualValues(const Item* other) const { return other != nullptr && value == other->value; }

    int value;
    std::vector<int>* destroyed;
};
InternRegistry<Item>* Item::current = nullptr;

class InternRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        registry = std::make_unique<InternRegistry<Item>>();
        Item::current = registry.get();
    }
    void TearDown() override {
        registry.reset();
        Item::current = nullptr;
    }
    RCPtr<Item> Intern(int value) { return registry->FindOrCreate(RCPtr<Item>(new Item(value, &destroyed))); }

    std::unique_ptr<InternRegistry<Item>> registry;
    std::vector<int> destroyed;
};

TEST_F(InternRegistryTest, TheSecondCandidateOfAValueIsDroppedAtOnce) {
    RCPtr<Item> a = Intern(5);
    RCPtr<Item> b = Intern(5);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(destroyed, (std::vector<int>{5}));
    EXPECT_EQ(registry->GetCount(), 1u);
    EXPECT_EQ(registry->FindOrCreate(nullptr), nullptr);
}

TEST_F(InternRegistryTest, InsertPositionIsAnUpperBound) {
    std::vector<RCPtr<Item>> held = {Intern(2), Intern(4), Intern(6)};
    std::vector<int> none;
    for (const auto& [key, position] :
         std::vector<std::pair<int, uint32_t>>{{1, 0}, {2, 1}, {3, 1}, {6, 3}, {7, 3}})
        EXPECT_EQ(registry->FindInsertPosition(Item(key, &none)), position) << key;
    EXPECT_EQ(registry->IndexOf(held[1].Get()), 1);
    EXPECT_EQ(registry->IndexOf(nullptr), -1);
}

// At exit the registry gives its references back without being called again:
// an item still held elsewhere outlives it and is destroyed by its last
// holder, with no call into the destroyed registry (ASan would report one).
TEST_F(InternRegistryTest, ItemsOutliveTheirRegistryAtExit) {
    RCPtr<Item> kept = Intern(1);
    { RCPtr<Item> dropped = Intern(2); }
    EXPECT_EQ(destroyed, (std::vector<int>{2}));
    RCPtr<Item> unheld = Intern(3);
    unheld = nullptr;
    RCPtr<Item> lastInRegistry = Intern(4);
    Item* raw = lastInRegistry.Get();
    lastInRegistry.Detach(); // the test's reference now rides on the raw pointer

    registry.reset();
    Item::current = nullptr;
    EXPECT_EQ(kept->GetSelfHeldCount(), 0);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(raw->GetRefCount(), 1);
    kept = nullptr;
    raw->Release();
    EXPECT_EQ(destroyed, (std::vector<int>{2, 3, 1, 4}));
}

} // namespace
} // namespace TQ
