/*
 * Tests the font registry, the metrics fonts ask of a renderer, and the list of installed font
 * names. LFont::Create returns the registered font for a family, size and style or registers a new
 * one, and the registry outlives a single test, so tests compare ids and counts relative to each
 * other and mostly use families of their own. Metrics come from the application's measurement
 * renderer, here a recording or a failing one. The name lists are read from a fake source that
 * counts its calls, except in the last test, which asks the system.
 */
#include "Platform/Graphics/FontNameEnumerator.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/InstalledFontNames.h"
#include "TQFramework/System/DebugOutput.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingRenderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The initializer installs the graphics environment while the program's static objects are set up,
// before main runs the tests. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kFontTestsGraphics = TQTest::InstallGraphicsEnvironment();

// The returned pointer holds its own reference, so the font does not depend on the local one.
RCPtr<LFont> Make(const wchar_t* family, float size, int32_t style) {
    RCPtr<LFont> font;
    return LFont::Create(font, family, size, style);
}

TEST(FontTest, OneTripleGivesOneFont) {
    // Read before the first Make, which registers a font. The id can be expected to be 1 only if
    // no earlier test has made one.
    const bool firstOfProcess = LFont::GetRegisteredCount() == 0;
    const RCPtr<LFont> arial = Make(L"Arial", 9.0f, 0);
    if (firstOfProcess) {
        EXPECT_EQ(arial->GetUniqueID(), 1);
    }
    EXPECT_EQ(Make(L"Arial", 9.0f, 0).Get(), arial.Get());
    const RCPtr<LFont> upper = Make(L"ARIAL", 9.0f, 0);
    EXPECT_EQ(upper.Get(), arial.Get());
    EXPECT_EQ(upper->GetFamily(), WString(L"Arial")); // the first request's text stays

    const RCPtr<LFont> bold = Make(L"Arial", 9.0f, 1);
    const RCPtr<LFont> larger = Make(L"Arial", 9.5f, 0);
    // The repeated requests for Arial and ARIAL used up no ids: if arial has 7, bold has 8 and
    // larger has 9.
    EXPECT_EQ(bold->GetUniqueID(), arial->GetUniqueID() + 1);
    EXPECT_EQ(larger->GetUniqueID(), arial->GetUniqueID() + 2);
    EXPECT_EQ(LFont::GetUniqueID(*larger), larger->GetUniqueID());
    EXPECT_EQ(bold->GetStyle(), 1);
    EXPECT_EQ(larger->GetSize(), 9.5f);

    // Other families, letters outside ASCII and NaN sizes are separate fonts.
    EXPECT_NE(Make(L"Arial Black", 9.0f, 0).Get(), arial.Get());
    EXPECT_NE(Make(L"\u00c9cole", 9.0f, 0).Get(), Make(L"\u00e9cole", 9.0f, 0).Get());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal even to itself, so a lookup by that size cannot match: each request makes
    // another font, and FindFont answers -1 although two were just made.
    EXPECT_NE(Make(L"Arial", nan, 0).Get(), Make(L"Arial", nan, 0).Get());
    EXPECT_EQ(LFont::FindFont(L"Arial", nan, 0), -1);
}

TEST(FontTest, FindFontSearchesFromTheNewest) {
    const RCPtr<LFont> font = Make(L"Find Font Family", 11.0f, 2);
    // The index follows the order of registration, so the font just made is at the count minus
    // one.
    EXPECT_EQ(LFont::FindFont(L"find font family", 11.0f, 2), LFont::GetRegisteredCount() - 1);
    EXPECT_EQ(LFont::FindFont(L"Find Font Family", 11.0f, 0), -1);
    EXPECT_EQ(LFont::FindFont(L"Find Font Family", 11.5f, 2), -1);
}

// A size past what a window shows is drawn and measured at the largest that
// fits one, while the font keeps the size asked for (what the skin says, and
// what the skin editor shows and exports). Each such font made writes one
// debug line naming both sizes; using it again writes nothing.
TEST(FontTest, ASizePastTheBoundIsDrawnAtItWithOneLineForTheFont) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float bound = LFont::kMaxDrawnSize;
    const struct {
        float asked;
        int32_t style;
        float drawn;
        const char* line; // nullptr: none
    } rows[] = {
        {12.0f, 0, 12.0f, nullptr},
        {bound, 0, bound, nullptr},
        {1000.0f, 0, bound, "Font \"Cut Family\" (style 0) of 1000 points is drawn at 180 points"},
        {1000.0f, 1, bound, "Font \"Cut Family\" (style 1) of 1000 points is drawn at 180 points"},
        {1e30f, 0, bound, "Font \"Cut Family\" (style 0) of 1e+30 points is drawn at 180 points"},
        {infinity, 0, bound, "Font \"Cut Family\" (style 0) of inf points is drawn at 180 points"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asked);
        // A line the same as the last is counted, not written, in a burst: the capture starts anew.
        DebugOutput::Instance().FlushRepeats();
        testing::internal::CaptureStderr();
        const RCPtr<LFont> font = Make(L"Cut Family", row.asked, row.style);
        // The second request is made while stderr is still captured, so a line written on reuse
        // would show up in the log.
        EXPECT_EQ(Make(L"Cut Family", row.asked, row.style).Get(), font.Get());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(font->GetAskedSize(), row.asked);
        EXPECT_EQ(font->GetSize(), row.drawn);
        // The lookup goes by the size asked for, not the drawn one. The style 0 rows for the
        // bound, 1000, 1e30 and infinity are all drawn at the bound and are still four fonts.
        EXPECT_EQ(LFont::FindFont(L"Cut Family", row.asked, row.style), LFont::GetRegisteredCount() - 1);
        if (!row.line) {
            EXPECT_EQ(log, "");
            continue;
        }
        const size_t at = log.find(row.line);
        ASSERT_NE(at, std::string::npos) << log;
        // The first newline being the last character means that exactly one line was written.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    }
    // A NaN size, which no back end draws, is no size past the bound.
    DebugOutput::Instance().FlushRepeats();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(std::isnan(Make(L"Cut Family", std::numeric_limits<float>::quiet_NaN(), 0)->GetSize()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FontTest, ReleasingReferencesUnregisters) {
    // This reference keeps the font alive after it is unregistered. The second ReleaseReferences
    // therefore still has an object to answer for, and the new font at the end cannot reuse the
    // old address and compare equal by chance.
    const RCPtr<LFont> font = Make(L"Released Family", 8.0f, 0);
    const int32_t count = LFont::GetRegisteredCount();
    EXPECT_EQ(font->ReleaseReferences(), S_OK);
    EXPECT_EQ(LFont::GetRegisteredCount(), count - 1);
    EXPECT_EQ(font->ReleaseReferences(), E_FAIL);
    // A new request makes a new font.
    EXPECT_NE(Make(L"Released Family", 8.0f, 0).Get(), font.Get());
}

class FontMetricsTest : public ::testing::Test {
protected:
    // Declared before app because members are constructed in order of declaration and app is given
    // the clock.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
};

TEST_F(FontMetricsTest, MetricsAreAskedOnce) {
    // The recording renderer measures by the font's own size.
    const auto& renderer = app.GetRecordingRenderer();
    const RCPtr<LFont> font = Make(L"Metrics Family", 12.0f, 0);
    // For a size of 12 the ascent comes back as -12 and the descent as 3; the line height of 15 is
    // the two extents together.
    EXPECT_EQ(font->GetAscent(), -12);
    EXPECT_EQ(font->GetDescent(), 3);
    EXPECT_EQ(font->QueryMetrics(), 15);
    const auto asked = renderer->Named("GetFontMetrics");
    // Three queries led to one renderer call: the first one fetches all the metrics and the font
    // keeps them.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].object, static_cast<const void*>(font.Get()));
}

// A renderer that cannot load a font leaves the line height unknown.
class FailingRenderer : public TQTest::RecordingRenderer {
public:
    HRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                           int32_t& descent) override {
        // Leaves the three results unwritten and only counts the request.
        ++asked;
        return E_FAIL;
    }
    int32_t asked = 0;
};

TEST_F(FontMetricsTest, UnknownMetricsAreAskedAgain) {
    const RCPtr<FailingRenderer> renderer(new FailingRenderer());
    // The fixture makes a new app for each test, so the renderer need not be put back afterwards.
    app.SetMeasurementRenderer(renderer);
    const RCPtr<LFont> font = Make(L"Unloadable Family", 10.0f, 0);
    EXPECT_EQ(font->QueryMetrics(), -1);
    EXPECT_EQ(font->GetAscent(), 0);
    // A failure is not kept as an answer: QueryMetrics and GetAscent each ask the renderer again.
    EXPECT_EQ(renderer->asked, 2);
}

// A plain TEST instead of the fixture, so no FakeFrameworkApp is constructed and there is no
// renderer to ask.
TEST(FontNoAppTest, WithoutAnApplicationMetricsStayUnknown) {
    const RCPtr<LFont> font = Make(L"No App Family", 10.0f, 0);
    EXPECT_EQ(font->QueryMetrics(), -1);
}

// A source whose lists a test can change between reads. Full names and families are counted apart,
// to show which list was read; the counters are mutable because the overrides are const.
class FakeFontNames : public Platform::FontNameEnumerator {
public:
    std::vector<std::string> ListFullNames() const override {
        ++calls;
        return names;
    }
    std::vector<std::string> ListFamilyNames() const override {
        ++familyCalls;
        return families;
    }
    std::vector<std::string> names;
    std::vector<std::string> families;
    mutable int32_t calls = 0;
    mutable int32_t familyCalls = 0;
};

TEST(InstalledFontNamesTest, ComparesFullNamesIgnoringCase) {
    FakeFontNames source;
    // The last name is split into two literals because a hex escape takes in every hex digit that
    // follows and would swallow the c.
    source.names = {"Arial",
                    "Arial Bold",
                    "Montserrat Regular",
                    "Montserrat Bold",
                    "Noto Sans CJK JP",
                    "\xc3\x89"
                    "cole"};
    InstalledFontNames names(source);
    struct Row {
        const wchar_t* name;
        bool installed;
    } rows[] = {
        {L"Arial", true},           {L"ARIAL", true},
        {L"arial bold", true},      {L"Arial Black", false},
        {L"Montserrat", true}, // the regular face's full name is shortened
        {L"montserrat", true},      {L"Montserrat Regular", false},
        {L"Montserrat Bold", true}, {L"Noto Sans CJK", false}, // full names, not families
        {L"\u00c9cole", true},      {L"\u00e9cole", false},    // only ASCII letters fold
    };
    for (const Row& row : rows)
        EXPECT_EQ(names.Contains(row.name), row.installed) << WString(row.name);
    // Eleven lookups share a single read of the source.
    EXPECT_EQ(source.calls, 1);
    // Six names went in and six are kept: the shortened Montserrat takes the place of the regular
    // face's full name and is not added beside it.
    EXPECT_EQ(names.GetNames().GetCount(), 6u);
}

TEST(InstalledFontNamesTest, EmptyListIsReadAgain) {
    FakeFontNames source;
    InstalledFontNames names(source);
    EXPECT_FALSE(names.Contains(L"Arial"));
    source.names = {"Arial"};
    EXPECT_TRUE(names.Contains(L"Arial"));
    // The list is kept once it has a name in it, so this change goes unseen. The two reads counted
    // below are the empty one and the one that found Arial.
    source.names = {"Courier"};
    EXPECT_FALSE(names.Contains(L"Courier"));
    EXPECT_EQ(source.calls, 2);
}

TEST(InstalledFontNamesTest, FamiliesComeOnceInAscendingOrderIgnoringCase) {
    FakeFontNames source;
    InstalledFontNames names(source);
    EXPECT_EQ(names.GetFamilies().GetCount(), 0u);
    // Eight entries give five families: the empty one is dropped and the three spellings of DejaVu
    // Sans become one, under the first spelling. Sorting without regard to case puts arial ahead
    // of DejaVu Sans, where a plain character order would put it last.
    source.families = {"Liberation Sans", "DejaVu Sans", "dejavu sans", "",
                       "Liberation Mono", "DejaVu Sans", "arial",       "Zapfino"};
    const StringArray& families = names.GetFamilies();
    std::vector<std::wstring> listed;
    for (const WString& family : families)
        listed.push_back(family.ToStdWString());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"arial", L"DejaVu Sans", L"Liberation Mono",
                                                 L"Liberation Sans", L"Zapfino"}));
    source.families = {"Other"};
    EXPECT_EQ(names.GetFamilies().GetCount(), 5u) << "kept once read";
    // The empty first answer was not kept, so the list was read once more and then no further.
    EXPECT_EQ(source.familyCalls, 2);
    EXPECT_EQ(source.calls, 0) << "the full names are not needed for the families";
}

TEST(InstalledFontNamesTest, SystemFontsComeFromFontconfig) {
    // Needs DejaVu Sans and its bold face installed on the machine that runs the tests.
    EXPECT_TRUE(IsFontInstalled(L"DejaVu Sans"));
    EXPECT_TRUE(IsFontInstalled(L"dejavu sans bold"));
    EXPECT_FALSE(IsFontInstalled(L"Quorple Nonesuch Sans"));
}

} // namespace
} // namespace TQ
