/*
 * Ties the graphics shutdown to GoogleTest's global tear-down, which runs after the last test.
 */
#include "testing/ui/GraphicsEnvironment.h"

#include "Platform/Graphics/GraphicsShutdown.h"

#include <gtest/gtest.h>

namespace TQTest {
namespace {

class GraphicsEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Platform::ShutdownGraphics(); }
};

} // namespace

// The static's initializer runs on the first call only; its comma expression yields true.
bool InstallGraphicsEnvironment() {
    // GoogleTest owns and deletes the environment.
    static const bool installed = (::testing::AddGlobalTestEnvironment(new GraphicsEnvironment), true);
    return installed;
}

} // namespace TQTest
