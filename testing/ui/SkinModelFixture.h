// A test fixture for the skin model's records: every test starts and ends
// with the control-descriptor, skin-descriptor, control-identifier and
// skin-identifier registries empty, so a test sees only the descriptors it
// made and a descriptor left behind is reported. Used on the test's thread.
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/Controls/SkinIdentifier.h"

#include <gtest/gtest.h>

namespace TQTest {

class SkinModelFixture : public testing::Test {
protected:
    void SetUp() override { ExpectEmptyRegistries(); }
    void TearDown() override { ExpectEmptyRegistries(); }

    static void ExpectEmptyRegistries() {
        EXPECT_EQ(TQ::LControlDescriptor::Registry().GetCount(), 0u);
        EXPECT_EQ(TQ::LSkinDescriptor::Registry().GetCount(), 0u);
        EXPECT_EQ(TQ::LControlIdentifier::Registry().GetCount(), 0u);
        EXPECT_EQ(TQ::LSkinIdentifier::Registry().GetCount(), 0u);
    }

    // A definition: a descriptor of className without an owner, with a new
    // skin descriptor of (className, skinName).
    static TQ::RCPtr<TQ::LControlDescriptor> Definition(const wchar_t* className, const wchar_t* skinName) {
        TQ::RCPtr<TQ::LControlDescriptor> definition =
            TQ::LControlDescriptor::Create(className, L"", nullptr);
        definition->SetSkinDescriptor(TQ::LSkinDescriptor::Create(skinName, className, L"", L"", L""));
        return definition;
    }
};

} // namespace TQTest
