// What the program-file manager needs of a file dialog once the user has
// confirmed it: the folder of the chosen file, and where a chosen name to
// save under led when the user agreed to write it. The file dialog of the
// user interface services implements it; tests fake it. User-interface
// thread.
#pragma once

#include "Platform/FileDestination.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <optional>

namespace TQ {

class IFileDialog {
public:
    virtual ~IFileDialog() = default;

    // The folder of the file last chosen, without a trailing separator.
    virtual WString GetFolder() const = 0;
    // After a save dialog: where the chosen name led when the dialog asked
    // whether to replace the file, or when the user chose it where there was
    // no question; nothing when the dialog recorded none.
    virtual std::optional<Platform::FileDestination> GetDestination() const { return std::nullopt; }
};

} // namespace TQ
