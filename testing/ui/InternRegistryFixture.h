// A test fixture for the interned skin items of one class T: every test
// starts and ends with T's process-wide registry empty (items live only while
// the test holds them), and can read the registry's texts and check its order.
// Used on the test's thread.
#pragma once

#include "TQFramework/ControlBase/Skin/InternRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest {

template <class T>
class InternRegistryFixture : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Registry().GetCount(), 0u); }
    void TearDown() override { EXPECT_EQ(Registry().GetCount(), 0u); }

    static TQ::InternRegistry<T>& Registry() { return T::Registry(); }
    // One text per entry, in registry order.
    static std::vector<std::wstring> Texts(const std::function<TQ::WString(const T&)>& text) {
        std::vector<std::wstring> texts;
        for (uint32_t i = 0; i < Registry().GetCount(); ++i)
            texts.push_back(text(*Registry().GetAt(i)).ToStdWString());
        return texts;
    }
    // Each entry strictly before the next.
    static void ExpectSorted() {
        for (uint32_t i = 1; i < Registry().GetCount(); ++i) {
            EXPECT_TRUE(Registry().GetAt(i - 1)->IsLess(Registry().GetAt(i).Get())) << "at " << i;
            EXPECT_FALSE(Registry().GetAt(i)->IsLess(Registry().GetAt(i - 1).Get())) << "at " << i;
        }
    }
};

} // namespace TQTest
