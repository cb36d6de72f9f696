// The settings tree's XML form: the exact property-list text the writer
// makes, escaping, numbers, the reader's handling of pieces, depth and
// malformed documents, and atomic file writes.
#include "SettingsTestFolder.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/XNode.h"

#include <clocale>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using TQ::XNode;

// Pins down the XML that the settings tree writes and how the reader takes it back. Most tests
// build a tree, turn it into text with ToXml, parse that text and compare, so writer and reader
// are checked against each other as well as against fixed strings. Others feed the reader
// hand-made documents that are split, malformed, too deep or written with Windows line ends. The
// last one makes file writes fail at set stages and checks that the old file survives. The header
// here takes three lines, which matters wherever an error's line number is expected.
constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n";

// The final false keeps a parse error off the standard error stream. A caller that wants the
// message passes a node to receive it.
std::unique_ptr<XNode> ParseQuietly(const std::string& text, XNode* errorNode = nullptr) {
    return XNode::Parse(text, "test", errorNode, false);
}

std::string Document(const std::string& body) {
    return std::string(kHeader) + body + "</plist>\n";
}

TEST(SettingsXml, WrittenSettingsHaveThePropertyListForm) {
    XNode root(nullptr, XNode::TypeDictionary);
    root.Find("Application", XNode::kFindCreate)->SetString("Corda One Program Editor");
    // The dot splits the path, so this makes a dictionary named 1_0_0 with one key in it. The
    // backslash has no special meaning in XML and is written as it stands.
    root.Find("1_0_0.PresetLastFolderPath", XNode::kFindCreate)->SetString("C:\\Music");
    EXPECT_EQ(root.ToXml(XNode::kWriteDocument),
              Document("<dict>\n"
                       "\t<key>Application</key><string>Corda One Program Editor</string>\n"
                       "\t<key>1_0_0</key><dict>\n"
                       "\t\t<key>PresetLastFolderPath</key><string>C:\\Music</string>\n"
                       "\t</dict>\n"
                       "</dict>\n"));
}

TEST(SettingsXml, EveryValueTypeHasItsElement) {
    XNode root(nullptr, XNode::TypeDictionary);
    root.Find("s", XNode::kFindCreate)->SetString("text");
    root.Find("t", XNode::kFindCreate)->SetBoolean(true);
    root.Find("f", XNode::kFindCreate)->SetBoolean(false);
    root.Find("i", XNode::kFindCreate)->SetInteger(-12);
    root.Find("r", XNode::kFindCreate)->SetReal(1.5f);
    root.Find("d", XNode::kFindCreate)->SetData("AAEC");
    // Only element 1 gets a value. Element 0 is created on the way as an empty dictionary, hence
    // the <dict/> ahead of the integer below.
    root.Find("a[1]", XNode::kFindCreate)->SetInteger(2);
    root.Find("e", XNode::kFindCreate)->SetType(XNode::TypeArray);
    XNode* marked = root.Find("m", XNode::kFindCreate);
    marked->SetInteger(1);
    // These two flags are saved as attributes even with no write options, unlike the volatile
    // mark, which needs kWriteStateAttributes.
    marked->SetFlag(XNode::kFlagVisible, true);
    marked->SetFlag(XNode::kFlagLocked, true);
    // Dictionary entries are written in the order they were added, with one tab for each level, so
    // the whole text can be compared.
    EXPECT_EQ(root.ToXml(0), "<dict>\n"
                             "\t<key>s</key><string>text</string>\n"
                             "\t<key>t</key><true/>\n"
                             "\t<key>f</key><false/>\n"
                             "\t<key>i</key><integer>-12</integer>\n"
                             "\t<key>r</key><real>1.500000</real>\n"
                             "\t<key>d</key><data>AAEC</data>\n"
                             "\t<key>a</key><array>\n"
                             "\t\t<dict/>\n"
                             "\t\t<integer>2</integer>\n"
                             "\t</array>\n"
                             "\t<key>e</key><array/>\n"
                             "\t<key>m</key><integer visible=\"true\" locked=\"true\">1</integer>\n"
                             "</dict>\n");
    // And the reader takes it back to the same tree.
    auto again = ParseQuietly(Document(root.ToXml(0)));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ToXml(0), root.ToXml(0));
    // The mask limits the comparison to the two saved flags, so other state bits of the node can't
    // upset it.
    EXPECT_EQ(again->Find("m")->GetFlags() & (XNode::kFlagVisible | XNode::kFlagLocked),
              XNode::kFlagVisible | XNode::kFlagLocked);
}

TEST(SettingsXml, RealsHaveSixDecimalsWhateverTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string it returned earlier, so the name is copied
    // before the locale changes.
    const std::string saved = previous ? previous : "C";
    // This locale has a decimal comma, which would turn 0.1 into "0,100000" if the writer followed
    // it. Where it isn't installed, the call returns null and the locale stays as it was.
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    XNode root(nullptr, XNode::TypeDictionary);
    root.Find("a", XNode::kFindCreate)->SetReal(0.1f);
    root.Find("b", XNode::kFindCreate)->SetReal(-2.25f);
    const std::string text = root.ToXml(0);
    // Parsing happens before the locale is restored, so the reader too must take the point as
    // decimal sign. The restore comes ahead of the checks because a failed ASSERT returns at once
    // and would leave the changed locale to later tests.
    auto again = ParseQuietly(text);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(text.find("<real>0.100000</real>"), std::string::npos) << text;
    EXPECT_NE(text.find("<real>-2.250000</real>"), std::string::npos) << text;
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->Find("b")->GetReal(), -2.25f);
    if (!commaLocale)
        GTEST_LOG_(INFO) << "no de_DE locale here: checked in the C locale only";
}

TEST(SettingsXml, KeysAndValuesAreEscapedAndReadBackUnchanged) {
    // The text "&amp;" has to come back as those five characters, so its ampersand must be escaped
    // again when written instead of passing for an entity that is already there.
    const char* texts[] = {
        "a<b", "&", "'quoted'", "\"double\"", "x > y", "&amp;", "<&>\"'", "C:\\Music & <Songs>", "Ünïcødé ✓"};
    for (const char* text : texts) {
        XNode root(nullptr, XNode::TypeDictionary);
        // Giving the parent to the constructor links the node into root, which then owns it, so
        // the test does not delete it. SetKey takes the text as it is, not as a path.
        XNode* node = new XNode(&root, XNode::TypeString);
        node->SetKey(text);
        node->SetString(text);
        XNode* data = new XNode(&root, XNode::TypeData);
        data->SetKey("data");
        data->SetData(text);
        const std::string xml = root.ToXml(XNode::kWriteDocument);
        auto again = ParseQuietly(xml);
        ASSERT_NE(again, nullptr) << text << "\n" << xml;
        // The node is fetched by position because its key is itself under test.
        const XNode* read = again->GetChildAt(0);
        ASSERT_NE(read, nullptr) << text;
        EXPECT_EQ(read->GetKey(), text);
        EXPECT_EQ(read->GetText(), text);
        EXPECT_EQ(again->GetChildAt(1)->GetText(), text);
    }
    XNode root(nullptr, XNode::TypeDictionary);
    root.Find("k", XNode::kFindCreate)->SetString("<a & 'b'> \"c\"");
    EXPECT_EQ(
        root.ToXml(0),
        "<dict>\n\t<key>k</key><string>&lt;a &amp; &apos;b&apos;&gt; &quot;c&quot;</string>\n</dict>\n");
}

TEST(SettingsXml, TextsXmlCannotCarryStillGiveAReadableFile) {
    XNode root(nullptr, XNode::TypeDictionary);
    // XML 1.0 has no way to carry the control character 1, so it comes back as the replacement
    // character U+FFFD, bytes EF BF BD. The literal is split because "\x01b" would be read as one
    // longer hex escape.
    root.Find("control", XNode::kFindCreate)
        ->SetString(std::string("a\x01"
                                "b"));
    // An XML parser turns a raw carriage return and line feed into a line feed alone, so the pair
    // survives only if the writer puts the carriage return in as a character reference.
    root.Find("return", XNode::kFindCreate)->SetString("line\r\nnext\ttab");
    // The byte C3 needs a continuation byte, and the bracket isn't one, so C3 alone is replaced
    // and the bracket kept. FF can't occur in UTF-8 and is replaced as well.
    root.Find("broken", XNode::kFindCreate)->SetString("\xC3(\xFF");
    // These bytes are well-formed UTF-8 for U+FFFF, a code point that XML does not allow, so
    // checking the encoding alone would let it through.
    root.Find("nonchar", XNode::kFindCreate)->SetString("\xEF\xBF\xBF");
    auto again = ParseQuietly(root.ToXml(XNode::kWriteDocument));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Find("control")->GetText(), "a\xEF\xBF\xBD"
                                                 "b");
    EXPECT_EQ(again->Find("return")->GetText(), "line\r\nnext\ttab");
    EXPECT_EQ(again->Find("broken")->GetText(), "\xEF\xBF\xBD(\xEF\xBF\xBD");
    EXPECT_EQ(again->Find("nonchar")->GetText(), "\xEF\xBF\xBD");
}

TEST(SettingsXml, KeysThatArriveInPiecesAreGatheredWhole) {
    // Entities and character references can break one text into several pieces for the reader. In
    // the integer, "1" and "&#50;" (the digit 2) must be joined before conversion to give 12.
    auto root = ParseQuietly("<dict><key>a&amp;b&lt;c</key><string>x&amp;y</string>"
                             "<key>n&#65;me</key><integer>1&#50;</integer></dict>");
    ASSERT_NE(root, nullptr);
    const XNode* first = root->GetChildAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKey(), "a&b<c");
    EXPECT_EQ(first->GetText(), "x&y");
    const XNode* second = root->GetChildAt(1);
    EXPECT_EQ(second->GetKey(), "nAme");
    EXPECT_EQ(second->GetInteger(), 12);
}

TEST(SettingsXml, IntegerElementsReadInCNotation) {
    // The reader accepts a bare dictionary without header or plist element, and <TRUE/> shows that
    // element names match in any letter case.
    auto root = ParseQuietly("<dict><key>hex</key><integer>0x1F</integer>"
                             "<key>octal</key><integer>010</integer>"
                             "<key>flag</key><TRUE/><key>off</key><false/></dict>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Find("hex")->GetInteger(), 31);
    EXPECT_EQ(root->Find("octal")->GetInteger(), 8);
    EXPECT_TRUE(root->Find("flag")->GetBoolean());
    EXPECT_EQ(root->Find("off")->GetType(), XNode::TypeBoolean);
    EXPECT_FALSE(root->Find("off")->GetBoolean());
}

TEST(SettingsXml, AReadTreeIsClean) {
    auto root = ParseQuietly("<dict><key>a</key><dict><key>b</key><string>x</string></dict></dict>");
    ASSERT_NE(root, nullptr);
    // Adding nodes and setting values marks a tree dirty, so the reader has to clear the marks, or
    // settings just loaded would look changed.
    EXPECT_FALSE(root->IsDirty());
    EXPECT_FALSE(root->Find("a.b")->IsDirty());
}

TEST(SettingsXml, MalformedDocumentsAreRefusedAndReported) {
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"unclosed", "<dict><key>a</key>", 1},
        {"mismatched", "<dict>\n<key>a</key>\n</array>", 3},
        {"not xml", "this is no settings file", 1},
        {"truncated", Document("<dict>\n\t<key>a</key><string>b</str"), 5},
        {"bad character", "<dict><key>a</key><string>\x01</string></dict>", 1},
    };
    for (const Case& c : cases) {
        XNode error;
        // A line the same as the last is counted, not written, in a run: each capture starts a new one.
        TQ::DebugOutput::Instance().FlushRepeats();
        testing::internal::CaptureStderr();
        // The true at the end turns printing on, and the name given here starts the printed line,
        // as in "settings.ini:5: ". The error node gets its own wording, which ends with the same
        // line number.
        auto root = XNode::Parse(c.text, "settings.ini", &error, true);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(root, nullptr) << c.name;
        EXPECT_EQ(error.GetType(), XNode::TypeString) << c.name;
        EXPECT_THAT(error.GetText(), testing::StartsWith("XML Load Error \"")) << c.name;
        EXPECT_THAT(error.GetText(), testing::EndsWith("\" line " + std::to_string(c.line))) << c.name;
        EXPECT_THAT(printed, testing::StartsWith("settings.ini:" + std::to_string(c.line) + ": ")) << c.name;
        // One newline means that a failure is reported once, however many follow-on errors the
        // broken text might cause.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << c.name << ": " << printed;
    }
    testing::internal::CaptureStderr();
    // With no name passed, the printed line starts with "XML Load Error" where the file name would
    // stand, and a null error node is accepted.
    EXPECT_EQ(XNode::Parse("<dict>", 0, nullptr, nullptr), nullptr);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("XML Load Error:1: "));
}

// A document whose deepest value sits at the given level (the root dictionary is level 0).
std::string NestedDocument(int deepestLevel) {
    std::string text;
    // The root dictionary has no key, and each further one sits under "k". For a level of 2 this
    // opens two dictionaries and puts the leaf inside the second.
    for (int level = 0; level < deepestLevel; ++level)
        text += level == 0 ? "<dict>" : "<key>k</key><dict>";
    text += "<key>leaf</key><string>deep</string>";
    for (int level = 0; level < deepestLevel; ++level)
        text += "</dict>";
    return Document(text);
}

TEST(SettingsXml, DocumentsDeeperThanTheReaderKeepsAreRefused) {
    // 63 is the deepest level accepted. One more is refused as a whole document, with no shortened
    // tree returned.
    auto deepest = ParseQuietly(NestedDocument(63));
    ASSERT_NE(deepest, nullptr);
    // The 63 dictionaries include the root, which has no key, so the path needs 62 steps: this one
    // and 61 from the loop.
    std::string path = "k";
    for (int level = 2; level < 63; ++level)
        path += ".k";
    ASSERT_NE(deepest->Find(path + ".leaf"), nullptr);
    EXPECT_EQ(deepest->Find(path + ".leaf")->GetText(), "deep");

    XNode error;
    EXPECT_EQ(ParseQuietly(NestedDocument(64), &error), nullptr);
    EXPECT_THAT(error.GetText(), testing::HasSubstr("64 levels"));
    EXPECT_EQ(ParseQuietly(NestedDocument(200)), nullptr);
}

TEST(SettingsXml, LongTextsAreNotCut) {
    const std::string longKey(20000, 'k');
    std::string longText;
    // The loop runs until the text reaches 100000 characters, not for a set number of lines. Every
    // line has characters that must be escaped, so the text also reaches the reader in many
    // pieces.
    for (int i = 0; longText.size() < 100000; ++i)
        longText += "line " + std::to_string(i) + " & <more>\n";
    XNode root(nullptr, XNode::TypeDictionary);
    XNode* node = new XNode(&root, XNode::TypeString);
    node->SetKey(longKey);
    node->SetString(longText);
    auto again = ParseQuietly(root.ToXml(XNode::kWriteDocument));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetChildAt(0)->GetKey(), longKey);
    EXPECT_EQ(again->GetChildAt(0)->GetText(), longText);
}

TEST(SettingsXml, AFileWrittenOnWindowsReads) {
    std::string text = Document("<dict>\n"
                                "\t<key>Application</key><string>Corda One Program Editor</string>\n"
                                "\t<key>1_0_0</key><dict>\n"
                                "\t\t<key>CurrentSkinIndex</key><integer>2</integer>\n"
                                "\t\t<key>PresetLastFolderPath</key><string>C:\\Users\\me\\Music</string>\n"
                                "\t</dict>\n"
                                "</dict>\n");
    // Each line feed gets a carriage return before it, as in a Windows text file.
    std::string windows;
    for (char c : text) {
        if (c == '\n')
            windows += '\r';
        windows += c;
    }
    auto root = ParseQuietly(windows);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Find("1_0_0.CurrentSkinIndex")->GetInteger(), 2);
    EXPECT_EQ(root->Find("1_0_0.presetlastfolderpath")->GetText(), "C:\\Users\\me\\Music");
    // The parser folds the Windows line ends, so writing the tree again gives the original text
    // without carriage returns.
    EXPECT_EQ(root->ToXml(XNode::kWriteDocument), text);
}

TEST(SettingsXml, ASecondTopLevelValueIsDropped) {
    // The second dictionary has a nested one inside, so the reader must skip the whole branch and
    // not just its outer element, while keeping the first value intact.
    auto root = ParseQuietly("<plist><dict><key>a</key><integer>1</integer></dict>"
                             "<dict><key>b</key><dict><key>c</key><string>x</string></dict></dict></plist>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Find("a")->GetInteger(), 1);
    EXPECT_EQ(root->Find("b"), nullptr);
}

TEST(SettingsXml, UnknownElementsAndAttributesAreIgnored) {
    // The unknown element stands between two entries, so its text must not leak into the key or
    // value that follows. The known attribute is matched in any letter case, as "TRUE" shows.
    auto root = ParseQuietly("<dict note=\"x\"><key>a</key><integer other=\"1\">5</integer>"
                             "<comment>text</comment><key>b</key><string visible=\"TRUE\">y</string></dict>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Find("a")->GetInteger(), 5);
    EXPECT_EQ(root->Find("b")->GetText(), "y");
    EXPECT_NE(root->Find("b")->GetFlags() & XNode::kFlagVisible, 0u);
}

TEST(SettingsXml, FilesAreWrittenWholeOrNotAtAll) {
    SettingsTest::TempFolder folder;
    const std::string path = folder / "settings.ini";
    XNode root(nullptr, XNode::TypeDictionary);
    root.Find("value", XNode::kFindCreate)->SetInteger(1);
    // WriteFile returns 0 on success and writes the header and plist element even with no options,
    // whereas ToXml needs kWriteDocument for them.
    ASSERT_EQ(root.WriteFile(path, 0), 0);
    const std::string first = SettingsTest::ReadText(path);
    EXPECT_EQ(first, Document("<dict>\n\t<key>value</key><integer>1</integer>\n</dict>\n"));
    auto loaded = XNode::LoadFile(path, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Find("value")->GetInteger(), 1);

    // The tree now differs from the file, so a failed write that still touched the file would show
    // up as a changed text.
    root.Find("value")->SetInteger(2);
    // The stages follow the order of the write: make a temporary file, fill it, sync it, then
    // rename it over the old one. The target changes only at the rename, so a failure at any stage
    // leaves the first version in place.
    const Platform::WriteFailPoint failures[] = {
        Platform::WriteFailPoint::CreateTemp, Platform::WriteFailPoint::Write, Platform::WriteFailPoint::Sync,
        Platform::WriteFailPoint::Rename};
    for (Platform::WriteFailPoint failAt : failures) {
        std::string why;
        EXPECT_NE(root.WriteFile(path, 0, &why, failAt), 0) << static_cast<int>(failAt);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(SettingsTest::ReadText(path), first) << static_cast<int>(failAt);
        // The single entry is settings.ini itself, so the temporary file has to be removed on each
        // failing path.
        EXPECT_EQ(folder.Names().size(), 1u) << "a temporary file was left behind";
    }
    // WriteFile does not create missing directories. It returns an error instead, and loading from
    // such a path gives null.
    EXPECT_NE(root.WriteFile(folder / "missing/settings.ini", 0), 0);
    EXPECT_EQ(XNode::LoadFile(folder / "missing/settings.ini", nullptr), nullptr);
}

} // namespace
