// A temporary folder for one settings test, with XDG_CONFIG_HOME,
// XDG_DATA_HOME and HOME pointed into it for the test's length.
#pragma once

#include "testing/TempFolder.h"

namespace SettingsTest {

class TempFolder : public TQ::Testing::TempFolder {
public:
    TempFolder() : TQ::Testing::TempFolder("tq-settings")
    {
        m_environment.Set("XDG_CONFIG_HOME", Path() + "/config");
        m_environment.Set("XDG_DATA_HOME", Path() + "/data");
        m_environment.Set("HOME", Path() + "/home");
    }
    std::vector<std::string> Names() const { return TQ::Testing::FolderEntries(Path()); }

private:
    TQ::Testing::ScopedEnvironment m_environment;
};

using TQ::Testing::ReadText;
using TQ::Testing::WriteText;

} // namespace SettingsTest
