/*
 * Checks the registry that turns notification names into ids which can be compared as pointers.
 * Equal text gives one address, owned by the registry, and an id can be turned back into its name.
 */
#include "TQFramework/Notification/NotificationIDRegistry.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(NotificationIDRegistry, SameTextGivesSameIDAndOtherCaseAnother) {
    const std::wstring copy = L"NID_IDLE"; // a different buffer from the literal
    const TQ::NotificationID first = TQ::InternNotificationID(L"NID_IDLE");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TQ::InternNotificationID(copy.c_str()), first);
    EXPECT_NE(first, copy.c_str()); // the id is the registry's own copy
    EXPECT_NE(TQ::InternNotificationID(L"nid_idle"), first);
    EXPECT_NE(TQ::InternNotificationID(L"NID_IDLE "), first);
}

TEST(NotificationIDRegistry, InterningAnIDGivesItBackUnchanged) {
    const TQ::NotificationID id = TQ::InternNotificationID(L"NID_REGISTRY_ROUND_TRIP");
    // The registry is shared by the process, so counts are compared with an earlier reading and
    // not with fixed numbers.
    const int32_t count = TQ::GetNotificationIDCount();
    EXPECT_EQ(TQ::InternNotificationID(id), id);
    EXPECT_EQ(TQ::GetNotificationIDCount(), count);
    EXPECT_EQ(TQ::GetNotificationName(id).ToStdWString(), L"NID_REGISTRY_ROUND_TRIP");
}

TEST(NotificationIDRegistry, NullOrEmptyTextHasNoIDAndAddsNothing) {
    const int32_t count = TQ::GetNotificationIDCount();
    EXPECT_EQ(TQ::InternNotificationID(nullptr), nullptr);
    EXPECT_EQ(TQ::InternNotificationID(L""), nullptr);
    EXPECT_EQ(TQ::GetNotificationIDCount(), count);
}

TEST(NotificationIDRegistry, UnknownAddressHasEmptyName) {
    const wchar_t local[] = L"NID_NOT_AN_ID_ADDRESS";
    // The text is now registered, yet the local array has another address. Names are looked up by
    // address, so the result is empty.
    TQ::InternNotificationID(L"NID_NOT_AN_ID_ADDRESS");
    EXPECT_EQ(TQ::GetNotificationName(local).GetLength(), 0);
    EXPECT_EQ(TQ::GetNotificationName(nullptr).GetLength(), 0);
}

} // namespace
