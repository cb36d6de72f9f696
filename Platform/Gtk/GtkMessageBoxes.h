// Message boxes on GTK: a GtkMessageDialog modal to the given parent, with
// the buttons and icon of the style word, run in a loop of the one main
// context so the program's windows keep painting. Owned by the application
// shell (or a test); user-interface thread, after GtkRuntime::Start.
#pragma once

#include "Platform/MessageBoxes.h"

#include <gtk/gtk.h>

namespace Platform {

class GtkMessageBoxes : public MessageBoxes {
public:
    struct Button {
        const char* label;
        int32_t answer;
    };
    // The buttons a style shows, the default (Enter) one first, and what
    // closing the box by its frame or Escape answers.
    struct Buttons {
        uint32_t style;
        Button buttons[3];
        int32_t count;
        int32_t dismissAnswer;
    };

    // The buttons of style's low nibble; OK alone for a style without a row.
    static const Buttons& ButtonsOf(uint32_t style);
    // The message type of style's icon bits; GTK_MESSAGE_OTHER for none.
    static GtkMessageType MessageTypeOf(uint32_t style);

    // parent: a GtkWindow, or null; anything else counts as null.
    int32_t Show(void* parent, const std::string& text, const std::string& caption, uint32_t style) override;

    // Tests: the box while Show runs (a GtkWidget*), else null.
    static void* GetOpenBoxForTests();
};

} // namespace Platform
