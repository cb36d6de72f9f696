#include "Platform/Gtk/EventTranslator.h"

#include "Platform/Gtk/KeyValueTable.h"

#include <algorithm>
#include <cmath>
#include <gdk/gdk.h>
#include <limits>

namespace Platform {

namespace {

constexpr int32_t kNotch = 120;
// No real device reports more than a few notches in one event; a larger or
// broken value is cut so a single event cannot flood the window.
constexpr double kMaxNotchesPerEvent = 100;

constexpr uint32_t kAltMask = GDK_MOD1_MASK;
constexpr uint32_t kCommandMask = GDK_SUPER_MASK | GDK_MOD4_MASK;

int32_t ToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::floor(value), lo, hi));
}

uint32_t ButtonBit(uint32_t gdkButton) {
    switch (gdkButton) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

// Control, Shift and Alt as mouse and wheel messages carry them.
uint32_t MouseModifiers(uint32_t state) {
    uint32_t word = 0;
    if (state & GDK_CONTROL_MASK)
        word |= HostModifiers::kControl;
    if (state & GDK_SHIFT_MASK)
        word |= HostModifiers::kShift;
    if (state & kAltMask)
        word |= HostModifiers::kAlt;
    return word;
}

HostMessage Message(HostMessageKind kind, const InputRecord& record) {
    HostMessage message;
    message.kind = kind;
    message.x = ToInt(record.x);
    message.y = ToInt(record.y);
    message.screenX = ToInt(record.rootX);
    message.screenY = ToInt(record.rootY);
    return message;
}

// A modifier key group: its main bit, its two side bits and the GDK state bits
// that say it is held.
struct ModifierGroup {
    uint32_t main;
    uint32_t left;
    uint32_t right;
    uint32_t stateMask;
};

constexpr ModifierGroup kGroups[] = {
    {HostModifiers::kShift, HostModifiers::kLeftShift, HostModifiers::kRightShift, GDK_SHIFT_MASK},
    {HostModifiers::kControl, HostModifiers::kLeftControl, HostModifiers::kRightControl, GDK_CONTROL_MASK},
    {HostModifiers::kAlt, HostModifiers::kLeftAlt, HostModifiers::kRightAlt, kAltMask},
    {HostModifiers::kCommand, HostModifiers::kLeftCommand, HostModifiers::kRightCommand, kCommandMask},
};

// The character Windows makes for a key press that types no text: Backspace,
// Tab, Enter, Escape and the Control letters; 0 for none.
uint32_t ControlCharacter(uint32_t virtualKey, bool control) {
    switch (virtualKey) {
    case KeyValueTable::kBack:
        return control ? 0x7F : 0x08;
    case KeyValueTable::kTab:
        return control ? 0 : 0x09;
    case KeyValueTable::kReturn:
        return control ? 0x0A : 0x0D;
    case KeyValueTable::kEscape:
        return 0x1B;
    default:
        break;
    }
    if (!control)
        return 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 1;
    switch (virtualKey) {
    case KeyValueTable::kOem4:
        return 0x1B;
    case KeyValueTable::kOem5:
        return 0x1C;
    case KeyValueTable::kOem6:
        return 0x1D;
    default:
        return 0;
    }
}

} // namespace

void EventTranslator::Translate(const InputRecord& record, std::vector<HostMessage>& out) {
    switch (record.kind) {
    case InputKind::ButtonPress:
        TranslateButtonPress(record, out);
        break;
    case InputKind::ButtonRelease: {
        const uint32_t bit = ButtonBit(record.button);
        if (bit == 0)
            break;
        m_buttons &= ~bit;
        HostMessage message = Message(HostMessageKind::MouseButton, record);
        message.action = 1;
        message.button = bit;
        message.buttons = m_buttons;
        message.modifiers = MouseModifiers(record.state);
        out.push_back(std::move(message));
        break;
    }
    case InputKind::Motion: {
        HostMessage message = Message(HostMessageKind::MouseMove, record);
        message.buttons = m_buttons;
        message.modifiers = MouseModifiers(record.state);
        out.push_back(std::move(message));
        break;
    }
    case InputKind::Scroll:
        TranslateScroll(record, out);
        break;
    case InputKind::KeyPress:
    case InputKind::KeyRelease:
        TranslateKey(record, out);
        break;
    case InputKind::Text:
        TranslateText(record, out);
        break;
    case InputKind::Configure:
        TranslateConfigure(record, out);
        break;
    case InputKind::WindowState: {
        const int32_t type =
            (record.windowState & InputRecord::kWindowMinimized)   ? HostMessage::kSizeMinimized
            : (record.windowState & InputRecord::kWindowMaximized) ? HostMessage::kSizeMaximized
                                                                   : HostMessage::kSizeRestored;
        if (type == m_sizeType)
            break;
        m_sizeType = type;
        if (!m_configured)
            break;
        HostMessage message;
        message.kind = HostMessageKind::Size;
        message.sizeType = type;
        message.width = m_width;
        message.height = m_height;
        out.push_back(std::move(message));
        break;
    }
    case InputKind::Delete:
        out.push_back(Message(HostMessageKind::Close, record));
        break;
    case InputKind::FocusIn:
        out.push_back(Message(HostMessageKind::FocusIn, record));
        break;
    case InputKind::FocusOut:
        // Keys released while another window has the focus are never seen.
        m_keysDown.clear();
        m_sides = 0;
        out.push_back(Message(HostMessageKind::FocusOut, record));
        break;
    case InputKind::GrabBroken:
        out.push_back(Message(HostMessageKind::CaptureLost, record));
        break;
    case InputKind::DisplayChanged:
        out.push_back(Message(HostMessageKind::DisplayChanged, record));
        break;
    case InputKind::FrameChanged:
        out.push_back(Message(HostMessageKind::FrameChanged, record));
        break;
    case InputKind::Expose: {
        HostMessage message = Message(HostMessageKind::Paint, record);
        message.width = record.width;
        message.height = record.height;
        out.push_back(std::move(message));
        break;
    }
    case InputKind::DragEnter: {
        HostMessage message = Message(HostMessageKind::DragEnter, record);
        for (const std::string& file : record.files)
            if (!file.empty())
                message.files.push_back(file);
        out.push_back(std::move(message));
        break;
    }
    case InputKind::DragMotion:
        out.push_back(Message(HostMessageKind::DragOver, record));
        break;
    case InputKind::DragLeave:
        out.push_back(Message(HostMessageKind::DragLeave, record));
        break;
    case InputKind::Drop:
        out.push_back(Message(HostMessageKind::Drop, record));
        break;
    }
}

// GTK reports a double click as press, release, press, 2BUTTON_PRESS,
// release; Windows as down, up, double click, up. The second press becomes the
// double click when it falls within GTK's double-click time and distance of
// the first, and the 2BUTTON_PRESS (and 3BUTTON_PRESS) after it is dropped. A
// press after a double click starts a new pair, as on Windows.
void EventTranslator::TranslateButtonPress(const InputRecord& record, std::vector<HostMessage>& out) {
    const uint32_t bit = ButtonBit(record.button);
    if (bit == 0 || record.clickCount > 1)
        return;
    const bool doubleClick = m_hasLastPress && m_lastPressButton == record.button &&
                             record.time - m_lastPressTime <= m_settings.doubleClickTimeMs &&
                             std::fabs(record.x - m_lastPressX) <= m_settings.doubleClickDistance &&
                             std::fabs(record.y - m_lastPressY) <= m_settings.doubleClickDistance;
    m_hasLastPress = !doubleClick;
    m_lastPressButton = record.button;
    m_lastPressTime = record.time;
    m_lastPressX = record.x;
    m_lastPressY = record.y;

    m_buttons |= bit;
    HostMessage message = Message(HostMessageKind::MouseButton, record);
    message.action = doubleClick ? 2 : 0;
    message.button = bit;
    message.buttons = m_buttons;
    message.modifiers = MouseModifiers(record.state);
    out.push_back(std::move(message));
}

// The deltas add up per axis in 1/120 of a notch (a smooth delta of 0.25
// notch is 30). Every whole notch the sum reaches sends one wheel message, so
// a fast wheel loses no distance; the rest waits for the next event.
void EventTranslator::TranslateScroll(const InputRecord& record, std::vector<HostMessage>& out) {
    auto units = [](double notches) -> int32_t {
        if (!std::isfinite(notches))
            return 0;
        return static_cast<int32_t>(
            std::lround(std::clamp(notches, -kMaxNotchesPerEvent, kMaxNotchesPerEvent) * kNotch));
    };
    // GDK counts down and right positive, Windows up and right.
    struct Axis {
        int32_t& remainder;
        int32_t delta;
        int32_t negative;
        int32_t positive;
    };
    Axis axes[] = {{m_wheelY, -units(record.scrollDeltaY), 0, 1},
                   {m_wheelX, units(record.scrollDeltaX), 2, 3}};
    for (Axis& axis : axes) {
        if (axis.delta == 0)
            continue;
        axis.remainder += axis.delta;
        while (axis.remainder >= kNotch || axis.remainder <= -kNotch) {
            const bool positive = axis.remainder > 0;
            axis.remainder += positive ? -kNotch : kNotch;
            HostMessage message = Message(HostMessageKind::MouseWheel, record);
            message.direction = positive ? axis.positive : axis.negative;
            message.wheelDelta = positive ? kNotch : -kNotch;
            message.buttons = m_buttons;
            message.modifiers = MouseModifiers(record.state);
            out.push_back(std::move(message));
        }
    }
}

EventTranslator::Modifiers EventTranslator::KeyModifiers(const InputRecord& record, uint32_t ownSide) {
    const bool pressed = record.kind == InputKind::KeyPress;
    Modifiers result;
    for (const ModifierGroup& group : kGroups) {
        const uint32_t sides = group.left | group.right;
        bool held;
        if (ownSide & sides) {
            // The key's own event: GDK's state is from before it.
            if (pressed)
                m_sides |= ownSide;
            else
                m_sides &= ~ownSide;
            held = (m_sides & sides) != 0;
        } else {
            held = (record.state & group.stateMask) != 0;
            if (!held) // released while the window did not see it
                m_sides &= ~sides;
        }
        if (!held)
            continue;
        result.key |= group.main | (m_sides & sides);
        if (group.main == HostModifiers::kShift)
            result.shift = true;
        else if (group.main == HostModifiers::kControl)
            result.control = true;
        else if (group.main == HostModifiers::kAlt)
            result.alt = true;
        else
            result.command = true;
    }
    return result;
}

void EventTranslator::TranslateKey(const InputRecord& record, std::vector<HostMessage>& out) {
    const bool pressed = record.kind == InputKind::KeyPress;
    const VirtualKey key = KeyValueTable::Lookup(record.keyValue, record.hardwareKeyCode);
    const Modifiers modifiers = KeyModifiers(record, key.side);

    uint8_t repeat = 1;
    if (pressed)
        repeat = m_keysDown.insert(record.hardwareKeyCode).second ? 0 : 1;
    else
        m_keysDown.erase(record.hardwareKeyCode);

    if (key.key != 0) {
        HostMessage message = Message(HostMessageKind::Key, record);
        message.virtualKey = key.key;
        message.pressed = pressed;
        message.repeat = repeat;
        message.modifiers = modifiers.key;
        out.push_back(std::move(message));
    }
    // Printable text comes from the input method (Text records); the keys
    // that type a control character come here. Alt makes system keys, which
    // type nothing, and the Windows key types nothing either.
    if (!pressed || modifiers.alt || modifiers.command)
        return;
    if (const uint32_t character = ControlCharacter(key.key, modifiers.control))
        AppendCharacter(character,
                        (modifiers.shift ? HostModifiers::kShift : 0) |
                            (modifiers.control ? HostModifiers::kControl : 0),
                        out);
}

void EventTranslator::TranslateText(const InputRecord& record, std::vector<HostMessage>& out) {
    const bool commandHeld = (m_sides & (HostModifiers::kLeftCommand | HostModifiers::kRightCommand)) != 0 ||
                             (record.state & kCommandMask) != 0;
    if (commandHeld)
        return;
    const uint32_t modifiers = ((record.state & GDK_SHIFT_MASK) ? HostModifiers::kShift : 0) |
                               ((record.state & GDK_CONTROL_MASK) ? HostModifiers::kControl : 0);
    AppendCharacter(record.character, modifiers, out);
}

void EventTranslator::AppendCharacter(uint32_t codePoint, uint32_t modifiers, std::vector<HostMessage>& out) {
    // Not a character: a lone surrogate, or beyond Unicode.
    if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return;
    auto append = [&](uint32_t unit) {
        HostMessage message;
        message.kind = HostMessageKind::Character;
        message.character = unit;
        message.modifiers = modifiers;
        out.push_back(std::move(message));
    };
    if (codePoint < 0x10000) {
        append(codePoint);
        return;
    }
    const uint32_t offset = codePoint - 0x10000;
    append(0xD800 + (offset >> 10));
    append(0xDC00 + (offset & 0x3FF));
}

void EventTranslator::TranslateConfigure(const InputRecord& record, std::vector<HostMessage>& out) {
    const int32_t x = ToInt(record.x);
    const int32_t y = ToInt(record.y);
    const bool first = !m_configured;
    m_configured = true;
    if (first || record.width != m_width || record.height != m_height) {
        m_width = record.width;
        m_height = record.height;
        HostMessage message;
        message.kind = HostMessageKind::Size;
        message.sizeType = m_sizeType;
        message.width = m_width;
        message.height = m_height;
        out.push_back(std::move(message));
    }
    if (first || x != m_x || y != m_y) {
        m_x = x;
        m_y = y;
        HostMessage message;
        message.kind = HostMessageKind::Move;
        message.x = x;
        message.y = y;
        out.push_back(std::move(message));
    }
}

} // namespace Platform
