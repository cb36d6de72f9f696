/*
 * Checks the folder paths that Folders derives from environment variables, a user-dirs file and
 * the running program. Tests that depend on the environment hold a ScopedEnv, set the variables
 * and then call Folders, so a call must read the environment afresh rather than keep an earlier
 * answer. The environment belongs to the whole process, which is why ScopedEnv puts back what it
 * changed when the test ends.
 */
#include "Platform/FileSystem.h"
#include "Platform/Folders.h"
#include "Platform/tests/PlatformTestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

using Platform::Folders;

namespace {

// Sets or clears environment variables for one test and restores them after.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name saves its value. The XDG test sets XDG_CONFIG_HOME four
        // times, and saving again would record a test value as the one to restore.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // nullopt records a variable that was not set, which differs from one set to an empty
            // string.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace

TEST(FoldersTests, XdgVariablesChooseTheBaseFolders) {
    struct Row {
        const char* what;
        const char* config;
        const char* data;
        std::string expectConfig; // "~" stands for the home folder
        std::string expectData;
    };
    const Row rows[] = {
        {"absolute values are used", "/xdg/config", "/xdg/data", "/xdg/config", "/xdg/data"},
        {"unset variables fall back to home", nullptr, nullptr, "~/.config", "~/.local/share"},
        {"relative values are ignored", "rel/config", "rel/data", "~/.config", "~/.local/share"},
        {"empty values are ignored", "", "", "~/.config", "~/.local/share"},
    };
    ScopedEnv env;
    // HOME is fixed once for all rows, while both XDG variables are set anew in each, so no row
    // inherits a value from the one before.
    env.Set("HOME", "/home/tester");
    for (const Row& row : rows) {
        env.Set("XDG_CONFIG_HOME", row.config);
        env.Set("XDG_DATA_HOME", row.data);
        // "~/.config" becomes "/home/tester/.config"; an absolute path passes through unchanged.
        auto expand = [](std::string text) {
            return text[0] == '~' ? "/home/tester" + text.substr(1) : text;
        };
        EXPECT_EQ(Folders::ConfigHome(), expand(row.expectConfig)) << row.what;
        EXPECT_EQ(Folders::DataHome(), expand(row.expectData)) << row.what;
    }
}

TEST(FoldersTests, AppFoldersAddCompanyAndProductAsOneLevelEach) {
    ScopedEnv env;
    env.Set("XDG_CONFIG_HOME", "/c");
    env.Set("XDG_DATA_HOME", "/d");
    EXPECT_EQ(Folders::MachineAppDataFolder("Kestro Vuvazorezezo", "Corda One Program Editor"),
              "/c/Kestro Vuvazorezezo/Corda One Program Editor");
    EXPECT_EQ(Folders::UserAppDataFolder("Kestro Vuvazorezezo", "Corda One Program Editor"),
              "/d/Kestro Vuvazorezezo/Corda One Program Editor");
    // A slash inside a name would add a folder level and ".." would climb out of the base, so
    // "a/b" must become "a_b" and ".." must become "_".
    EXPECT_EQ(Folders::MachineAppDataFolder("a/b", ".."), "/c/a_b/_");
    EXPECT_EQ(Folders::UserAppDataFolder("", "."), "/d/_/_");
}

TEST(FoldersTests, HomeFolderFallsBackToThePasswordDatabase) {
    ScopedEnv env;
    env.Set("HOME", nullptr);
    std::string home = Folders::HomeFolder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home[0], '/');
    // A relative HOME has to be passed over too; used as it stands, it would give 'r' as the first
    // character.
    env.Set("HOME", "relative");
    EXPECT_EQ(Folders::HomeFolder()[0], '/');
}

TEST(FoldersTests, RuntimeFolderComesOnlyFromTheEnvironment) {
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", "/run/user/1234");
    EXPECT_EQ(Folders::RuntimeFolder(), std::optional<std::string>("/run/user/1234"));
    env.Set("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(Folders::RuntimeFolder(), std::nullopt);
}

TEST(FoldersTests, ExecutablePathNamesThisTestProgram) {
    auto path = Folders::ExecutablePath();
    auto folder = Folders::ExecutableFolder();
    ASSERT_TRUE(path && folder);
    EXPECT_TRUE(Platform::FileSystem::FileExists(*path));
    EXPECT_TRUE(Platform::FileSystem::FolderExists(*folder));
    EXPECT_EQ(*path, *folder + "/PlatformTests");
}

TEST(FoldersTests, DocumentsFolderComesFromTheUserDirsFile) {
    struct Row {
        const char* what;
        std::string text;
        std::optional<std::string> expected;
    };
    // In the escaped row the file text has a backslash before the inner quote and before the last
    // backslash, and each pair yields one character. In the absolute row the leading spaces and
    // the missing line end are accepted, and the trailing slash is dropped.
    const Row rows[] = {
        {"below home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         "/home/tester/Dokumente"},
        {"absolute", "  XDG_DOCUMENTS_DIR=\"/data/docs/\"", "/data/docs"},
        {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/tester"},
        {"escaped characters", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\\\"", "/home/tester/My \"Docs\\"},
        {"the last line wins", "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"",
         "/home/tester/b"},
        {"commented out", "# XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", std::nullopt},
        {"relative", "XDG_DOCUMENTS_DIR=\"Docs\"", std::nullopt},
        {"another variable of home", "XDG_DOCUMENTS_DIR=\"$HOMEDIR/Docs\"", std::nullopt},
        {"not quoted", "XDG_DOCUMENTS_DIR=$HOME/Docs", std::nullopt},
        {"not closed", "XDG_DOCUMENTS_DIR=\"$HOME/Docs", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Folders::DocumentsFolderOf(row.text, "/home/tester"), row.expected) << row.what;
}

TEST(FoldersTests, DocumentsFolderFallsBackToDocumentsInHome) {
    // The folder is declared before env, so the variables are restored before the folder goes.
    PlatformTest::TempFolder folder;
    ScopedEnv env;
    env.Set("HOME", folder.Path().c_str());
    env.Set("XDG_CONFIG_HOME", (folder / "config").c_str());
    // The test never creates Documents or Papers, so the expected paths cannot depend on those
    // folders existing.
    EXPECT_EQ(Folders::DocumentsFolder(), folder / "Documents") << "no user-dirs file";
    ASSERT_TRUE(Platform::FileSystem::CreateFolders(folder / "config"));
    PlatformTest::WriteText(folder / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(Folders::DocumentsFolder(), folder / "Papers");
    PlatformTest::WriteText(folder / "config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(Folders::DocumentsFolder(), folder / "Documents") << "the file names no documents folder";
}
