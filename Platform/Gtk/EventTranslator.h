// Turns the GTK glue's input records into the host window's messages, the
// way a Windows window would have received them: buttons with double clicks,
// wheel notches, keys with virtual keys, side bits and repeats, characters as
// UTF-16 units with the control characters Windows makes. Keeps what the
// translation needs: buttons down, modifier sides and keys held, wheel
// remainders, the last press and the window's size and position. One per
// host window, owned by it; user-interface thread only. Needs no display.
#pragma once

#include "Platform/Gtk/HostMessage.h"
#include "Platform/Gtk/InputRecord.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Platform {

class EventTranslator {
public:
    // GTK's double-click settings (gtk-double-click-time, -distance).
    struct Settings {
        uint32_t doubleClickTimeMs = 400;
        int32_t doubleClickDistance = 5;
    };

    EventTranslator() = default;
    explicit EventTranslator(const Settings& settings) : m_settings(settings) {}

    // Appends the messages record makes (none, one or several) to out.
    void Translate(const InputRecord& record, std::vector<HostMessage>& out);

    // Buttons down: 1 left, 2 middle, 4 right.
    uint32_t GetPressedButtons() const { return m_buttons; }
    // What is left of the wheel after the whole notches went out, in 1/120
    // of a notch, Windows' signs (up and right positive).
    int32_t GetWheelRemainder(bool horizontal) const { return horizontal ? m_wheelX : m_wheelY; }

private:
    struct Modifiers {
        uint32_t key = 0; // the full word of key messages
        bool shift = false;
        bool control = false;
        bool alt = false;
        bool command = false;
    };

    void TranslateButtonPress(const InputRecord& record, std::vector<HostMessage>& out);
    void TranslateScroll(const InputRecord& record, std::vector<HostMessage>& out);
    void TranslateKey(const InputRecord& record, std::vector<HostMessage>& out);
    void TranslateText(const InputRecord& record, std::vector<HostMessage>& out);
    void TranslateConfigure(const InputRecord& record, std::vector<HostMessage>& out);
    // Updates the tracked sides for a key event and builds the modifier word.
    Modifiers KeyModifiers(const InputRecord& record, uint32_t ownSide);
    static void AppendCharacter(uint32_t codePoint, uint32_t modifiers, std::vector<HostMessage>& out);

    Settings m_settings;
    uint32_t m_buttons = 0;
    int32_t m_wheelX = 0;
    int32_t m_wheelY = 0;
    uint32_t m_sides = 0;                    // HostModifiers side bits of the modifier keys held
    std::unordered_set<uint32_t> m_keysDown; // hardware codes
    // The last single press, the first half of a possible double click.
    bool m_hasLastPress = false;
    uint32_t m_lastPressButton = 0;
    uint32_t m_lastPressTime = 0;
    double m_lastPressX = 0;
    double m_lastPressY = 0;
    // The window as last configured.
    bool m_configured = false;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_sizeType = HostMessage::kSizeRestored;
};

} // namespace Platform
