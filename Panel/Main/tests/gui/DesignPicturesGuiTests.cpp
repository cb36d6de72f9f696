// The real editor (the executable, its skin generated from the design data)
// photographed on each page and in both dialogs and compared with the design
// pictures region by region, at the standard density and at the high one
// (shrunk 2:1), each on a screen of its own that holds the whole window.
#include "Panel/Main/tests/gui/DesignRegions.h"
#include "testing/TempFolder.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProgramUnderTest.h"

#include <algorithm>
#include <cstdio>
#include <fnmatch.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using DesignCheck::Limits;
using DesignCheck::RegionKind;

constexpr const char* kMainWindowClass = "CordaOnePresetEditorMainWindowClass";
// The class of the program's other root windows: menus, dialogs, tool tips.
constexpr const char* kRootWindowClass = "TQFrameworkWindow";

// How far each kind of region may differ from the pictures. Fills are the
// skin's colours and shapes; text is hinted differently by the pictures'
// renderer and the program's; pictures are scaled images; the grids' cells
// carry the row labels and scroll bars of their state.
const Limits kStandardLimits = {
    {RegionKind::Fill, {8, 0.01, 0}},
    {RegionKind::Text, {48, 0.20, 3}},
    {RegionKind::Picture, {32, 0.05, 0}},
    {RegionKind::Grid, {32, 0.02, 0}},
};
// The high-density window shrunk 2:1: text drawn at twice the size and
// averaged, edges on half pixels.
const Limits kHighDensityLimits = {
    {RegionKind::Fill, {16, 0.01, 0}},
    {RegionKind::Text, {64, 0.20, 3}},
    {RegionKind::Picture, {48, 0.05, 0}},
    {RegionKind::Grid, {48, 0.02, 0}},
};

// What the program draws or does plainly otherwise than the design, not a
// matter of hinting: expected to differ until it is mended (each entry a
// region id pattern, or "<scene>:close" for a dialog that stays open),
// reported on every run, and a failure once it matches, so that the entry
// goes with the fault.
const struct KnownFault {
    const char* pattern;
    const char* what;
    const char* density = nullptr; // the density it shows at (null: both)
} kKnownFaults[] = {
    {"productImage", "the generated logo is drawn otherwise than the picture's (other bars, 1 px off)"},
    {"about/productLogo", "the generated logo is drawn otherwise than the picture's (other bars, 1 px off)"},
    {"knobBank?/knob?/labelKnob", "the generated knob image is smaller than the picture's"},
};

const KnownFault* FindKnownFault(const std::string& id, const std::string& density) {
    for (const KnownFault& fault : kKnownFaults)
        if ((fault.density == nullptr || density == fault.density) &&
            fnmatch(fault.pattern, id.c_str(), 0) == 0)
            return &fault;
    return nullptr;
}

// Expects holds, or for a known fault reports that it still does not.
void ExpectUnlessKnown(bool holds, const std::string& id, const std::string& density,
                       const std::string& what) {
    const KnownFault* known = FindKnownFault(id, density);
    if (!known) {
        EXPECT_TRUE(holds) << what;
        return;
    }
    EXPECT_FALSE(holds) << id << " is mended (" << known->what << "): take it out of the known faults";
    if (!holds)
        std::printf("known fault %s: %s; %s\n", id.c_str(), known->what, what.c_str());
}

struct Density {
    const char* name;
    const char* dpi; // CORDA_DPI: empty for the display's own
    int32_t scale;
    int32_t screenWidth;
    int32_t screenHeight;
    const Limits& limits;
};

// A menu item as the user reaches it: the bar entry, then the item below the
// given number of items and separators of its menu.
struct MenuItem {
    const char* entryId;
    int32_t itemsAbove;
    int32_t separatorsAbove;
};

struct Scene {
    const char* name;
    const char* picture;
    const char* rootId;
    const char* page;               // the tab page shown (empty: none)
    std::optional<MenuItem> opener; // the menu item that opens the dialog
    // Views the pictures show scrolled to their start (the program opens
    // its step grids where the user plays): scrolled there with the wheel.
    std::vector<const char*> scrolledToStart = {};
    const char* closeId = ""; // the button that closes the dialog
    // The control that takes the keyboard focus as the window or dialog
    // opens (null: none that shows it): its focus ring, caret and selected
    // text are no part of the picture, which shows the window at rest.
    const char* focusedAtOpening = nullptr;
};

const Scene kScenes[] = {
    // The program name opens with the keys, its text selected.
    {"controls", "main-controls.png", "mainControl", "controls", std::nullopt, {}, "", "presetName/textBox"},
    {"sequencer",
     "main-sequencer.png",
     "mainControl",
     "sequencer",
     std::nullopt,
     {"keySequencePatternView", "drumSequencePatternView"}},
    {"favorites", "main-favorites.png", "mainControl", "favorites", std::nullopt},
    // File: Send Program, Get Program, a separator, Open Program, Save Program, a separator, Edit Keybed
    // Curve.
    {"keycurve",
     "dialog-keycurve.png",
     "dialogEditKeyCurve",
     "",
     MenuItem{"menu.File", 4, 2},
     {},
     "kc/buttonClose",
     "kc/numericUpDownV1"},
    // Help: Open Userguide, a separator, About.
    {"about",
     "dialog-about.png",
     "dialogAbout",
     "",
     MenuItem{"menu.Help", 1, 1},
     {},
     "about/buttonClose",
     "about/buttonClose"},
};

const SkinGen::DesignData& Design() {
    static const SkinGen::DesignData design(TQ::Testing::ReadText(SKIN_LAYOUT_JSON));
    return design;
}

// The window's picture once the program handled and painted all it was
// sent and two more round trips through its main loop and its paint change
// nothing (a caret may blink: then the last one); when differentFrom is
// given, only once it differs from it.
bool SettledShot(const TQTest::ProgramUnderTest& program, unsigned long window, TQTest::Screenshot& out,
                 const TQTest::Screenshot* differentFrom = nullptr) {
    TQTest::Screenshot last;
    // Read into the pixels of the picture before the last: no fresh buffer
    // of the window's size for each look.
    TQTest::Screenshot shot;
    int unchanged = 0;
    TQTest::PumpUntil([&] {
        if (!program.Sync(window) || !program.SyncPaint(window) || !program.Screenshot(window, shot))
            return false;
        // Before its first paint the window is one colour.
        const bool painted = std::any_of(shot.pixels.begin(), shot.pixels.end(),
                                         [&](uint32_t pixel) { return pixel != shot.pixels.front(); });
        if (!painted || (differentFrom && shot.pixels == differentFrom->pixels))
            return false;
        unchanged = shot.pixels == last.pixels ? unchanged + 1 : 0;
        std::swap(last, shot);
        return unchanged >= 2;
    });
    out = std::move(last);
    return !out.pixels.empty();
}

// The controls whose entries show a state of the pictures the program
// starts without (the step editors shown as if a cell had been clicked).
std::set<std::string> DemoControls() {
    std::set<std::string> ids;
    const SkinGen::Json document = SkinGen::Json::parse(TQ::Testing::ReadText(SKIN_LAYOUT_JSON));
    for (const SkinGen::Json& entry : document.at("controls")) {
        const std::string id = entry.at("id").get<std::string>();
        if (entry.contains("demo"))
            ids.insert(id);
        // A parameter editor's working control shown in another state.
        if (entry.contains("ctl") && entry.at("ctl").contains("demo"))
            ids.insert(id + "/" + entry.at("ctl").value("kind", std::string()));
    }
    // The field that has the keyboard focus once the sequencer page is shown
    // draws its focus ring, which the pictures do not show.
    ids.insert("sequencerLength/number");
    return ids;
}

// Made once per window and page: the regions paint a map of the window.
const DesignCheck::DesignRegions& Regions(const std::string& rootId, const std::string& page) {
    static const std::set<std::string> demo = DemoControls();
    static std::map<std::string, std::unique_ptr<DesignCheck::DesignRegions>> made;
    std::unique_ptr<DesignCheck::DesignRegions>& regions = made[rootId + "|" + page];
    if (!regions)
        regions = std::make_unique<DesignCheck::DesignRegions>(Design(), rootId, page, demo);
    return *regions;
}

// The part of shot at x, y of width x height (black outside it).
TQTest::Screenshot Crop(const TQTest::Screenshot& shot, int32_t x, int32_t y, int32_t width, int32_t height) {
    TQTest::Screenshot part;
    part.width = width;
    part.height = height;
    part.pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            if (x + column >= 0 && y + row >= 0 && x + column < shot.width && y + row < shot.height)
                part.pixels[static_cast<size_t>(row) * width + column] = shot.At(x + column, y + row);
    return part;
}

// Clicks a control of the main window by its data id, at its centre.
void ClickControl(const TQTest::ProgramUnderTest& program, unsigned long main, const Density& density,
                  const std::string& id) {
    SkinGen::Rect rect;
    ASSERT_TRUE(Regions("mainControl", "controls").FindRect(id, rect)) << id;
    program.Click(main, (rect.x + rect.w / 2) * density.scale, (rect.y + rect.h / 2) * density.scale);
}

// Turns the wheel up over a step grid of the main window as many times as it
// has rows: each turn scrolls a row at least, so it ends at its top.
void ScrollToStart(const TQTest::ProgramUnderTest& program, unsigned long main, const Density& density,
                   const std::string& id, const std::string& page) {
    SkinGen::Rect rect;
    ASSERT_TRUE(Regions("mainControl", page).FindRect(id, rect)) << id;
    int32_t rows = 0;
    for (const SkinGen::Control* control : Design().GetControls())
        if (control->id == id && control->grid.is_object())
            rows = control->grid.value("rows", 0);
    EXPECT_GT(rows, 0) << id << " is a step grid";
    for (int32_t turn = 0; turn < rows; ++turn)
        program.Click(main, (rect.x + rect.w / 2) * density.scale, (rect.y + rect.h / 2) * density.scale, 4);
}

// Opens a dialog from the menu: the bar entry, then the item in the menu
// that opens below it inside the main window. Answers the dialog's window,
// 0 when none opened.
unsigned long OpenDialog(const TQTest::ProgramUnderTest& program, unsigned long main, const Density& density,
                         const MenuItem& item) {
    const std::vector<unsigned long> before = program.ShownWindows(kRootWindowClass);
    ClickControl(program, main, density, item.entryId);
    TQTest::Screenshot menu;
    if (SettledShot(program, main, menu))
        menu.Keep(std::string("Design-") + density.name + "-" + item.entryId);
    SkinGen::Rect entry;
    EXPECT_TRUE(Regions("mainControl", "controls").FindRect(item.entryId, entry)) << item.entryId;
    const SkinGen::Json* look = Design().FindLook("popupmenu");
    const int32_t padding = look ? look->value("padding", 0) : 0;
    const int32_t itemH = look ? look->value("itemH", 0) : 0;
    const int32_t separatorH = look ? look->value("sepH", 0) : 0;
    const int32_t y =
        entry.y + entry.h + padding + item.itemsAbove * itemH + item.separatorsAbove * separatorH + itemH / 2;
    program.Click(main, (entry.x + padding + 40) * density.scale, y * density.scale);
    return program.WaitForWindow(kRootWindowClass, 20000, before);
}

// Compares one photographed scene with its picture, keeps the three images
// and reports the worst regions; fails for each region over its limit.
void CompareScene(const Scene& scene, const Density& density, const TQTest::Screenshot& taken) {
    const std::string name = std::string("Design-") + density.name + "-" + scene.name;
    taken.Keep(name + "-screenshot");
    const TQTest::Screenshot shot = density.scale == 1 ? taken : DesignCheck::Shrink(taken, density.scale);
    TQTest::Screenshot picture;
    ASSERT_TRUE(DesignCheck::ReadPicture(std::string(CORDA_DESIGN_DIR) + "/" + scene.picture, picture))
        << scene.picture;
    picture.Keep(name + "-design");
    const DesignCheck::DesignRegions& regions = Regions(scene.rootId, scene.page);
    ASSERT_EQ(picture.width, regions.Width()) << scene.picture;
    ASSERT_EQ(picture.height, regions.Height()) << scene.picture;
    ASSERT_EQ(shot.width, regions.Width()) << name << ": the window's width";
    ASSERT_EQ(shot.height, regions.Height()) << name << ": the window's height";
    TQTest::Screenshot difference;
    std::vector<DesignCheck::RegionResult> results =
        regions.Compare(shot, picture, density.limits, difference);
    difference.Keep(name + "-difference");
    for (const DesignCheck::RegionResult& result : results) {
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "%lld of %lld pixels differ (%.2f %%, limit %.2f %% at tolerance %d)",
                      static_cast<long long>(result.differing), static_cast<long long>(result.pixels),
                      result.share * 100, density.limits.at(result.kind).share * 100,
                      density.limits.at(result.kind).tolerance);
        const std::string what =
            name + ": region " + result.id + " (" + DesignCheck::KindName(result.kind) + "): " + figures;
        if (scene.focusedAtOpening != nullptr && result.id == scene.focusedAtOpening) {
            std::printf("focused at opening, not compared: %s\n", what.c_str());
            continue;
        }
        ExpectUnlessKnown(result.passed, result.id, density.name, what);
    }
    // The worst regions of each kind, by their share of the limit, for the note.
    std::stable_sort(results.begin(), results.end(), [&](const auto& a, const auto& b) {
        return a.share / density.limits.at(a.kind).share > b.share / density.limits.at(b.kind).share;
    });
    std::printf("%s: %zu regions; worst by kind (known faults aside):", name.c_str(), results.size());
    for (const auto& [kind, limit] : density.limits) {
        const DesignCheck::RegionResult* worst = nullptr;
        for (const DesignCheck::RegionResult& result : results)
            if (result.kind == kind && !FindKnownFault(result.id, density.name) &&
                (scene.focusedAtOpening == nullptr || result.id != scene.focusedAtOpening) &&
                (!worst || result.share > worst->share))
                worst = &result;
        if (worst)
            std::printf(" %s %.2f %% (%s);", DesignCheck::KindName(kind), worst->share * 100,
                        worst->id.c_str());
    }
    std::printf("\n");
    for (size_t i = 0; i < std::min<size_t>(results.size(), 8); ++i)
        std::printf("  %-48s %-7s %7lld / %7lld = %6.2f %% at %+d,%+d\n", results[i].id.c_str(),
                    DesignCheck::KindName(results[i].kind), static_cast<long long>(results[i].differing),
                    static_cast<long long>(results[i].pixels), results[i].share * 100, results[i].dx,
                    results[i].dy);
}

const Density kStandard{"standard", "", 1, 1600, 1200, kStandardLimits};
const Density kHighDensity{"high", "144", 2, 3200, 2400, kHighDensityLimits};

size_t SceneIndex(const char* name) {
    for (size_t i = 0; i < std::size(kScenes); ++i)
        if (std::string(kScenes[i].name) == name)
            return i;
    return 0;
}

// The editor started for one density, its main window shown.
struct RunningEditor {
    TQTest::ProgramUnderTest program;
    unsigned long main = 0;
};

void StartEditor(const Density& density, RunningEditor& editor) {
    TQTest::ProgramUnderTest::Options options;
    options.path = CORDA_EDITOR_PROGRAM;
    options.environment = {{"CORDA_DPI", density.dpi}, {"CORDA_SKIN_WORKSPACE", ""}};
    options.screenWidth = density.screenWidth;
    options.screenHeight = density.screenHeight;
    std::string reason;
    ASSERT_TRUE(editor.program.Start(options, reason)) << reason;
    editor.main = editor.program.WaitForWindow(kMainWindowClass, 120000);
    ASSERT_NE(editor.main, 0u) << "the main window; standard error:\n" << editor.program.StandardError();
    const std::optional<TQTest::ProgramUnderTest::Rect> rect = editor.program.WindowRect(editor.main);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width, 1166 * density.scale);
    EXPECT_EQ(rect->height, 799 * density.scale);
}

// A test suite per density: the pages, then each dialog, then the end of
// the editor. The tests of a suite share one start of the editor (a start
// under the sanitizers costs more than a scene): the pages need an editor
// nothing was done in yet, and a test that failed or left a dialog open
// (which would keep the next from opening) leaves the next a fresh start.
class DesignPicturesGuiTest : public ::testing::TestWithParam<const Density*> {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    void TearDown() override {
        if (HasFailure())
            s_editor.reset();
    }
    static void TearDownTestSuite() { s_editor.reset(); }

    // The suite's editor in editor; started again when fresh is asked and
    // a test has used it.
    void Editor(bool fresh, RunningEditor*& editor) {
        editor = nullptr;
        if (s_editor && fresh && s_used)
            s_editor.reset();
        if (!s_editor) {
            auto started = std::make_unique<RunningEditor>();
            ASSERT_NO_FATAL_FAILURE(StartEditor(*GetParam(), *started));
            s_editor = std::move(started);
            s_used = false;
        }
        s_used = true;
        editor = s_editor.get();
    }
    // The dialog of scene opened from the menu, photographed, compared and
    // closed with its CLOSE button.
    void CheckDialog(const Scene& scene);

    static std::unique_ptr<RunningEditor> s_editor;
    static bool s_used;
};

std::unique_ptr<RunningEditor> DesignPicturesGuiTest::s_editor;
bool DesignPicturesGuiTest::s_used = false;

TEST_P(DesignPicturesGuiTest, EveryPageLooksAsItsDesignPicture) {
    const Density& density = *GetParam();
    RunningEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(Editor(true, editor));
    TQTest::Screenshot previous;
    for (const Scene& scene : kScenes) {
        if (scene.opener)
            continue;
        SCOPED_TRACE(scene.name);
        if (std::string(scene.page) != "controls")
            ClickControl(editor->program, editor->main, density, std::string("tab.") + scene.page);
        TQTest::Screenshot shot;
        if (!scene.scrolledToStart.empty()) {
            ASSERT_TRUE(SettledShot(editor->program, editor->main, shot, &previous));
            for (const char* view : scene.scrolledToStart)
                ScrollToStart(editor->program, editor->main, density, view, scene.page);
            // The shot waits for the scroll to show: a picture still the one
            // before the wheel turned would pass for a settled one, with the
            // grids where they opened.
            previous = shot;
        }
        ASSERT_TRUE(
            SettledShot(editor->program, editor->main, shot, previous.pixels.empty() ? nullptr : &previous));
        previous = shot;
        CompareScene(scene, density, shot);
    }
}

void DesignPicturesGuiTest::CheckDialog(const Scene& scene) {
    const Density& density = *GetParam();
    ASSERT_TRUE(scene.opener) << scene.name << " is no dialog";
    RunningEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(Editor(false, editor));
    const unsigned long dialog = OpenDialog(editor->program, editor->main, density, *scene.opener);
    ASSERT_NE(dialog, 0u) << "the dialog did not open; standard error:\n" << editor->program.StandardError();
    // Before its first paint the dialog shows the main window below it.
    TQTest::Screenshot mainShot;
    ASSERT_TRUE(SettledShot(editor->program, editor->main, mainShot));
    const std::optional<TQTest::ProgramUnderTest::Rect> mainRect = editor->program.WindowRect(editor->main);
    const std::optional<TQTest::ProgramUnderTest::Rect> dialogRect = editor->program.WindowRect(dialog);
    ASSERT_TRUE(mainRect && dialogRect);
    const TQTest::Screenshot below = Crop(mainShot, dialogRect->x - mainRect->x, dialogRect->y - mainRect->y,
                                          dialogRect->width, dialogRect->height);
    TQTest::Screenshot shot;
    ASSERT_TRUE(SettledShot(editor->program, dialog, shot, &below));
    CompareScene(scene, density, shot);
    // Its CLOSE button, as the user closes it.
    SkinGen::Rect close;
    ASSERT_TRUE(Regions(scene.rootId, "").FindRect(scene.closeId, close)) << scene.closeId;
    editor->program.Click(dialog, (close.x + close.w / 2) * density.scale,
                          (close.y + close.h / 2) * density.scale);
    const bool closed =
        TQTest::PumpUntil([&] { return !TQTest::IsWindowShown(dialog, editor->program.Display()); }, 10000);
    ExpectUnlessKnown(closed, std::string(scene.name) + ":close", density.name,
                      std::string("the dialog's CLOSE closes it"));
    if (!closed)
        s_editor.reset();
}

TEST_P(DesignPicturesGuiTest, TheKeyCurveDialogLooksAsItsDesignPictureAndItsCloseButtonClosesIt) {
    CheckDialog(kScenes[SceneIndex("keycurve")]);
}

TEST_P(DesignPicturesGuiTest, TheAboutDialogLooksAsItsDesignPictureAndItsCloseButtonClosesIt) {
    CheckDialog(kScenes[SceneIndex("about")]);
}

// After the pages and the dialogs.
TEST_P(DesignPicturesGuiTest, TheEditorEndsWithZero) {
    RunningEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(Editor(false, editor));
    EXPECT_EQ(editor->program.Close(editor->main), 0) << "standard error:\n"
                                                      << editor->program.StandardError();
    s_editor.reset();
}

INSTANTIATE_TEST_SUITE_P(Standard, DesignPicturesGuiTest, ::testing::Values(&kStandard));
INSTANTIATE_TEST_SUITE_P(High, DesignPicturesGuiTest, ::testing::Values(&kHighDensity));

} // namespace
