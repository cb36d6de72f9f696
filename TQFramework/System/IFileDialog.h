// What the program-file manager needs of a file dialog once the user has
// confirmed it: the folder of the chosen file. The file dialog of the user
// interface services implements it; tests fake it. User-interface thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class IFileDialog {
public:
    virtual ~IFileDialog() = default;

    // The folder of the file last chosen, without a trailing separator.
    virtual WString GetFolder() const = 0;
};

} // namespace TQ
