// Whether the tests run in CI (CI=true), where a missing display or EGL is a
// broken set-up and fails a test instead of skipping it. Any thread.
#pragma once

#include <cstdlib>
#include <cstring>

namespace TQTest {

inline bool IsCI() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

} // namespace TQTest
