// The fake host window's former name, kept for tests written against it;
// new tests use FakeWindowOSServices. Header-only; the test's thread.
#pragma once

#include "testing/ui/FakeWindowOSServices.h"

namespace TQTest {

using FakeWindowServices = FakeWindowOSServices;

} // namespace TQTest
