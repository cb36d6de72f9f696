#include "Platform/FileSystem.h"
#include "Platform/Folders.h"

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
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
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
    env.Set("HOME", "/home/tester");
    for (const Row& row : rows) {
        env.Set("XDG_CONFIG_HOME", row.config);
        env.Set("XDG_DATA_HOME", row.data);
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
    EXPECT_EQ(Folders::MachineAppDataFolder("a/b", ".."), "/c/a_b/_");
    EXPECT_EQ(Folders::UserAppDataFolder("", "."), "/d/_/_");
}

TEST(FoldersTests, HomeFolderFallsBackToThePasswordDatabase) {
    ScopedEnv env;
    env.Set("HOME", nullptr);
    std::string home = Folders::HomeFolder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home[0], '/');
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
