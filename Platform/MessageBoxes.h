// The system's message box: a text, a caption, the buttons and icon of a
// style word (low nibble: 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; icon
// 0x10 error, 0x20 question, 0x30 warning, 0x40 information) and the button
// chosen (1 OK, 2 Cancel, 6 Yes, 7 No). The GTK back end serves the program;
// tests use a scripted fake. User-interface thread; returns when answered.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

class MessageBoxes {
public:
    static constexpr uint32_t kButtonsMask = 0xF;
    static constexpr uint32_t kOk = 0;
    static constexpr uint32_t kOkCancel = 1;
    static constexpr uint32_t kYesNoCancel = 3;
    static constexpr uint32_t kYesNo = 4;
    static constexpr uint32_t kIconMask = 0xF0;
    static constexpr uint32_t kIconError = 0x10;
    static constexpr uint32_t kIconQuestion = 0x20;
    static constexpr uint32_t kIconWarning = 0x30;
    static constexpr uint32_t kIconInformation = 0x40;
    static constexpr int32_t kAnswerOk = 1;
    static constexpr int32_t kAnswerCancel = 2;
    static constexpr int32_t kAnswerYes = 6;
    static constexpr int32_t kAnswerNo = 7;

    virtual ~MessageBoxes() = default;

    // Shows the box, modal to parent (a native window, or null); the answer,
    // or 0 when the box could not be shown.
    virtual int32_t Show(void* parent, const std::string& text, const std::string& caption,
                         uint32_t style) = 0;
};

} // namespace Platform
