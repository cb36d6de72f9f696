// The message box's style word read as buttons, default button, dismiss
// answer and message type, row by row, without a display.
#include "Platform/Gtk/GtkMessageBoxes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Platform {
namespace {

struct ExpectedButton {
    std::string label;
    int32_t answer;
    friend bool operator==(const ExpectedButton&, const ExpectedButton&) = default;
};

std::vector<ExpectedButton> ButtonListOfStyle(uint32_t style) {
    const GtkMessageBoxes::Buttons& row = GtkMessageBoxes::ButtonsOf(style);
    std::vector<ExpectedButton> list;
    for (int32_t i = 0; i < row.count; ++i)
        list.push_back({row.buttons[i].label, row.buttons[i].answer});
    return list;
}

TEST(GtkMessageBoxButtons, EachStyleShowsItsButtonsDefaultFirst) {
    const struct {
        uint32_t style;
        std::vector<ExpectedButton> buttons;
        int32_t dismissAnswer;
    } cases[] = {
        {MessageBoxes::kOk, {{"_OK", 1}}, 1},
        {MessageBoxes::kOkCancel, {{"_OK", 1}, {"_Cancel", 2}}, 2},
        {MessageBoxes::kYesNoCancel, {{"_Yes", 6}, {"_No", 7}, {"_Cancel", 2}}, 2},
        {MessageBoxes::kYesNo, {{"_Yes", 6}, {"_No", 7}}, 7},
        // The icon bits choose no buttons.
        {MessageBoxes::kYesNo | MessageBoxes::kIconQuestion, {{"_Yes", 6}, {"_No", 7}}, 7},
        {MessageBoxes::kIconError, {{"_OK", 1}}, 1},
        // Styles without a row of their own (Abort/Retry/Ignore, Retry/Cancel
        // elsewhere) fall back to OK rather than showing no way out.
        {2, {{"_OK", 1}}, 1},
        {5, {{"_OK", 1}}, 1},
        {0xF, {{"_OK", 1}}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonListOfStyle(c.style), c.buttons) << "style 0x" << std::hex << c.style;
        EXPECT_EQ(GtkMessageBoxes::ButtonsOf(c.style).dismissAnswer, c.dismissAnswer)
            << "style 0x" << std::hex << c.style;
    }
}

TEST(GtkMessageBoxButtons, TheIconBitsChooseTheMessageType) {
    const struct {
        uint32_t style;
        GtkMessageType type;
    } cases[] = {
        {0x00, GTK_MESSAGE_OTHER},   {0x10, GTK_MESSAGE_ERROR},    {0x20, GTK_MESSAGE_QUESTION},
        {0x30, GTK_MESSAGE_WARNING}, {0x40, GTK_MESSAGE_INFO},     {0x50, GTK_MESSAGE_OTHER},
        {0x14, GTK_MESSAGE_ERROR},   {0x23, GTK_MESSAGE_QUESTION}, {0x134, GTK_MESSAGE_WARNING},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GtkMessageBoxes::MessageTypeOf(c.style), c.type) << "style 0x" << std::hex << c.style;
}

TEST(GtkMessageBoxButtons, WithoutTheToolkitStartedThereIsNoBoxAndNoAnswer) {
    GtkMessageBoxes boxes;
    EXPECT_EQ(boxes.Show(nullptr, "text", "caption", MessageBoxes::kYesNo), 0);
}

} // namespace
} // namespace Platform
