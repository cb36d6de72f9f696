/*
 * Runs the font listing and the system font query against the fontconfig setup of the machine, so
 * DejaVu Sans has to be installed in a Debian-like folder layout. The tests share fontconfig's
 * process-wide state: one shuts it down halfway, and the environment does so again after the last
 * test.
 */
#include "Platform/Graphics/FontDirectories.h"
#include "Platform/Graphics/FontNameEnumerator.h"
#include "Platform/Graphics/GraphicsShutdown.h"
#include "Platform/Graphics/SystemFont.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Platform {
namespace {

// fontconfig keeps its configuration until told to let it go.
class GraphicsEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ShutdownGraphics(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it, so the new has no delete here.
[[maybe_unused]] const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

// Matches whole names only, which lets the tests tell "DejaVu Sans" from "DejaVu Sans Bold".
bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(FontconfigTest, ListsTheFullNamesOfInstalledFaces) {
    const std::vector<std::string> names = FontNameEnumerator::System().ListFullNames();
    EXPECT_TRUE(Lists(names, "DejaVu Sans"));
    EXPECT_TRUE(Lists(names, "DejaVu Sans Bold"));
    // An invented name, to show that the list does not simply accept whatever it is asked for.
    EXPECT_FALSE(Lists(names, "Quorple Nonesuch Sans"));
}

TEST(FontconfigTest, ListsTheFamiliesOfInstalledFaces) {
    const std::vector<std::string> families = FontNameEnumerator::System().ListFamilyNames();
    EXPECT_TRUE(Lists(families, "DejaVu Sans"));
    EXPECT_FALSE(Lists(families, "DejaVu Sans Bold")) << "a face's full name is no family";
}

TEST(FontconfigTest, FontDirectoriesIncludeTheFolderOfDejaVuSans) {
    // Debian keeps DejaVu in its own sub-folder, which the list names itself.
    const std::vector<std::string> folders = ListFontDirectories();
    EXPECT_TRUE(std::any_of(folders.begin(), folders.end(), [](const std::string& folder) {
        return folder.find("/fonts/truetype/dejavu") != std::string::npos;
    }));
}

TEST(FontconfigTest, ListsAgainAfterShutdown) {
    // Later calls must load the configuration again by themselves; no call here starts it up.
    ShutdownGraphics();
    EXPECT_TRUE(Lists(FontNameEnumerator::System().ListFullNames(), "DejaVu Sans"));
}

TEST(FontconfigTest, SystemFontIsAnInstalledSansFace) {
    SystemFont font;
    ASSERT_TRUE(SystemFont::Query(font));
    EXPECT_FALSE(font.family.empty());
    EXPECT_GT(font.points, 0.0f);
    // Only the italic bit is checked, since the weight and the family depend on the desktop's
    // settings.
    EXPECT_EQ(font.style & SystemFont::kItalic, 0);
}

} // namespace
} // namespace Platform
