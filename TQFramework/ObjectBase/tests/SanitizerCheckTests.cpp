// The tests' own code is compiled with every check of UndefinedBehaviorSanitizer,
// as the code under test is. An inline or template function of the code under
// test exists once in a test executable, and the linker keeps the first copy
// it meets, often the test's: a check left out of the tests' code would be
// left out of that function wherever the program calls it.
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

TEST(SanitizerChecks, AMisalignedReadInAnInlineFunctionOfTheCodeUnderTestStopsTheTest) {
#if !defined(TQ_UNDEFINED_SANITIZER)
    GTEST_SKIP() << "built without UndefinedBehaviorSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    alignas(alignof(std::max_align_t)) static unsigned char storage[2 * sizeof(void*)] = {};
    // A pointer object one byte past its alignment.
    const auto* misaligned = reinterpret_cast<const TQ::ConstRCPtr<TQ::LRefCountedObject>*>(storage + 1);
    EXPECT_DEATH((void)misaligned->Get(), "misaligned address");
#endif
}

} // namespace
