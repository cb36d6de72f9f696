/*
 * Builds small JSON skin descriptors and runs a control tree made from them against a fake
 * application, clock and window host. The descriptor text goes through ReadDescriptorText into the
 * control factory, Open makes one named control the window's root, and FindControlByPath walks
 * down from there. Simulated input first updates the fake host and the list of held keys, then
 * enters through the root window's own handlers, so code that queries that state during an event
 * sees it agree with the event. LoadDescriptor has to come before Open, and painting and pixel
 * reads need the Cairo surface.
 */
#include "testing/ui/ControlHarness.h"

#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Graphics/RectList.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace TQTest {

namespace {

// Root-window mouse actions, as the host window numbers them.
constexpr int32_t kHarnessPress = 0;
constexpr int32_t kHarnessRelease = 1;
constexpr int32_t kHarnessDoubleClick = 2;

// The modifier bits of an event and the virtual keys that are down with them.
struct HarnessModifierKey {
    uint32_t modifier;
    int32_t virtualKey;
};
constexpr HarnessModifierKey kHarnessModifierKeys[] = {
    {TQ::KeyCode::kModShift, 0x10},
    {TQ::KeyCode::kModControl, 0x11},
    {TQ::KeyCode::kModAlt, 0x12},
};

// The modifier word of a key code's modifier bits.
uint32_t ModifiersOfKey(const TQ::KeyCode& key) {
    // A key code carries its modifiers as bits of its own code, while HeldModifiers tests the kMod
    // bits, so each bit is translated separately. Control and Shift together give kModControl |
    // kModShift.
    uint32_t modifiers = 0;
    if (key.code & TQ::KeyCode::kControl)
        modifiers |= TQ::KeyCode::kModControl;
    if (key.code & TQ::KeyCode::kShift)
        modifiers |= TQ::KeyCode::kModShift;
    if (key.code & TQ::KeyCode::kAlt)
        modifiers |= TQ::KeyCode::kModAlt;
    return modifiers;
}

// Reference names go into the text verbatim, so they must already be valid inside a JSON string.
// The closing "}}" ends both maxSize and the axis object.
std::string AxisJson(const LayoutAxisJson& axis) {
    std::ostringstream text;
    text << R"({"position": {"anchor": )" << axis.anchor << R"(, "docked": )"
         << (axis.docked ? "true" : "false") << R"(, "reference": ")" << axis.reference
         << R"(", "relOffset": )" << axis.relOffset << R"(, "absOffset": )" << axis.offset
         << R"(}, "size": {"reference": ")" << axis.sizeReference << R"(", "relOffset": )"
         << axis.sizeRelOffset << R"(, "absOffset": )" << axis.size << R"(}, "minSize": {"reference": ")"
         << axis.minReference << R"(", "relOffset": )" << axis.minRelOffset << R"(, "absOffset": )"
         << axis.minSize << R"(}, "maxSize": {"reference": ")" << axis.maxReference << R"(", "relOffset": )"
         << axis.maxRelOffset << R"(, "absOffset": )" << axis.maxSize << "}}";
    return text.str();
}

} // namespace

std::string LayoutJson(double x, double y, double width, double height) {
    // Only offsets and sizes are set; the record's defaults supply the rest: anchor 0, position
    // relative to the parent, size relative to the control itself and no limits.
    LayoutRecordJson layout;
    layout.x.offset = x;
    layout.x.size = width;
    layout.y.offset = y;
    layout.y.size = height;
    return LayoutJson(layout);
}

std::string LayoutJson(const LayoutRecordJson& layout) {
    std::ostringstream text;
    text << R"({"clip": )" << (layout.clip ? "true" : "false") << R"(, "zOrder": )" << layout.zOrder
         << R"(, "lOrder": )" << layout.lOrder << R"(, "tabStop": )" << layout.tabStop << R"(, "visible": )"
         << (layout.visible ? "true" : "false") << R"(, "xPlacement": )" << AxisJson(layout.x)
         << R"(, "yPlacement": )" << AxisJson(layout.y) << "}";
    return text.str();
}

std::string StringTable(const std::vector<StringEntry>& entries) {
    // The leading comma lets the result follow another member directly, so it cannot be the first
    // member of a record. No entries still gives a valid member with an empty array.
    std::string list = R"(, "stringTable": [)";
    for (size_t i = 0; i < entries.size(); ++i)
        list += (i == 0 ? "" : ", ") + std::string(R"({"id": ")") + entries[i].id +
                R"(", "strings": [{"lcid": 9, "text": ")" + entries[i].text + R"("}]})";
    return list + "]";
}

std::string PlainLookJson() {
    // The names chain the three lists together: the look draws part "Grey", which is coloured by
    // colorizer "Grey". The 1 x 1 part is stretched, and zero offsets on each side make it cover
    // the control.
    return R"("colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Grey", "width": 1, "height": 1, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Plain", "clientPart": {"name": "Grey", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0}}])";
}

// The three lists are written side by side in one pass and joined at the end. Colorizers and parts
// open with the shared "SolidText" entry, so each later entry can start with a comma; the looks
// list has no such first entry and tests i instead.
std::string SolidLooksJson(const std::vector<SolidLookSpec>& looks) {
    std::ostringstream colorizers;
    std::ostringstream parts;
    std::ostringstream lookList;
    colorizers << R"("colorizers": [{"name": "SolidText", "type": "solid", "color": "#000000FF"})";
    parts << R"("parts": [{"name": "SolidText", "width": 1, "height": 1, "resize": "stretch", )"
          << R"("colorizer": "SolidText"})";
    lookList << R"("looks": [)";
    // Bits above the low 24 are masked off, and zero padding keeps six digits: 0x0000FF becomes
    // "0000FF".
    const auto hex = [](uint32_t rgb) {
        char color[16];
        std::snprintf(color, sizeof color, "%06X", rgb & 0xFFFFFFu);
        return std::string(color);
    };
    std::vector<uint32_t> textColors;
    for (size_t i = 0; i < looks.size(); ++i) {
        const SolidLookSpec& look = looks[i];
        const std::string fill = "Solid" + look.name;
        char alpha[8];
        // Opacity follows the colour as two more digits, so rgb 0x808080 with alpha 0x80 is
        // written "#80808080", and with the default alpha "#808080FF".
        std::snprintf(alpha, sizeof alpha, "%02X", static_cast<unsigned>(look.alpha));
        colorizers << R"(, {"name": ")" << fill << R"(", "type": "solid", "color": "#)" << hex(look.rgb)
                   << alpha << R"("})";
        parts << R"(, {"name": ")" << fill
              << R"(", "width": 1, "height": 1, "resize": "stretch", "colorizer": ")" << fill << R"("})";
        // Black text has the first part; each other colour one of its own.
        std::string textPart = "SolidText";
        if (look.showsText && (look.textRgb & 0xFFFFFFu) != 0) {
            textPart = "SolidText" + hex(look.textRgb);
            // Looks with the same text colour share one part: two looks with textRgb 0xFF0000 both
            // name "SolidTextFF0000", which is defined once, when the first of them is met.
            if (std::find(textColors.begin(), textColors.end(), look.textRgb) == textColors.end()) {
                textColors.push_back(look.textRgb);
                colorizers << R"(, {"name": ")" << textPart << R"(", "type": "solid", "color": "#)"
                           << hex(look.textRgb) << R"(FF"})";
                parts << R"(, {"name": ")" << textPart
                      << R"(", "width": 1, "height": 1, "resize": "stretch", "colorizer": ")" << textPart
                      << R"("})";
            }
        }
        lookList << (i == 0 ? "" : ", ") << R"({"name": ")" << look.name << R"(", "clientPart": {"name": ")"
                 << fill << R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0})";
        // The relative offsets [0, 1] span the whole look, and the insets move both edges inwards,
        // hence the negated second value. With textInsetX 4 the text runs from 4 to the width less
        // 4. A look without showsText gets no "text" member.
        if (look.showsText)
            lookList << R"(, "text": {"xAlignment": 0, "yAlignment": 0, "xRelOffset": [0, 1], )"
                     << R"("yRelOffset": [0, 1], "xAbsOffset": [)" << look.textInsetX << ", "
                     << -look.textInsetX << R"(], "yAbsOffset": [)" << look.textInsetY << ", "
                     << -look.textInsetY << R"(], "part": ")" << textPart << R"("})";
        lookList << "}";
    }
    return colorizers.str() + "],\n" + parts.str() + "],\n" + lookList.str() + "]";
}

// Scope guard for one event: the constructor puts the keys down and the destructor lifts them,
// also when the delivery throws. It keeps a reference to the application, which must outlive it.
class ControlHarness::HeldModifiers {
public:
    HeldModifiers(FakeFrameworkApp& app, uint32_t modifiers) : m_app(app) {
        for (const HarnessModifierKey& row : kHarnessModifierKeys)
            if ((modifiers & row.modifier) != 0) {
                m_app.keysDown.push_back(row.virtualKey);
                // Remembers just what this guard added, so that keys the test itself holds down
                // are left alone at the end.
                m_added.push_back(row.virtualKey);
            }
    }
    ~HeldModifiers() {
        for (const int32_t key : m_added) {
            // Takes out one entry for each one added. If a test already holds Shift, the list has
            // 0x10 twice during the event and once afterwards. The end check covers a list that
            // was changed while the event was handled.
            const auto found = std::find(m_app.keysDown.begin(), m_app.keysDown.end(), key);
            if (found != m_app.keysDown.end())
                m_app.keysDown.erase(found);
        }
    }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    FakeFrameworkApp& m_app;
    std::vector<int32_t> m_added;
};

// m_options and m_clock are declared before m_app, so both are ready when makeApp runs, and the
// clock outlives the application built over it. The workspace likewise reads its root from
// m_options, so the declaration order of these members matters.
ControlHarness::ControlHarness(const Options& options)
    : m_options(options), m_clock(options.startMs),
      m_app(options.makeApp ? options.makeApp(m_clock) : std::make_unique<FakeFrameworkApp>(m_clock)) {
    m_host.client = TQ::RectT<int32_t>(100, 50, options.width, options.height);
    m_host.active = true;
    m_host.focused = true;
    // The recording renderer is the default; the Cairo option replaces it before the window is
    // created, since the window receives its renderer in its constructor.
    TQ::RCPtr<TQ::LRenderer> renderer = m_app->GetRecordingRenderer();
    if (options.cairo) {
        m_surface = std::make_unique<OffscreenCairoSurface>(options.width, options.height);
        renderer = m_surface->renderer;
    }
    m_factory = TQ::LControlFactory::Create(L"Control harness", m_workspace);
    m_app->SetControlFactory(m_factory);
    // The window is given the address of m_host, a member declared earlier and therefore destroyed
    // after m_window.
    m_window = TQ::RCPtr<TQ::LRootWindow>(new TQ::LRootWindow(renderer, &m_host));
    m_app->AddRootWindow(m_window);
    m_window->FitToOSWindow();
}

ControlHarness::~ControlHarness() {
    // Teardown runs against the order of construction: the window leaves the application and drops
    // its references while the factory is still installed, and only then is the factory taken
    // away.
    m_app->RemoveRootWindow(m_window.Get());
    m_window->ReleaseReferences();
    m_window = nullptr;
    m_app->SetControlFactory(nullptr);
    m_factory = nullptr;
    m_app->SetStringTable(nullptr);
}

void ControlHarness::Register(const wchar_t* typeName, TQ::ControlCreateFunction create) {
    m_factory->RegisterControlCreateFunction(typeName, create);
}

TQ::RCPtr<TQ::LApplicationDescriptor> ReadDescriptorText(std::string_view json, MemorySkinLoader& loader,
                                                         std::string* error) {
    // Malformed JSON and a descriptor the reader rejects by throwing both end in the same handler.
    // On success *error is left untouched, so a caller should test the returned pointer, not the
    // string.
    try {
        const TQ::JsonSkinReader::Json document = TQ::JsonSkinReader::Json::parse(json.begin(), json.end());
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        return reader.ReadApplication(document);
    } catch (const std::exception& failure) {
        if (error)
            *error = failure.what();
        return nullptr;
    }
}

HRESULT ControlHarness::LoadDescriptor(std::string_view json, std::string* error) {
    const TQ::RCPtr<TQ::LApplicationDescriptor> descriptor = ReadDescriptorText(json, m_loader, error);
    // A failed read returns before the factory is touched, so a descriptor loaded earlier stays in
    // place.
    if (!descriptor)
        return E_FAIL;
    m_factory->SetApplicationDescriptor(descriptor);
    // Read as the program reads its skin files: nothing of it is unsaved.
    TQ::SkinModelRevision::MarkSaved();
    // The skin must be current before its string table is asked for below.
    m_factory->SetCurrentSkinIndex(0);
    // The first table wins: a second LoadDescriptor changes the skin but keeps the table the
    // application already has.
    if (!m_app->GetStringTable())
        m_app->SetStringTable(m_factory->GetCurrentSkinStringTable());
    return S_OK;
}

TQ::RCPtr<TQ::LControl> ControlHarness::Open(const wchar_t* name) {
    if (FAILED(m_window->CreateRootControl(name)))
        return nullptr;
    return m_window->GetRootControl();
}

TQ::RCPtr<TQ::LControl> ControlHarness::Find(std::wstring_view path) const {
    return FindControlByPath(Root(), path);
}

uint32_t CountControls(const TQ::LControl& control) {
    // Counts the control itself, then each subtree: a panel with two childless buttons gives 3. A
    // lookup by path may create a waiting child, so a count taken after Find can be higher than
    // one taken before.
    uint32_t count = 1;
    const auto& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        count += CountControls(*children.GetAt(i));
    return count;
}

uint32_t CountRegistrations(const TQ::LControl& control) {
    // The qualified name selects the notification client's version of the call and bypasses
    // virtual dispatch.
    auto count = static_cast<uint32_t>(control.TQ::LNotificationClient::GetRegistrationCount());
    const auto& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        count += CountRegistrations(*children.GetAt(i));
    return count;
}

TQ::RCPtr<TQ::LControl> FindControlByPath(const TQ::RCPtr<TQ::LControl>& root, std::wstring_view path) {
    TQ::RCPtr<TQ::LControl> control = root;
    size_t start = 0;
    while (control && start < path.size()) {
        // Without a further '/', find returns npos, the largest size_t, and min turns it into the
        // path's end. For "panel/ok" the steps take 0 to 5, then 6 to 8; start becomes 9 and the
        // loop ends. A trailing '/' adds no step, while a doubled one asks for a child with an
        // empty name.
        const size_t end = std::min(path.find(L'/', start), path.size());
        // A drop-down still to be made is made when a test asks for it.
        control = control->GetOrCreateChild(TQ::WString(path.substr(start, end - start)));
        start = end + 1;
    }
    return control;
}

HRESULT ControlHarness::Button(int32_t action, const TQ::PointT<int32_t>& at, int32_t button,
                               uint32_t modifiers) {
    // Must stay a named local: it keeps the modifier keys down until the window's handler has
    // returned.
    const HeldModifiers held(*m_app, modifiers);
    m_host.cursorPos = at;
    const auto bit = static_cast<uint32_t>(button);
    // Buttons are bits, so left and right held together are 5, and releasing left leaves 4. A
    // double-click action takes the other branch and counts as a press. The host is updated before
    // delivery, so handlers see the state after the change.
    if (action == kHarnessRelease)
        m_host.buttons &= ~bit;
    else
        m_host.buttons |= bit;
    return m_window->OnMouseButton(action, button, modifiers, at, 0);
}

HRESULT ControlHarness::Press(const TQ::PointT<int32_t>& at, int32_t button, uint32_t modifiers) {
    return Button(kHarnessPress, at, button, modifiers);
}

HRESULT ControlHarness::Release(const TQ::PointT<int32_t>& at, int32_t button, uint32_t modifiers) {
    return Button(kHarnessRelease, at, button, modifiers);
}

HRESULT ControlHarness::Move(const TQ::PointT<int32_t>& at, uint32_t modifiers) {
    // The held buttons are not touched, so moves between Press and Release are seen as a drag with
    // the button down.
    const HeldModifiers held(*m_app, modifiers);
    m_host.cursorPos = at;
    return m_window->OnMouseMove(at, modifiers, 0);
}

HRESULT ControlHarness::Click(const TQ::PointT<int32_t>& at, int32_t button, uint32_t modifiers) {
    const HRESULT pressed = Press(at, button, modifiers);
    // Sent even when the press failed, so the host is not left with a button held. Its result is
    // dropped in favour of the press's.
    Release(at, button, modifiers);
    return pressed;
}

HRESULT ControlHarness::DoubleClick(const TQ::PointT<int32_t>& at, int32_t button, uint32_t modifiers) {
    Click(at, button, modifiers);
    // The result comes from this second press; that of the preceding click is ignored. The clock
    // does not move between the four events.
    const HRESULT pressed = Button(kHarnessDoubleClick, at, button, modifiers);
    Release(at, button, modifiers);
    return pressed;
}

HRESULT ControlHarness::Wheel(const TQ::PointT<int32_t>& at, int32_t direction, uint32_t modifiers) {
    const HeldModifiers held(*m_app, modifiers);
    m_host.cursorPos = at;
    return m_window->OnMouseWheel(at, modifiers, direction);
}

HRESULT ControlHarness::DeliverKey(const TQ::KeyCode& key) {
    // The modifiers come from the key code itself, so the key-state list and the delivered key
    // agree for presses, releases and typed characters alike.
    const HeldModifiers held(*m_app, ModifiersOfKey(key));
    TQ::RCPtr<TQ::LKeyParam> param;
    TQ::LKeyParam::Create(param, key, 1);
    return m_window->DispatchKey(param);
}

HRESULT ControlHarness::KeyDown(std::wstring_view shortcut, uint8_t repeat) {
    TQ::KeyCode key = TQ::KeyCode::FromString(TQ::WString(shortcut));
    key.repeat = repeat;
    return DeliverKey(key);
}

HRESULT ControlHarness::KeyUp(std::wstring_view shortcut) {
    TQ::KeyCode key = TQ::KeyCode::FromString(TQ::WString(shortcut));
    // A release as the host sends it: not pressed, counted as a repeat.
    key.code &= ~TQ::KeyCode::kPressed;
    key.repeat = 1;
    return DeliverKey(key);
}

HRESULT ControlHarness::Key(std::wstring_view shortcut) {
    // For "Ctrl+VKEY_A" just the A key goes down and up, with Control held during each delivery;
    // Control gets no key event of its own.
    const HRESULT pressed = KeyDown(shortcut);
    KeyUp(shortcut);
    return pressed;
}

HRESULT ControlHarness::Type(std::wstring_view text, uint32_t modifiers) {
    HRESULT result = S_OK;
    // Alt is masked out here, so it reaches neither the character nor the held keys.
    const uint32_t typed = modifiers & (TQ::KeyCode::kModControl | TQ::KeyCode::kModShift);
    for (const wchar_t unit : text) {
        const HRESULT delivered = DeliverKey(TQ::KeyCode::FromCharacter(static_cast<uint32_t>(unit), typed));
        // A failure does not stop the typing: the remaining units are still delivered, and the
        // last failure is returned. Empty text gives S_OK.
        if (FAILED(delivered))
            result = delivered;
    }
    return result;
}

int32_t ControlHarness::Advance(uint64_t ms, int32_t idlePeriods) {
    // The whole step is taken at once, before any idle period. Advance(100, 3) runs three periods
    // that all start from the later time; to see intermediate times, call it repeatedly with
    // smaller steps.
    m_clock.Advance(ms);
    return RunIdle(idlePeriods);
}

int32_t ControlHarness::RunIdle(int32_t periods) {
    // Sums what the periods report; a count of zero or less runs nothing and returns 0.
    int32_t passes = 0;
    for (int32_t i = 0; i < periods; ++i)
        passes += m_app->RunIdlePeriod();
    return passes;
}

HRESULT ControlHarness::Paint() {
    if (!m_surface)
        return E_FAIL;
    // The region is the full size given in the options, the same size the surface was made with,
    // so the paint does not depend on which parts were marked for redrawing.
    TQ::RectListT<long> whole;
    whole.AddRect(0, 0, m_options.width, m_options.height);
    const TQ::RCPtr<TQ::LRenderContextInfo> context(m_surface->context);
    // As the window's own paint: the steps before the paint run before its frame.
    m_window->RunPaintPreparations();
    m_surface->renderer->RenderStart(context);
    // The result is kept until after RenderFinish, so a frame that was started is also finished
    // when painting returns a failure.
    const HRESULT result = m_window->PaintRegion(whole);
    m_surface->renderer->RenderFinish(context);
    return result;
}

uint32_t ControlHarness::Pixel(int32_t x, int32_t y) const {
    // Without the Cairo option this is 0, which cannot be told from a fully transparent pixel;
    // Paint's E_FAIL is what shows the difference.
    return m_surface ? m_surface->Pixel(x, y) : 0;
}

} // namespace TQTest
