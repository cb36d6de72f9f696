// Points HOME and the XDG folders at a temporary folder for the whole test
// program, so that no test can reach the real home folder.
#include "PlatformTestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PlatformTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_root = std::make_unique<PlatformTest::TempFolder>();
        ASSERT_FALSE(m_root->Path().empty());
        const char* const names[][2] = {{"HOME", "home"},
                                        {"XDG_CONFIG_HOME", "config"},
                                        {"XDG_DATA_HOME", "data"},
                                        {"XDG_CACHE_HOME", "cache"},
                                        {"XDG_RUNTIME_DIR", "runtime"}};
        for (const auto& row : names) {
            std::filesystem::create_directory(*m_root / row[1]);
            setenv(row[0], (*m_root / row[1]).c_str(), 1);
        }
    }
    void TearDown() override { m_root.reset(); }

private:
    std::unique_ptr<PlatformTest::TempFolder> m_root;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new PlatformTestEnvironment);

} // namespace
