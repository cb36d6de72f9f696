// Drives control trees without a display, for the tests of the controls: a
// fake application with its clock, a control factory filled from a small
// JSON application descriptor given as text, a root window on a fake host
// (active, with the focus) holding a named tree, input through the root
// window's own entries the way the host window delivers it, and clock steps
// followed by idle periods run as the host's idle source runs them. Notices
// are read with NotificationRecorder; with the Cairo option the tree paints
// through the real renderer into an offscreen surface whose pixels a test
// probes. One harness per test, on the test's thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/MemorySkinLoader.h"
#include "testing/ui/OffscreenCairoSurface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TQTest {

// The "layout" record of a descriptor's sub-control placing it at (x, y)
// with a fixed width x height inside its parent, with no size limits.
std::string LayoutJson(double x, double y, double width, double height);
// One axis of a layout record: the position (anchor, reference "parent",
// "client" or a sibling's name, offsets), the size (reference "self",
// "parent", "client" or a sibling's name, offsets) and the size limits
// (reference "self", "children" or a name, as relative times its extent
// plus absolute; an absolute maximum of 0 is none).
struct LayoutAxisJson {
    double offset = 0.0;
    double size = 0.0;
    float anchor = 0.0f;
    std::string reference = "parent";
    float relOffset = 0.0f;
    std::string sizeReference = "self";
    float sizeRelOffset = 0.0f;
    std::string minReference = "self";
    float minRelOffset = 0.0f;
    double minSize = 0.0;
    std::string maxReference = "self";
    float maxRelOffset = 0.0f;
    double maxSize = 0.0;
    bool docked = false;
};
struct LayoutRecordJson {
    LayoutAxisJson x;
    LayoutAxisJson y;
    bool clip = true;
    int32_t zOrder = 0;
    int32_t lOrder = 0;
    int32_t tabStop = 0;
    bool visible = true;
};
std::string LayoutJson(const LayoutRecordJson& layout);
// A "stringTable" member of a sub-control record (preceded by a comma) of
// (id, English text) rows.
struct StringEntry {
    std::string id;
    std::string text;
};
std::string StringTable(const std::vector<StringEntry>& entries);
// The "colorizers", "parts" and "looks" members of a descriptor (no braces)
// giving one look, "Plain", which fills the control in opaque grey
// (#808080). A control is hit only where a look of it shows, and its
// children only inside its looks' content.
std::string PlainLookJson();
// One look of SolidLooksJson: the control filled with one colour (0xRRGGBB
// of opacity alpha, opaque unless given), with its text when showsText: in
// textRgb, left-aligned over the whole look less textInsetX at the left and
// right and textInsetY at the top and bottom.
struct SolidLookSpec {
    std::string name;
    uint32_t rgb = 0x808080;
    bool showsText = false;
    uint32_t textRgb = 0x000000;
    int32_t textInsetX = 0;
    int32_t textInsetY = 0;
    uint8_t alpha = 0xFF;
};
// The "colorizers", "parts" and "looks" members of a descriptor (no braces)
// giving these looks, for controls whose looks a test tells apart by name or
// by colour.
std::string SolidLooksJson(const std::vector<SolidLookSpec>& looks);

// Reads json, an application descriptor, as the program's skin reader does
// (other documents and images through loader); null, with the reader's error
// in *error when given, when the text does not read.
TQ::RCPtr<TQ::LApplicationDescriptor> ReadDescriptorText(std::string_view json, MemorySkinLoader& loader,
                                                         std::string* error = nullptr);

// The control at path below root: child names joined by '/' ("panel/ok");
// root itself for an empty path; null when a name is missing. A child that
// waits to be made (a closed drop-down's list) is made on the way.
TQ::RCPtr<TQ::LControl> FindControlByPath(const TQ::RCPtr<TQ::LControl>& root, std::wstring_view path);

// How many controls the tree below control holds, control itself included.
uint32_t CountControls(const TQ::LControl& control);
// How many notification registrations the controls of that tree hold as
// clients (wherever they registered).
uint32_t CountRegistrations(const TQ::LControl& control);

class ControlHarness {
public:
    // Mouse buttons as the root window numbers them.
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kMiddle = 2;
    static constexpr int32_t kRight = 4;

    struct Options {
        // The client area of the window (at screen position 100, 50).
        int32_t width = 400;
        int32_t height = 300;
        // Paint through the Cairo renderer into an offscreen surface of the
        // client size; else the window's renderer records (RecordingRenderer).
        bool cairo = false;
        uint64_t startMs = 1000;
        // Makes the harness's application over its clock: a FakeFrameworkApp
        // of the test's own class (one that also hosts the program's engine,
        // say). Empty: a plain FakeFrameworkApp.
        std::function<std::unique_ptr<FakeFrameworkApp>(FakeClock&)> makeApp;
        // The skin workspace root the factory works with (its shared items,
        // images and Application.dsc); empty: none, as in the shipped program.
        std::wstring workspaceRoot;
    };

    ControlHarness() : ControlHarness(Options()) {}
    explicit ControlHarness(const Options& options);
    // The tree is closed and the window, the factory and its descriptor go.
    ~ControlHarness();
    ControlHarness(const ControlHarness&) = delete;
    ControlHarness& operator=(const ControlHarness&) = delete;

    FakeClock& Clock() { return m_clock; }
    FakeFrameworkApp& App() { return *m_app; }
    FakeWindowOSServices& Host() { return m_host; }
    TQ::LRootWindow& Window() { return *m_window; }
    const TQ::RCPtr<TQ::LRootWindow>& WindowPtr() const { return m_window; }
    TQ::LControlFactory& Factory() { return *m_factory; }
    // What the memory loader was asked for while descriptors were read.
    MemorySkinLoader& Loader() { return m_loader; }

    // --- The tree ------------------------------------------------------------------
    // Registers class typeName as made by T (LControl::CreateFromDescriptor).
    template <class T>
    void Register(const wchar_t* typeName) {
        Register(typeName, &TQ::LControl::CreateFromDescriptor<T>);
    }
    void Register(const wchar_t* typeName, TQ::ControlCreateFunction create);
    // Reads json, an application descriptor, into the factory and makes skin
    // 0 current (its string table becomes the application's when it has
    // none); the skin model counts it as saved, as one read from files.
    // S_OK; E_FAIL, with the reader's error in *error when given, when the
    // text does not read.
    HRESULT LoadDescriptor(std::string_view json, std::string* error = nullptr);
    // Makes the current skin's root control named name the window's root
    // control; the control, or null when the skin has none of that name.
    TQ::RCPtr<TQ::LControl> Open(const wchar_t* name);
    const TQ::RCPtr<TQ::LControl>& Root() const { return m_window->GetRootControl(); }
    // The control at path below the root control: child names joined by '/'
    // ("panel/ok"); the root control for an empty path; null when a name is
    // missing.
    TQ::RCPtr<TQ::LControl> Find(std::wstring_view path) const;
    template <class T>
    TQ::RCPtr<T> FindAs(std::wstring_view path) const {
        return TQ::RCPtr<T>(dynamic_cast<T*>(Find(path).Get()));
    }

    // --- Input, window coordinates ---------------------------------------------------
    // Modifiers are KeyCode's (kModControl, kModShift, kModAlt); while an
    // event with them is delivered, their keys are down for the key-state
    // query. The host reports the pointer where the last event put it and the
    // buttons held.
    HRESULT Press(const TQ::PointT<int32_t>& at, int32_t button = kLeft, uint32_t modifiers = 0);
    HRESULT Release(const TQ::PointT<int32_t>& at, int32_t button = kLeft, uint32_t modifiers = 0);
    HRESULT Move(const TQ::PointT<int32_t>& at, uint32_t modifiers = 0);
    // Press and release.
    HRESULT Click(const TQ::PointT<int32_t>& at, int32_t button = kLeft, uint32_t modifiers = 0);
    // As the host sends one: press, release, double-click press, release.
    HRESULT DoubleClick(const TQ::PointT<int32_t>& at, int32_t button = kLeft, uint32_t modifiers = 0);
    // One wheel notch in direction (LMouseWheelParam's kVerticalPositive ...).
    HRESULT Wheel(const TQ::PointT<int32_t>& at, int32_t direction, uint32_t modifiers = 0);
    // A key from its shortcut text ("Ctrl+VKEY_A", "VKEY_TAB"), pressed and
    // then released; KeyDown and KeyUp alone. The result of the press.
    HRESULT Key(std::wstring_view shortcut);
    HRESULT KeyDown(std::wstring_view shortcut, uint8_t repeat = 0);
    HRESULT KeyUp(std::wstring_view shortcut);
    // Each UTF-16 unit of text as a typed character (modifiers: only Control
    // and Shift reach characters).
    HRESULT Type(std::wstring_view text, uint32_t modifiers = 0);

    // --- Time ------------------------------------------------------------------------
    // Moves the clock by ms, then runs idlePeriods idle periods; the passes run.
    int32_t Advance(uint64_t ms, int32_t idlePeriods = 1);
    // Runs idle periods without moving the clock; the passes run.
    int32_t RunIdle(int32_t periods = 1);

    // --- Pixels (Cairo option) ---------------------------------------------------------
    // Paints the whole tree into the offscreen surface; E_FAIL without the
    // Cairo option.
    HRESULT Paint();
    // 0xAARRGGBB (premultiplied) of the offscreen surface after Paint.
    uint32_t Pixel(int32_t x, int32_t y) const;

private:
    // Holds the keys of modifiers down in the fake application while it lives.
    class HeldModifiers;
    HRESULT Button(int32_t action, const TQ::PointT<int32_t>& at, int32_t button, uint32_t modifiers);
    HRESULT DeliverKey(const TQ::KeyCode& key);

    Options m_options;
    FakeClock m_clock;
    std::unique_ptr<FakeFrameworkApp> m_app;
    FakeWindowOSServices m_host;
    std::unique_ptr<OffscreenCairoSurface> m_surface;
    TQ::SkinWorkspace m_workspace{TQ::WString(m_options.workspaceRoot)};
    MemorySkinLoader m_loader;
    TQ::RCPtr<TQ::LControlFactory> m_factory;
    TQ::RCPtr<TQ::LRootWindow> m_window;
};

} // namespace TQTest
