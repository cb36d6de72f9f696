#include "TQFramework/ControlBase/Skin/InternRegistry.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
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

// A named item: sorted by value, then by name.
class Named : public LInterned<Named> {
public:
    static constexpr bool kAutomaticNames = true;
    Named(int value, const WString& name) : value(value), m_name(name) {}

    static InternRegistry<Named>* current;
    static InternRegistry<Named>& Registry() { return *current; }
    bool IsLess(const Named* other) const {
        return other != nullptr && (value != other->value ? value < other->value : m_name < other->m_name);
    }
    bool HasEqualValues(const Named* other) const { return other != nullptr && value == other->value; }
    const WString& GetName() const { return m_name; }
    WString ToString() const override { return WString::Format(L"%d", value); }

    const int value;

private:
    friend class InternRegistry<Named>;
    void SetName(const WString& name) { m_name = name; }
    WString m_name;
};
InternRegistry<Named>* Named::current = nullptr;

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

// Entries join and leave through the item's own place in the set: after many
// additions and releases in random order the entries read in order, each
// index answers for its entry, and only the held values are left.
TEST_F(InternRegistryTest, ManyAdditionsAndReleasesKeepTheOrder) {
    std::mt19937 random(3);
    std::map<int, std::vector<RCPtr<Item>>> held; // by value: the holders
    for (int step = 0; step < 2000; ++step) {
        const int value = static_cast<int>(random() % 300);
        if (random() % 3 != 0) {
            held[value].push_back(Intern(value));
        } else if (auto at = held.find(value); at != held.end()) {
            at->second.pop_back();
            if (at->second.empty())
                held.erase(at);
        }
        ASSERT_EQ(registry->GetCount(), held.size()) << step;
    }
    uint32_t i = 0;
    for (const auto& [value, holders] : held) {
        ASSERT_EQ(registry->GetAt(i)->value, value);
        EXPECT_EQ(registry->GetAt(i).Get(), holders.front().Get());
        EXPECT_EQ(registry->IndexOf(holders.front().Get()), static_cast<int32_t>(i));
        EXPECT_EQ(registry->FindInsertPosition(Item(value, &destroyed)), i + 1);
        ++i;
    }
}

// Named entries are found through an index of their names, which follows
// every way a name changes: a value's automatic name, a user name taken over
// by an equal-valued "*" entry, renames and releases. Each lookup answers as
// the walk over the entries in order would (the first with that name).
TEST(InternRegistryNames, LookupsByNameFollowEveryChange) {
    auto registry = std::make_unique<InternRegistry<Named>>();
    Named::current = registry.get();
    std::mt19937 random(8);
    const auto someName = [&] { return WString::Format(L"n%u", static_cast<unsigned>(random() % 12)); };
    std::vector<RCPtr<Named>> held;
    for (int step = 0; step < 1500; ++step) {
        const int value = static_cast<int>(random() % 20);
        switch (random() % 5) {
        case 0:
            held.push_back(registry->FindOrCreate(RCPtr<Named>(new Named(value, WString()))));
            break;
        case 1:
            if (RCPtr<Named> made = registry->CreateNamed(RCPtr<Named>(new Named(value, someName()))))
                held.push_back(made);
            break;
        case 2:
            registry->Rename(someName(), someName(), StringArray());
            break;
        case 3:
            if (!held.empty()) {
                const size_t at = random() % held.size();
                registry->Rename(*held[at], someName());
            }
            break;
        default:
            if (!held.empty())
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(random() % held.size()));
        }
        for (uint32_t i = 1; i < registry->GetCount(); ++i)
            ASSERT_FALSE(registry->GetAt(i)->IsLess(registry->GetAt(i - 1).Get())) << step;
        std::vector<WString> probes;
        for (unsigned n = 0; n < 12; ++n)
            probes.push_back(WString::Format(L"n%u", n));
        for (int v = 0; v < 20; ++v)
            probes.push_back(WString::Format(L"*%d", v));
        for (const WString& name : probes) {
            Named* expected = nullptr;
            for (uint32_t i = 0; i < registry->GetCount() && !expected; ++i)
                if (registry->GetAt(i)->GetName() == name)
                    expected = registry->GetAt(i).Get();
            ASSERT_EQ(registry->FindByName(name).Get(), expected) << step << " " << name;
        }
    }
    held.clear();
    EXPECT_EQ(registry->GetCount(), 0u);
    registry.reset();
    Named::current = nullptr;
}

} // namespace
} // namespace TQ
