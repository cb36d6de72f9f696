/*
 * Checks how LFontText breaks a text into lines, places them in its box and decides when to
 * measure again. The tests set text, font, wrapping, box and alignment, call Layout, then read the
 * lines and their rectangles or count the MeasureText calls behind them. Measurements come from
 * the renderer held by the fake app: the recording one makes widths exact, so the tables can state
 * results by hand, and some tests swap in a shifted, a null or a drawing renderer. A deliberately
 * simple break function serves as the reference for the wrapping.
 */
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Renderer.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace TQ;

// The initialiser runs for its effect during static initialisation, before a test body starts.
// Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kGraphicsEnvironment = TQTest::InstallGraphicsEnvironment();

// The recording renderer measures every character as wide as the font size;
// the line height is the size plus a quarter of it, each rounded.
RCPtr<LFont> FixedFont(float size) {
    RCPtr<LFont> font;
    // Fonts of equal values come out of a registry, so two calls with one size normally yield the
    // same object. FontOfEqualValuesKeepsTheLayout has to take a font out of it first to get a
    // second one.
    LFont::Create(font, L"Fixed Width Test", size, 0);
    return font;
}

// Plain standard strings let a whole list of lines be compared with an expected one in a single
// check.
std::vector<std::wstring> Texts(const StringArray& lines) {
    std::vector<std::wstring> texts;
    for (const WString& line : lines.Items())
        texts.push_back(line.ToStdWString());
    return texts;
}

// googletest builds a new fixture for each test, so a measuring renderer swapped in by one test
// does not reach the next.
class FontTextTest : public testing::Test {
protected:
    // Only sets values and leaves Layout to the caller, so the lines stay empty until a test asks
    // for them. The default alignment of 0 puts the text at the left and top of the box.
    RCPtr<LFontText> MakeText(const wchar_t* text, float fontSize, bool wrap, int32_t boxWidth,
                              int32_t boxHeight, float xAlignment = 0.0f, float yAlignment = 0.0f) {
        RCPtr<LFontText> fontText = LFontText::Create();
        fontText->SetText(text);
        fontText->SetFont(FixedFont(fontSize));
        fontText->SetWordWrap(wrap);
        fontText->SetBoxSize(boxWidth, boxHeight);
        fontText->SetAlignment(xAlignment, yAlignment);
        return fontText;
    }
    // Counts the calls recorded since the last ClearOps, so a test clears the recorder before the
    // step it wants to count.
    size_t MeasureCount() const { return recorder().Named("MeasureText").size(); }
    TQTest::RecordingRenderer& recorder() const { return *app.GetRecordingRenderer(); }

    // Must stay declared before app, which is built with a reference to it: members are
    // constructed in this order and destroyed in reverse.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
};

// A line's x is xAlignment * (box width - line width). Its y is yAlignment * (box height - height
// of all lines), plus the heights of the lines above it. The empty text shows both: 0.5 * (100 -
// 0) = 50 and 0.5 * (50 - 13) = 18.5. Nothing is clamped to the box, so free space may be
// negative: three lines of 16 in a box 20 high, aligned to the bottom, start at 20 - 48 = -28.
TEST_F(FontTextTest, LayoutPlacesLinesInTheBox) {
    struct Row {
        const char* what;
        const wchar_t* text;
        bool wrap;
        int32_t boxWidth, boxHeight;
        float xAlignment, yAlignment, fontSize;
        std::vector<std::wstring> lines;
        std::vector<RectT<float>> rects;
    } rows[] = {
        // Size 10: characters 10 wide, lines 13 high.
        {"empty text is one empty line", L"", false, 100, 50, 0.5f, 0.5f, 10, {L""}, {{50, 18.5f, 0, 13}}},
        {"line feed in the middle",
         L"ab\ncd",
         false,
         100,
         50,
         0,
         0,
         10,
         {L"ab", L"cd"},
         {{0, 0, 20, 13}, {0, 13, 20, 13}}},
        {"final line feed", L"ab\n", false, 100, 50, 0, 0, 10, {L"ab"}, {{0, 0, 20, 13}}},
        {"a carriage return stays in its line",
         L"ab\r\ncd",
         false,
         100,
         50,
         0,
         0,
         10,
         {L"ab\r", L"cd"},
         {{0, 0, 30, 13}, {0, 13, 20, 13}}},
        {"without wrapping a long line overflows",
         L"abcd efgh",
         false,
         40,
         50,
         0,
         0,
         10,
         {L"abcd efgh"},
         {{0, 0, 90, 13}}},
        {"the blank at a break is dropped",
         L"abcd efgh",
         true,
         40,
         50,
         0,
         0,
         10,
         {L"abcd", L"efgh"},
         {{0, 0, 40, 13}, {0, 13, 40, 13}}},
        {"a text as wide as the box breaks at its blank",
         L"ab cd",
         true,
         50,
         50,
         0,
         0,
         10,
         {L"ab", L"cd"},
         {{0, 0, 20, 13}, {0, 13, 20, 13}}},
        {"a long word overflows to the left when centred",
         L"abcdefgh",
         true,
         40,
         50,
         0.5f,
         0,
         10,
         {L"abcdefgh"},
         {{-20, 0, 80, 13}}},
        {"a hyphenated word breaks after its last hyphen",
         L"ab-cd-efgh",
         true,
         70,
         50,
         0,
         0,
         10,
         {L"ab-cd-", L"efgh"},
         {{0, 0, 60, 13}, {0, 13, 40, 13}}},
        {"a hyphen in the word after the last blank",
         L"ab cd-efgh",
         true,
         70,
         50,
         0,
         0,
         10,
         {L"ab cd-", L"efgh"},
         {{0, 0, 60, 13}, {0, 13, 40, 13}}},
        {"a trailing hyphen is no break point",
         L"abcdefg-",
         true,
         40,
         50,
         0,
         0,
         10,
         {L"abcdefg-"},
         {{0, 0, 80, 13}}},
        {"blanks before a break stay, after it go",
         L"ab   cd",
         true,
         30,
         50,
         0,
         0,
         10,
         {L"ab ", L"cd"},
         {{0, 0, 30, 13}, {0, 13, 20, 13}}},
        {"empty paragraphs stay when wrapping",
         L"ab\n\ncd",
         true,
         100,
         50,
         0,
         0,
         10,
         {L"ab", L"", L"cd"},
         {{0, 0, 20, 13}, {0, 13, 0, 13}, {0, 26, 20, 13}}},
        {"x alignment 0.5 centres a 40-wide line",
         L"abcd",
         false,
         100,
         50,
         0.5f,
         0,
         10,
         {L"abcd"},
         {{30, 0, 40, 13}}},
        {"right alignment", L"abcd", false, 100, 50, 1, 0, 10, {L"abcd"}, {{60, 0, 40, 13}}},
        // Size 13: lines 16 high.
        {"three lines centred vertically",
         L"a\nb\nc",
         false,
         100,
         100,
         0,
         0.5f,
         13,
         {L"a", L"b", L"c"},
         {{0, 26, 13, 16}, {0, 42, 13, 16}, {0, 58, 13, 16}}},
        {"text taller than its box starts above it",
         L"a\nb\nc",
         false,
         100,
         20,
         0,
         1,
         13,
         {L"a", L"b", L"c"},
         {{0, -28, 13, 16}, {0, -12, 13, 16}, {0, 4, 13, 16}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RCPtr<LFontText> text = MakeText(row.text, row.fontSize, row.wrap, row.boxWidth, row.boxHeight,
                                         row.xAlignment, row.yAlignment);
        // Layout returns the number of lines, which must agree with both the texts and the
        // rectangles.
        EXPECT_EQ(text->Layout(), static_cast<int32_t>(row.lines.size()));
        EXPECT_EQ(Texts(text->GetLines()), row.lines);
        // Stops the test on a mismatch, because the loop below dereferences one rectangle per
        // expected entry.
        ASSERT_EQ(text->GetLineRects().GetCount(), row.rects.size());
        for (size_t i = 0; i < row.rects.size(); ++i) {
            const RectT<float>& rect = *text->GetLineRects().GetAt(static_cast<uint32_t>(i));
            EXPECT_EQ(rect, row.rects[i]) << "line " << i << ": " << rect.x << ", " << rect.y << ", "
                                          << rect.width << ", " << rect.height;
        }
    }
}

// The break rule written the plain way: every candidate tried from the
// longest, measuring each.
int32_t FittingLengthFromTheLongest(LMeasurementRenderer& measurer, const RCPtr<LFont>& font, float width,
                                    const std::wstring& text) {
    // The right edge of the first n characters, which includes any offset at which the measured
    // text starts.
    const auto right = [&](size_t n) {
        return measurer.MeasureText(text.substr(0, n).c_str(), font).Right();
    };
    // The comparison is strict: a text exactly as wide as the box goes on to look for a break. "ab
    // cd" at width 50 therefore gives 2, while "abcd" at 40 has no break point and still comes
    // back whole below.
    if (width > right(text.size()))
        return static_cast<int32_t>(text.size());
    // Shortened to its last break point in each round until one fits. For "ab   cd" at 30 the
    // blank at 4 is too far (40), so "ab  " remains; its blank at 3 fits (30) and the result is 3,
    // the line "ab " with one blank kept.
    std::wstring candidate = text;
    for (;;) {
        const size_t blank = candidate.rfind(L' ');
        // A blank at position 0 is no break point, since breaking there would give an empty line
        // and use up no text.
        if (blank != std::wstring::npos && blank >= 1) {
            if (right(blank) > width) {
                // Cuts off the blank itself too, so the next search finds an earlier one and the
                // loop comes to an end.
                candidate.resize(blank);
                continue;
            }
            // Without a hyphen rfind gives npos, and adding 1 wraps it to 0, which is never beyond
            // the blank. With one, the line may reach into the next word: "ab cd-efgh" at 70 has
            // its blank at 2 and its hyphen end at 6, and 60 fits, so the result is 6.
            const size_t hyphenEnd = candidate.rfind(L'-') + 1;
            if (hyphenEnd > blank && right(hyphenEnd) <= width)
                return static_cast<int32_t>(hyphenEnd);
            return static_cast<int32_t>(blank);
        }
        // The last character is left out of the search. A candidate cut after a hyphen ends in
        // that hyphen, and finding it again would repeat the same round forever. "ab-cd-efgh" at
        // 50 is first cut to "ab-cd-" (60), then the earlier hyphen gives 3.
        const size_t hyphenEnd =
            candidate.empty() ? 0 : candidate.substr(0, candidate.size() - 1).rfind(L'-') + 1;
        // No break point is left, so the word is returned whole even if it is wider than the box.
        if (hyphenEnd == 0)
            return static_cast<int32_t>(candidate.size());
        if (right(hyphenEnd) > width) {
            candidate.resize(hyphenEnd);
            continue;
        }
        return static_cast<int32_t>(hyphenEnd);
    }
}

// Compares the real search with the plain rule in two ways: single lines through GetFittingLength,
// then whole paragraphs through WrapLines, where one line's result can influence the next.
TEST_F(FontTextTest, BreaksWhereTryingEveryCandidateWould) {
    const RCPtr<LFontText> text = MakeText(L"", 10, true, 100, 50);
    const std::wstring texts[] = {
        L"",
        L"a",
        L"alpha beta gamma delta epsilon",
        L" leading blank and  double  blanks ",
        L"step-by-step sequencer with a swing-amount",
        L"one-two-three-four-five",
        L"x - y -- z",
        L"trailing-",
    };
    for (const std::wstring& words : texts) {
        // Characters are 10 wide, so steps of 5 hit both exact prefix widths, where < and <=
        // differ, and widths between them. Zero and negative widths fit no character at all.
        for (int width = -10; width <= 320; width += 5) {
            // A fresh text each time: nothing learned from another width.
            const int32_t expected =
                FittingLengthFromTheLongest(recorder(), text->GetFont(), static_cast<float>(width), words);
            EXPECT_EQ(text->GetFittingLength(&recorder(), static_cast<float>(width), words.c_str()), expected)
                << "'" << WString(words.c_str()) << "' at " << width;
        }
    }
    // Wrapping a long paragraph learns from line to line and still breaks
    // where the plain rule does.
    const std::wstring paragraph = L"the arpeggiator steps through held notes in order while gate and swing "
                                   L"shape each step of a long-winded pattern across octaves";
    for (int width = 30; width <= 300; width += 7) {
        text->SetText(paragraph.c_str());
        StringArray lines;
        text->WrapLines(&recorder(), static_cast<float>(width), lines);
        // Holds the text not yet given to a line, so the reference breaks exactly what the
        // wrapping had left at that point.
        std::wstring rest = paragraph;
        for (const WString& line : lines.Items()) {
            const int32_t expected =
                FittingLengthFromTheLongest(recorder(), text->GetFont(), static_cast<float>(width), rest);
            // Must stop at the first difference: rest is advanced by the expected length, so later
            // lines would be compared with the wrong text.
            ASSERT_EQ(line.ToStdWString(), rest.substr(0, static_cast<size_t>(expected))) << "at " << width;
            rest = rest.substr(static_cast<size_t>(expected));
            // Blanks after a break belong to no line. If only blanks are left, the search gives
            // npos and everything is erased; after a hyphen break nothing is.
            rest.erase(0, rest.find_first_not_of(L" "));
        }
        // Catches a wrapping that stops early, which the loop over the lines it did return would
        // not notice.
        EXPECT_TRUE(rest.empty()) << "at " << width;
    }
}

TEST_F(FontTextTest, LayoutMeasuresOnlyWhatChanged) {
    RCPtr<LFontText> text = MakeText(L"abcd efgh ijkl", 10, true, 50, 50);
    recorder().ClearOps();
    EXPECT_EQ(text->Layout(), 3);
    // Finding the breaks takes measurements beyond the one per line needed for placing.
    EXPECT_GT(MeasureCount(), 3u);

    // Drawing again measures nothing.
    recorder().ClearOps();
    EXPECT_EQ(text->Layout(), 3);
    EXPECT_EQ(MeasureCount(), 0u);

    // A new alignment places the lines again without wrapping anew.
    EXPECT_TRUE(text->SetAlignment(0.5f, 0));
    EXPECT_EQ(text->Layout(), 3);
    // One measurement for each of the three lines. The count still starts at the last ClearOps, as
    // the Layout in between added none. The first line then stands at 0.5 * (50 - 40) = 5.
    EXPECT_EQ(MeasureCount(), 3u);
    EXPECT_EQ(text->GetLineRects().GetAt(0)->x, 5.0f);

    // Setting what is already set keeps everything.
    recorder().ClearOps();
    // Setters return whether the value changed, and false means that the existing layout remains
    // valid.
    EXPECT_FALSE(text->SetAlignment(0.5f, 0));
    EXPECT_FALSE(text->SetText(L"abcd efgh ijkl"));
    EXPECT_FALSE(text->SetWordWrap(true));
    EXPECT_FALSE(text->SetBoxSize(50, 50));
    text->Layout();
    EXPECT_EQ(MeasureCount(), 0u);

    // A new box, text or wrapping lays out again.
    EXPECT_TRUE(text->SetBoxSize(100, 50));
    // In a box of 100 "abcd efgh" fits with 90, leaving "ijkl" for the second line.
    EXPECT_EQ(text->Layout(), 2);
    EXPECT_TRUE(text->SetWordWrap(false));
    EXPECT_EQ(text->Layout(), 1);
    EXPECT_TRUE(text->SetText(L"a\nb"));
    EXPECT_EQ(text->Layout(), 2);
}

TEST_F(FontTextTest, FontOfEqualValuesKeepsTheLayout) {
    RCPtr<LFontText> text = MakeText(L"abc", 10, false, 100, 50);
    const RCPtr<LFont> first = text->GetFont();
    text->Layout();

    // Take the font out of the registry so that the same values make another object.
    ASSERT_EQ(first->ReleaseReferences(), S_OK);
    const RCPtr<LFont> second = FixedFont(10);
    // The precondition of the whole test: with one shared object the checks below would prove
    // nothing about equal values.
    ASSERT_NE(second.Get(), first.Get());
    recorder().ClearOps();
    // Returns false because the values are equal, yet the text takes over the new object. The
    // layout survives, as the zero measurements after the next Layout show.
    EXPECT_FALSE(text->SetFont(second));
    EXPECT_EQ(text->GetFont().Get(), second.Get());
    text->Layout();
    EXPECT_EQ(MeasureCount(), 0u);

    EXPECT_TRUE(text->SetFont(FixedFont(12)));
    // A font of another size drops the lines at once; they stay empty until the next Layout.
    EXPECT_EQ(text->GetLineRects().GetCount(), 0u);
    // Null counts as a value of its own: going to it and back are changes, setting it twice is
    // not.
    EXPECT_TRUE(text->SetFont(nullptr));
    EXPECT_FALSE(text->SetFont(nullptr));
    EXPECT_TRUE(text->SetFont(second));
}

TEST_F(FontTextTest, NaNAlignmentAlwaysPlacesAgain) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RCPtr<LFontText> text = MakeText(L"abc", 10, false, 100, 50, nan, 0);
    text->Layout();
    // NaN compares unequal even to itself, so setting the same NaN again counts as a change and
    // discards the placed lines.
    EXPECT_TRUE(text->SetAlignment(nan, 0));
    EXPECT_EQ(text->GetLineRects().GetCount(), 0u);
}

TEST_F(FontTextTest, TextWidthRoundsUpAlmostAWholePixel) {
    struct Row {
        const wchar_t* text;
        float fontSize;
        int32_t width;
    } rows[] = {
        {L"a", 10.005f, 10}, {L"a", 10.2f, 11}, {L"", 10, 0}, {L"ab\nabcd\nabc", 10, 40}, {L"abcd", 10, 40},
    };
    for (const Row& row : rows) {
        // The box and the wrapping do not matter.
        RCPtr<LFontText> text = MakeText(row.text, row.fontSize, true, 5, 5);
        // A tiny excess is dropped, so 10.005 gives 10, while 10.2 needs a further pixel and gives
        // 11. With several lines the widest decides: "abcd" makes 40.
        EXPECT_EQ(text->GetTextWidth(), row.width) << WString(row.text) << " at " << row.fontSize;
        // Asking for the width leaves no lines behind, so it does not stand in for Layout.
        EXPECT_EQ(text->GetLines().GetCount(), 0u);
    }
}

TEST_F(FontTextTest, TextHeightCountsTheLinesAtAWidth) {
    RCPtr<LFontText> wrapped = MakeText(L"abcd efgh ijkl", 10, true, 500, 50);
    // The width passed in replaces that of the box, which is 500 here: at 50 each word takes its
    // own line, at 500 the whole text of 140 fits on one.
    EXPECT_EQ(wrapped->GetTextHeight(50), 3 * 13);
    EXPECT_EQ(wrapped->GetTextHeight(500), 13);
    EXPECT_EQ(wrapped->GetLines().GetCount(), 0u);
    RCPtr<LFontText> plain = MakeText(L"abcd efgh\nijkl", 10, false, 500, 50);
    // Without wrapping the width has no effect and only the line feed separates lines.
    EXPECT_EQ(plain->GetTextHeight(10), 2 * 13);
}

// The extent spans the text and the corner (0, 0) of the box. The centred line ends at 30 + 40 =
// 70 and 18.5 + 13 = 31.5, rounded up to 32. The overflowing word runs from -20 to 60, so its part
// left of the box counts and the width is 80.
TEST_F(FontTextTest, ExtentIncludesTheBoxCorner) {
    // Wider than the extent may be at the largest size text is drawn at.
    const std::wstring longLine(50000, L'a');
    struct Row {
        const char* what;
        const wchar_t* text;
        bool wrap;
        int32_t boxWidth;
        float xAlignment, yAlignment, fontSize;
        int32_t width, height;
    } rows[] = {
        // "abcd" at (30, 18.5) of 40 x 13.
        {"centred line", L"abcd", false, 100, 0.5f, 0.5f, 10, 70, 32},
        {"line left of the box", L"abcdefgh", true, 40, 0.5f, 0, 10, 80, 13},
        {"two lines", L"ab\nabcd", false, 100, 0, 0, 10, 40, 26},
        {"limited", longLine.c_str(), false, 100, 0, 0, 1e7f, 8388608, 225},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RCPtr<LFontText> text =
            MakeText(row.text, row.fontSize, row.wrap, row.boxWidth, 50, row.xAlignment, row.yAlignment);
        // Starts at a value no row expects, so an output that is never written fails the check.
        int32_t width = -1;
        int32_t height = -1;
        // No Layout call comes first: GetExtent has to work out the line positions by itself.
        text->GetExtent(width, height);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

// Measures like the recording renderer, but every text starts 3 to the right.
class ShiftedMeasurer : public TQTest::RecordingRenderer {
public:
    static RCPtr<ShiftedMeasurer> Create() { return RCPtr<ShiftedMeasurer>(new ShiftedMeasurer()); }
    RectT<float> MeasureText(const WString& text, const RCPtr<LFont>& font) override {
        RectT<float> rect = RecordingRenderer::MeasureText(text, font);
        // Only the start moves and the width stays, so the right edge of "ab" becomes 3 + 20 = 23.
        rect.x = 3;
        return rect;
    }
};

TEST_F(FontTextTest, MeasuredOffsetCountsAsWidth) {
    app.SetMeasurementRenderer(ShiftedMeasurer::Create());
    RCPtr<LFontText> text = MakeText(L"ab", 10, false, 100, 50, 1, 0);
    text->Layout();
    // The line is as wide as its right edge, 23, not the measured width of 20. Aligned right it
    // starts at 100 - 23 = 77 and ends exactly at the box edge.
    EXPECT_EQ(*text->GetLineRects().GetAt(0), (RectT<float>(77, 0, 23, 13)));
    EXPECT_EQ(text->GetTextWidth(), 23);
}

TEST_F(FontTextTest, WithoutMeasuringRendererNothingIsMeasured) {
    app.SetMeasurementRenderer(nullptr);
    RCPtr<LFontText> text = LFontText::Create();
    text->SetText(L"abcd efgh");
    text->SetWordWrap(true);
    text->SetBoxSize(30, 20);
    text->SetAlignment(0.5f, 0.5f);
    EXPECT_EQ(text->Layout(), 1);
    // Wrapping is on, but without measurements the text remains one line of zero size, placed at
    // half the box: 0.5 * 30 and 0.5 * 20.
    EXPECT_EQ(*text->GetLineRects().GetAt(0), (RectT<float>(15, 10, 0, 0)));
    EXPECT_EQ(text->GetTextWidth(), 0);
}

// With the end ellipsis a line wider than its box keeps the start that fits
// with "…"; a line that fits, and a wrapped text, stay as they are.
TEST_F(FontTextTest, EndEllipsisCutsOnlyLinesWiderThanTheBox) {
    // Size 10: every character, "…" too, is 10 wide.
    const struct {
        const char* what;
        const wchar_t* text;
        bool wrap;
        int32_t boxWidth;
        std::vector<std::wstring> lines;
    } rows[] = {
        {"a narrower line stays", L"abcdef", false, 100, {L"abcdef"}},
        {"a line as wide as the box stays", L"abcdef", false, 60, {L"abcdef"}},
        {"a wider line ends in the ellipsis", L"abcdefgh", false, 50, {L"abcd\u2026"}},
        {"blanks before the ellipsis go", L"ab cdefgh", false, 40, {L"ab\u2026"}},
        {"each line on its own", L"abcdefgh\nab", false, 50, {L"abcd\u2026", L"ab"}},
        {"nothing fits: the ellipsis alone", L"abcdef", false, 5, {L"\u2026"}},
        {"a wrapping text wraps instead", L"abcd efgh", true, 40, {L"abcd", L"efgh"}},
    };
    // "abcdefgh" in 50 keeps four characters, as these and the ellipsis fill the box exactly. "ab
    // cdefgh" in 40 has room for three, but the third is a blank and is dropped, leaving "ab" and
    // the ellipsis.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RCPtr<LFontText> text = MakeText(row.text, 10, row.wrap, row.boxWidth, 50, 1.0f);
        EXPECT_TRUE(text->SetEndEllipsis(true));
        text->Layout();
        EXPECT_EQ(Texts(text->GetLines()), row.lines);
        // Right-aligned, a cut line still starts inside the box (the lone
        // ellipsis is wider than its box).
        for (uint32_t i = 0; i < text->GetLines().GetCount(); ++i) {
            const RectT<float>& rect = *text->GetLineRects().GetAt(i);
            // In the box of 5 the ellipsis is 10 wide and, aligned right, starts at -5, so the
            // bounds below cannot hold for it.
            if (*text->GetLines().GetAt(i) == WString(L"\u2026"))
                continue;
            EXPECT_GE(rect.x, 0.0f);
            EXPECT_LE(rect.Right(), static_cast<float>(row.boxWidth));
        }
        // Without the ellipsis nothing is cut: the text is laid out again whole.
        EXPECT_TRUE(text->SetEndEllipsis(false));
        text->Layout();
        StringArray paragraphs;
        WString(row.text).Split(L"\n", paragraphs);
        // Lines equal the paragraphs split at line feeds only when the text does not wrap.
        if (!row.wrap) {
            EXPECT_EQ(Texts(text->GetLines()), Texts(paragraphs));
        }
    }
}

// A real font through the drawing renderer: the cut line fits its box, one
// more character would not, and a line that fits keeps every character.
TEST_F(FontTextTest, EndEllipsisWithARealFontFitsTheBox) {
    RCPtr<LRenderer> renderer;
    LRenderer::Create(renderer, LRenderer::kGdiPlus, RectT<long>(0, 0, 200, 200), nullptr);
    // Layout and the direct measurement further down must use the same renderer, or their widths
    // could not be compared.
    app.SetMeasurementRenderer(renderer);
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 11, 0);
    ASSERT_GT(font->QueryMetrics(), 0);
    const std::wstring name = L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl";
    constexpr int32_t kBox = 150;
    RCPtr<LFontText> text = LFontText::Create();
    text->SetText(name.c_str());
    text->SetFont(font);
    text->SetBoxSize(kBox, 20);
    text->SetEndEllipsis(true);
    ASSERT_EQ(text->Layout(), 1);
    const std::wstring shown = text->GetLines().GetAt(0)->ToStdWString();
    // An ellipsis alone would meet the checks below without showing that any of the text was kept.
    ASSERT_GT(shown.size(), 1u);
    EXPECT_EQ(shown.back(), L'\u2026');
    const std::wstring start = shown.substr(0, shown.size() - 1);
    // Searching backwards from position 0 can match only there, which makes this a test for a
    // common start.
    EXPECT_EQ(name.rfind(start, 0), 0u) << "the line is no start of the text";
    EXPECT_LE(text->GetLineRects().GetAt(0)->Right(), static_cast<float>(kBox));
    // One more character plus the ellipsis must exceed the box, which proves the cut is as late as
    // possible. The name has no blanks, so dropping blanks before the ellipsis cannot shorten the
    // line.
    const std::wstring longer = name.substr(0, start.size() + 1) + L"\u2026";
    EXPECT_GT(renderer->MeasureText(longer.c_str(), font).Right(), static_cast<float>(kBox));

    text->SetText(L"Panel");
    text->Layout();
    EXPECT_EQ(text->GetLines().GetAt(0)->ToStdWString(), L"Panel");
}

// A paragraph wrapped with a real font through the drawing renderer.
TEST_F(FontTextTest, WrappedRealFontFitsAndBreaksBetweenWords) {
    RCPtr<LRenderer> renderer;
    LRenderer::Create(renderer, LRenderer::kGdiPlus, RectT<long>(0, 0, 200, 200), nullptr);
    app.SetMeasurementRenderer(renderer);
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 11, 0);
    ASSERT_GT(font->QueryMetrics(), 0);

    const std::wstring words =
        L"The arpeggiator steps through the held notes in the chosen order while the gate length and swing "
        L"shape every step of the pattern";
    constexpr int32_t kBox = 120;
    RCPtr<LFontText> text = LFontText::Create();
    text->SetText(words.c_str());
    text->SetFont(font);
    text->SetWordWrap(true);
    text->SetBoxSize(kBox, 400);
    const int32_t count = text->Layout();
    // Enough lines for the checks between neighbours to mean something.
    ASSERT_GT(count, 3);
    std::wstring joined;
    for (int32_t i = 0; i < count; ++i) {
        const std::wstring line = text->GetLines().GetAt(static_cast<uint32_t>(i))->ToStdWString();
        const RectT<float>& rect = *text->GetLineRects().GetAt(static_cast<uint32_t>(i));
        EXPECT_LE(rect.Right(), static_cast<float>(kBox)) << "line " << i;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), L' ');
        EXPECT_NE(line.back(), L' ');
        // Lines are stacked without gaps, each as high as the font's QueryMetrics value.
        EXPECT_EQ(rect.y, static_cast<float>(i * font->QueryMetrics()));
        if (i + 1 < count) {
            // The next word would not have fitted.
            const std::wstring next = text->GetLines().GetAt(static_cast<uint32_t>(i + 1))->ToStdWString();
            // If the next line is a single word, find gives npos and substr takes all of it.
            const std::wstring longer = line + L" " + next.substr(0, next.find(L' '));
            // Equality is allowed because a remaining text exactly as wide as the box still breaks
            // at its blank.
            EXPECT_GE(renderer->MeasureText(longer.c_str(), font).Right(), static_cast<float>(kBox))
                << "line " << i;
        }
        joined += (i == 0 ? L"" : L" ") + line;
    }
    // The words contain no hyphen, so each break replaced one blank, and joining with blanks must
    // restore the text with nothing lost or repeated.
    EXPECT_EQ(joined, words);
}

} // namespace
