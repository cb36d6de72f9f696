// Opens documents and web addresses with the desktop's opener, "xdg-open",
// found on PATH and started with an argument vector (never a shell; a
// relative path starting with "-" goes as "./..." so it is not read as an
// option), without waiting for it (GLib reaps it). Owned by the application shell (or a
// test); any thread.
#pragma once

#include "Platform/DocumentLauncher.h"

namespace Platform {

class GtkDocumentLauncher : public DocumentLauncher {
public:
    bool Open(const std::string& target) override;
};

} // namespace Platform
