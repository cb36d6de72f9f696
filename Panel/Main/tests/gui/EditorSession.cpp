#include "Panel/Main/tests/gui/EditorSession.h"

#include "Panel/Main/EditorEntry.h"
#include "Panel/Main/tests/gui/DesignRegions.h"

#include <algorithm>
#include <filesystem>
#include <glib.h>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace EndToEnd {

namespace {

const SkinGen::DesignData& SessionDesign() {
    static const SkinGen::DesignData design(TQ::Testing::ReadText(SKIN_LAYOUT_JSON));
    return design;
}

// The regions of a window of the design with one page shown, made once each.
const DesignCheck::DesignRegions& SessionRegions(const std::string& rootId, const std::string& page) {
    static std::map<std::string, std::unique_ptr<DesignCheck::DesignRegions>> made;
    std::unique_ptr<DesignCheck::DesignRegions>& regions = made[rootId + "|" + page];
    if (!regions)
        regions = std::make_unique<DesignCheck::DesignRegions>(SessionDesign(), rootId, page);
    return *regions;
}

// A colour of the skin's palette as 0xRRGGBB.
uint32_t PaletteColour(const SkinGen::DesignData& design, const std::string& name) {
    const SkinGen::Colour& colour = design.GetColour(name, "the end-to-end tests");
    return (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
}

int32_t LookValue(const char* look, const char* field) {
    const SkinGen::Json* found = SessionDesign().FindLook(look);
    return found ? found->value(field, 0) : 0;
}

int32_t PopupLook(const char* field) {
    return LookValue("popupmenu", field);
}

} // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return TQTest::PumpUntil(
        [&] {
            if (condition())
                return true;
            g_usleep(20 * 1000);
            return false;
        },
        timeoutMs);
}

EditorSession::EditorSession(const Density& density, std::string name)
    : m_density(density), m_name(std::move(name)), m_files("tq-e2e") {
    m_server = std::make_unique<TQ::Testing::VirtualControllerServer>(m_files / "controller.socket");
}

EditorSession::~EditorSession() = default;

void EditorSession::Start(bool withController, bool windowManager, bool painted) {
    TQTest::ProgramUnderTest::Options options;
    options.path = CORDA_EDITOR_PROGRAM;
    options.environment = {{"CORDA_DPI", m_density.dpi}, {"CORDA_SKIN_WORKSPACE", ""}};
    if (withController)
        options.environment.emplace_back(TQ::kMidiLoopbackVariable, m_server->Path());
    // The session's own variables take the place of the defaults of the same name.
    for (const auto& variable : m_environment) {
        std::erase_if(options.environment,
                      [&variable](const auto& entry) { return entry.first == variable.first; });
        options.environment.push_back(variable);
    }
    options.screenWidth = m_density.screenWidth;
    options.screenHeight = m_density.screenHeight;
    options.windowManager = windowManager;
    const size_t connections = m_server->CountConnections();
    std::string reason;
    ASSERT_TRUE(m_program.Start(options, reason)) << reason;
    m_main = m_program.WaitForWindow(kMainWindowClass, 120000);
    ASSERT_NE(m_main, 0u) << Failure("the main window opens");
    // Painted once: not one colour any more.
    TQTest::Screenshot shot;
    ASSERT_TRUE(!painted ||
                WaitUntil(
                    [&] {
                        return m_program.Screenshot(m_main, shot) &&
                               std::any_of(shot.pixels.begin(), shot.pixels.end(),
                                           [&](uint32_t pixel) { return pixel != shot.pixels.front(); });
                    },
                    60000))
        << Failure("the main window is painted");
    if (withController) {
        ASSERT_TRUE(m_server->WaitForConnections(connections + 1, std::chrono::seconds(20)))
            << Failure("the program connects to the controller");
    }
}

const SkinGen::DesignData& EditorSession::Design() {
    return SessionDesign();
}

const DesignCheck::DesignRegions& EditorSession::Regions(const std::string& rootId, const std::string& page) {
    return SessionRegions(rootId, page);
}

SkinGen::Rect EditorSession::ControlRect(const std::string& id, const std::string& page,
                                         const std::string& rootId) {
    SkinGen::Rect rect{};
    EXPECT_TRUE(SessionRegions(rootId, page).FindRect(id, rect)) << "no control " << id << " on " << page;
    return rect;
}

void EditorSession::ClickControl(const std::string& id, const std::string& page, unsigned long window,
                                 const std::string& rootId, uint32_t button) {
    const SkinGen::Rect rect = ControlRect(id, page, rootId);
    ClickAt(window ? window : m_main, rect.x + rect.w / 2, rect.y + rect.h / 2, button);
}

void EditorSession::ClickAt(unsigned long window, int32_t x, int32_t y, uint32_t button) {
    if (m_focusBeforeClicks)
        m_program.Click(window, x * m_density.scale, y * m_density.scale, button);
    else
        m_program.ClickAsIs(window, x * m_density.scale, y * m_density.scale, button);
    TQTest::PumpPending();
}

void EditorSession::DoubleClickAt(unsigned long window, int32_t x, int32_t y) {
    m_program.DoubleClickAsIs(window, x * m_density.scale, y * m_density.scale);
    TQTest::PumpPending();
}

namespace {

// Where the menu of a bar entry shows once open: its fill just below the
// middle of the entry.
struct MenuProbe {
    int32_t x;
    int32_t y;
    uint32_t fill;
};

MenuProbe MenuOpenProbe(const SkinGen::Rect& entry, int32_t scale) {
    return {(entry.x + entry.w / 2) * scale, (entry.y + entry.h + PopupLook("padding") / 2) * scale,
            PaletteColour(SessionDesign(), "Tile")};
}

} // namespace

SkinGen::Rect EditorSession::MenuRowRect(const MenuPath& path) {
    // The menus open inside the main window, below their entry.
    const SkinGen::Rect entry = ControlRect(path.entryId);
    const int32_t padding = PopupLook("padding");
    const int32_t itemH = PopupLook("itemH");
    const int32_t itemTop =
        entry.y + entry.h + padding + path.itemsAbove * itemH + path.separatorsAbove * PopupLook("sepH");
    // The row's text starts this far into it (the check mark's column).
    const SkinGen::Json* look = SessionDesign().FindLook("popupmenu");
    const SkinGen::Json* pad = look && look->contains("textPad") ? &look->at("textPad") : nullptr;
    const int32_t textLeft = pad && pad->is_array() && !pad->empty() ? (*pad)[0].get<int32_t>() : 20;
    return {entry.x + padding, itemTop, textLeft, itemH};
}

uint32_t EditorSession::MenuHighlight() {
    const SkinGen::Json& look = SessionDesign().GetLook("popupmenu", "the end-to-end tests");
    return PaletteColour(SessionDesign(), SessionDesign().LookColour(look, "hover", "the end-to-end tests"));
}

void EditorSession::OpenMenu(const std::string& entryId) {
    const MenuProbe probe = MenuOpenProbe(ControlRect(entryId), m_density.scale);
    TQTest::Screenshot open;
    const auto isOpen = [&] {
        return m_program.Screenshot(m_main, {probe.x, probe.y, 1, 1}, open) &&
               TQTest::IsCloseColor(open.At(0, 0), probe.fill, 4);
    };
    // A menu open from before would close on a click on its entry. Whether
    // one is open shows once the program has painted all it handled: a menu
    // that a choice closed stays on the screen while the chosen command holds
    // the program (a Get waits for the controller, then shows its box), and
    // a look before that paint took it for open and clicked beside it.
    ASSERT_TRUE(SyncPaint("the window shows whether a menu of " + entryId + " is open"));
    if (!isOpen())
        ClickControl(entryId);
    ASSERT_TRUE(WaitUntil(isOpen)) << Failure("the menu of " + entryId + " opens");
}

void EditorSession::ChooseMenu(const MenuPath& path) {
    const SkinGen::Rect entry = ControlRect(path.entryId);
    const SkinGen::Rect row = MenuRowRect(path);
    const int32_t padding = PopupLook("padding");
    ASSERT_NO_FATAL_FAILURE(OpenMenu(path.entryId));
    // The picture of the open menu, for the sub-menu's place and opening.
    const int32_t scale = m_density.scale;
    const MenuProbe probe = MenuOpenProbe(entry, scale);
    TQTest::Screenshot open;
    ASSERT_TRUE(m_program.Screenshot(m_main, open)) << Failure("the open menu is photographed");
    ClickAt(m_main, entry.x + padding + 40, row.y + row.h / 2);
    if (!path.subItemsAbove)
        return;
    // The menu's width is its text's: its right edge is where its fill ends.
    int32_t right = probe.x;
    while (right + 1 < open.width && TQTest::IsCloseColor(open.At(right + 1, probe.y), probe.fill, 4))
        ++right;
    const int32_t subX = right / scale + padding + 40;
    const int32_t subY = row.y + *path.subItemsAbove * row.h + row.h / 2;
    TQTest::Screenshot now;
    const bool subOpened = WaitUntil([&] {
        return m_program.Screenshot(m_main, {subX * scale, subY * scale, 1, 1}, now) &&
               !TQTest::IsCloseColor(now.At(0, 0), open.At(subX * scale, subY * scale), 4);
    });
    ASSERT_TRUE(subOpened) << Failure(std::string("the sub-menu of ") + path.entryId + " opens");
    Shot("sub-menu");
    ClickAt(m_main, subX, subY);
}

void EditorSession::ChooseListItem(const std::string& id, int32_t index, int32_t count) {
    // The list opens below the combo box, or above it where the window has
    // no room below: its rows are counted from the side next to the field.
    const SkinGen::Rect combo = ControlRect(id);
    const int32_t rowH = LookValue("listbox", "rowH");
    const int32_t scale = m_density.scale;
    const int32_t probeX = (combo.x + combo.w - 6) * scale;
    const int32_t belowY = (combo.y + combo.h + rowH / 2) * scale;
    const int32_t aboveY = (combo.y - rowH / 2) * scale;
    const uint32_t fill = PaletteColour(SessionDesign(), "Tile");
    TQTest::Screenshot shot;
    const auto showsList = [&](int32_t y) { return TQTest::IsCloseColor(shot.At(probeX, y), fill, 4); };
    const auto isOpen = [&] {
        return m_program.Screenshot(m_main, shot) && (showsList(belowY) || showsList(aboveY));
    };
    ClickControl(id);
    ASSERT_TRUE(WaitUntil(isOpen)) << Failure("the list of " + id + " opens on a click");
    shot.Keep("EndToEnd-" + m_name + "-" + m_density.name + "-list-open");
    const int32_t rowTop =
        showsList(belowY) ? combo.y + combo.h + index * rowH : combo.y - (count - index) * rowH;
    ClickAt(m_main, combo.x + combo.w / 2, rowTop + rowH / 2);
    EXPECT_TRUE(WaitUntil([&] { return !isOpen(); }))
        << Failure("the list of " + id + " closes on its choice");
}

bool EditorSession::Sync(const std::string& step, unsigned long window) {
    const bool handled = m_program.Sync(window ? window : m_main);
    EXPECT_TRUE(handled) << Failure(step + " (a round trip through the program's main loop)");
    return handled;
}

bool EditorSession::SyncPaint(const std::string& step, unsigned long window) {
    const bool painted = Sync(step, window) && m_program.SyncPaint(window ? window : m_main);
    EXPECT_TRUE(painted) << Failure(step + " (the program paints what it handled)");
    return painted;
}

TQTest::Screenshot EditorSession::SettledShot(const SkinGen::Rect& except, unsigned long window) {
    if (!window)
        window = m_main;
    const int32_t scale = m_density.scale;
    const auto differencesOutside = [&](const TQTest::Screenshot& a, const TQTest::Screenshot& b) {
        int64_t inside = 0;
        const int32_t bottom = std::min({(except.y + except.h) * scale, a.height, b.height});
        const int32_t right = std::min({(except.x + except.w) * scale, a.width, b.width});
        for (int32_t y = except.y * scale; y < bottom; ++y)
            for (int32_t x = except.x * scale; x < right; ++x)
                inside += TQTest::IsCloseColor(a.At(x, y), b.At(x, y), 4) ? 0 : 1;
        return TQTest::CountDifferentPixels(a, b, 4) - inside;
    };
    // Idle work the events set off runs after them, in passes below the
    // paint: two round trips that change nothing.
    TQTest::Screenshot settled;
    TQTest::Screenshot last;
    int32_t unchanged = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (!SyncPaint("the window settles", window) || !m_program.Screenshot(window, settled))
                return false;
            const bool same = !last.pixels.empty() && differencesOutside(last, settled) == 0;
            unchanged = same ? unchanged + 1 : 0;
            // The newest picture is last; the next one is read into the older one's pixels.
            std::swap(last, settled);
            return unchanged >= 2;
        },
        30000))
        << Failure("the window settles");
    return last;
}

bool EditorSession::FocusOn(unsigned long window) {
    void* display = m_program.Display();
    TQTest::FocusWindow(window, display);
    // A window manager may give the focus to a window it just mapped later.
    const bool holds = WaitUntil([&] {
        if (TQTest::FocusedWindow(display) == window)
            return true;
        TQTest::FocusWindow(window, display);
        return false;
    });
    EXPECT_TRUE(holds) << Failure("the window takes the keyboard focus");
    return holds && Sync("the window's focus reaches the program", window);
}

void EditorSession::PressKeys(unsigned long window, const std::string& keys) {
    if (!FocusOn(window))
        return;
    m_program.PressKeys(keys);
    // The keys may close window: the round trip goes by the main window.
    Sync("the keys " + keys + " are handled");
}

void EditorSession::TypeText(unsigned long window, const std::string& text) {
    if (!FocusOn(window))
        return;
    // A chooser's location entry completes each character against the folder.
    for (const char character : text) {
        m_program.TypeText(std::string(1, character));
        if (!Sync(std::string("the key ") + character + " is handled", window))
            return;
    }
}

unsigned long EditorSession::OpenDialog(const MenuPath& path) {
    const std::vector<unsigned long> before = m_program.ShownWindows(kRootWindowClass);
    ChooseMenu(path);
    const unsigned long dialog = m_program.WaitForWindow(kRootWindowClass, 20000, before);
    EXPECT_NE(dialog, 0u) << Failure(std::string("the dialog of ") + path.entryId + " opens");
    // Until its first paint the window is one colour (or shows what was below it).
    TQTest::Screenshot shot;
    const bool painted = dialog != 0 && WaitUntil([&] {
                             return m_program.Screenshot(dialog, shot) &&
                                    std::any_of(shot.pixels.begin(), shot.pixels.end(),
                                                [&](uint32_t pixel) { return pixel != shot.pixels.front(); });
                         });
    EXPECT_TRUE(dialog == 0 || painted) << Failure("the dialog is painted");
    return painted ? dialog : 0;
}

unsigned long EditorSession::AwaitWindow(const std::string& title, int timeoutMs) {
    const unsigned long window = m_program.WaitForWindowTitled(title, timeoutMs);
    EXPECT_NE(window, 0u) << Failure("a window titled \"" + title + "\"");
    return window;
}

bool EditorSession::AwaitGone(unsigned long window, const std::string& step, int timeoutMs) {
    const bool gone =
        WaitUntil([&] { return !TQTest::IsWindowShown(window, m_program.Display()); }, timeoutMs);
    EXPECT_TRUE(gone) << Failure(step);
    return gone;
}

void EditorSession::AnswerBox(const std::string& title, const std::string& key, int timeoutMs) {
    const unsigned long box = AwaitWindow(title, timeoutMs);
    if (!box)
        return;
    PressKeys(box, key);
    AwaitGone(box, "the box \"" + title + "\" closes with " + key);
}

std::vector<std::string> EditorSession::ShownBoxTitles() const {
    std::vector<std::string> titles;
    void* display = m_program.Display();
    // GTK's windows take the program's name as their class.
    for (const unsigned long window : TQTest::FindWindowsByClass("CordaOneEditor", display))
        if (TQTest::IsWindowShown(window, display))
            titles.push_back(TQTest::WindowTitleOf(window, display));
    return titles;
}

void EditorSession::ChooseFile(const std::string& title, const std::string& path) {
    const unsigned long chooser = AwaitWindow(title);
    if (!chooser)
        return;
    // The location entry takes a whole path in both kinds of chooser. While
    // it is typed the chooser reads the folder the text names so far, to
    // complete it, and a folder whose files come and go meanwhile (as /tmp
    // does under a build) makes GTK lose strings LeakSanitizer then reports.
    // So the folder part is typed from its end, each character before the
    // last: the texts on the way name "/", folders that do not exist
    // ("n/", "ion/" ...) and at last the path's own folder, never one of the
    // folders above it. Then the name is typed at the end.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    PressKeys(chooser, "ctrl+l");
    PressKeys(chooser, "ctrl+a");
    for (auto character = folder.rbegin(); character != folder.rend(); ++character) {
        TypeText(chooser, std::string(1, *character));
        PressKeys(chooser, "Left");
    }
    PressKeys(chooser, "End");
    TypeText(chooser, path.substr(folder.size()));
    // The entry completes what was typed against the folder it reads
    // meanwhile, and the chooser lists that folder: Return goes once that is
    // done and shown, and the entry holds the whole path.
    SettledShot({}, chooser);
    PressKeys(chooser, "Return");
    AwaitGone(chooser, "the chooser \"" + title + "\" takes " + path);
}

TQTest::Screenshot EditorSession::Shot(const std::string& step) {
    TQTest::Screenshot shot;
    if (m_program.Screenshot(m_main, shot))
        shot.Keep("EndToEnd-" + m_name + "-" + m_density.name + "-" + step);
    return shot;
}

std::string EditorSession::Failure(const std::string& step) {
    std::string kept;
    TQTest::Screenshot shot;
    if (m_main && m_program.Screenshot(m_main, shot))
        kept = shot.Keep("EndToEnd-" + m_name + "-" + m_density.name + "-failed");
    return m_name + " (" + m_density.name + "): " + step + " did not happen; screenshot " + kept +
           "; standard error:\n" + m_program.StandardError();
}

std::string EditorSession::FindInHome(const std::string& fileName) const {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(m_program.Home(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename() == fileName)
            return it->path().string();
    return {};
}

} // namespace EndToEnd
