// Message boxes on GTK: a GtkMessageDialog modal to the given parent, with
// the buttons and icon of the style word, run in a loop of the one main
// context so the program's windows keep painting. Owned by the application
// shell (or a test); user-interface thread, after GtkRuntime::Start.
#pragma once

#include "Platform/MessageBoxes.h"

namespace Platform {

class GtkMessageBoxes : public MessageBoxes {
public:
    int32_t Show(void* parent, const std::string& text, const std::string& caption, uint32_t style) override;

    // Tests: the box while Show runs (a GtkWidget*), else null.
    static void* GetOpenBoxForTests();
};

} // namespace Platform
