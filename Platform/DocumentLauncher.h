// Opens a document or a web address with the program the desktop associates
// with it, without waiting for that program. The GTK back end starts the
// desktop's opener; tests use a fake. User-interface thread.
#pragma once

#include <string>

namespace Platform {

class DocumentLauncher {
public:
    virtual ~DocumentLauncher() = default;

    // True when the opener was started with target (UTF-8) as its one argument.
    virtual bool Open(const std::string& target) = 0;
};

} // namespace Platform
