/*
 * Runs the storage that loads parts, lists, looks, control skins and whole application descriptors
 * against real files in a temporary folder. A test writes its files with the fixture's helpers,
 * loads through m_backend, and checks the objects it gets and, by way of LogOf, the text of the
 * debug output. Many cases expect a failure, which must show as a null or E_FAIL result together
 * with a log entry that gives the reason. The fixture compares registry sizes once the backend is
 * gone, so loaded objects may not outlive the test body.
 */
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"
#include "TQFramework/System/DebugOutput.h"
#include "testing/StringLists.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace TQ {
namespace {

using Testing::TempFolder;

using Testing::Wide;

// The two parts differ in size, 4 by 3 against 2 by 2, so a test can tell from a loaded part which
// text was read.
const char kRedPart[] = R"({"width": 4, "height": 3, "resize": "tile",
    "colorizer": {"type": "solid", "color": "#FF0000FF"}})";
const char kBluePart[] = R"({"width": 2, "height": 2, "resize": "stretch",
    "colorizer": {"type": "solid", "color": "#0000FFFF"}})";

class JsonSkinStorageBackendTests : public testing::Test {
protected:
    // The registries are counted before the backend exists, so whatever it loads shows up in the
    // comparison in TearDown. Workspace root and source path are one folder here, which lets Write
    // serve lookups that start from either.
    void SetUp() override {
        m_registries = JsonSkinTest::RegistrySizes();
        m_workspace = std::make_unique<SkinWorkspace>(Wide(m_root.Path()));
        m_backend = std::make_unique<JsonSkinStorageBackend>(*m_workspace);
        m_backend->SetSourcePath(Wide(m_root.Path()));
    }
    // Whatever the storage loaded has gone with it.
    void TearDown() override {
        // The backend keeps what it loaded, so it has to go before the count. The objects a test
        // held in locals are already released, because the test body has returned.
        m_backend.reset();
        EXPECT_EQ(JsonSkinTest::RegistrySizes(), m_registries);
    }

    // Writes a file below the workspace root.
    void Write(const std::string& relative, const std::string& text) {
        const std::string path = m_root / relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Testing::WriteText(path, text);
    }
    // Each kind of item has its own folder and extension: .vpt for parts, .ncl for non-client
    // lists, .lkd for looks. The name given to a Load call is the file name without the extension.
    void WritePart(const std::string& name, const std::string& text) {
        Write("SharedComponents/Parts/" + name + ".vpt", text);
    }
    void WriteList(const std::string& name, const std::string& text) {
        Write("SharedComponents/NonClientLists/" + name + ".ncl", text);
    }
    void WriteLook(const std::string& name, const std::string& text) {
        Write("SharedComponents/Looks/" + name + ".lkd", text);
    }
    // Loads the application descriptor "Application.dsc" from the source path.
    HRESULT LoadApplication(RCPtr<LApplicationDescriptor>& out) {
        return m_backend->LoadApplicationDescriptor(out, WString(SkinUtils::kApplicationDescriptorFileName));
    }
    // Removing a path that does not exist is no error, so a test may call this before it has
    // written the file.
    void Remove(const std::string& relative) { std::filesystem::remove(m_root / relative); }

    // What loading writes to the debug output.
    template <class F>
    static std::string LogOf(F load) {
        // A line the same as the last is counted, not written, in a run: the capture starts a new one.
        TQ::DebugOutput::Instance().FlushRepeats();
        // Google Test allows one stderr capture at a time, so calls of LogOf cannot be nested. An
        // ASSERT inside load leaves only the lambda, and the test goes on; that is why callers
        // test the loaded object again before they use it.
        testing::internal::CaptureStderr();
        load();
        return testing::internal::GetCapturedStderr();
    }

    // The order matters: the backend is built on a reference to the workspace, and the workspace
    // on the folder. Members are destroyed in reverse, so each outlives what uses it.
    TempFolder m_root;
    std::unique_ptr<SkinWorkspace> m_workspace;
    std::unique_ptr<JsonSkinStorageBackend> m_backend;
    std::vector<uint32_t> m_registries;
};

TEST_F(JsonSkinStorageBackendTests, ALookIsBuiltFromItsFileAndThePartsAndListItNames) {
    WritePart("Face", kRedPart);
    WritePart("Knob", R"({"width": 8, "height": 6, "resize": "center", "imageFile": "knob.png",
        "imageLocX": 10, "imageLocY": 20, "colorizerAlphaMod": 0.5,
        "maskFile": "mask.png", "maskLocX": 1, "maskLocY": 2})");
    // The two entries cover different rules: Face has one offset and a width of 0, Knob has two
    // opposite offsets and a height of 5.
    WriteList("Frame", R"({"parts": [{"name": "Face", "offsetLeft": 3, "width": 0},
        {"name": "Knob", "offsetTop": -1, "offsetBottom": 2, "height": 5}]})");
    WriteLook("Button", R"({"clientPart": {"name": "Face", "offsetLeft": 1, "offsetTop": 2,
        "offsetRight": -3, "offsetBottom": -4}, "nonClientList": "Frame",
        "text": {"xAlignment": 0.5, "xRelOffset": [0.25, 0.75], "xAbsOffset": [1, -1],
                 "yAlignment": 1.0, "yRelOffset": [0, 1], "yAbsOffset": [2, -2], "part": "Knob"}})");

    // Only the look is asked for; its parts and its list have to be brought in by name. The loads
    // that follow must return the very objects the look holds, which the pointer comparisons below
    // rely on.
    const RCPtr<LLookDescriptorBase> look = m_backend->LoadLook(L"Button");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->GetName(), L"Button");
    const RCPtr<LVisualPartDescriptor> face = m_backend->LoadPart(L"Face");
    const RCPtr<LVisualPartDescriptor> knob = m_backend->LoadPart(L"Knob");
    ASSERT_TRUE(face && knob);

    const LDockedPart::Geometry& client = look->GetClientPart()->GetGeometry();
    EXPECT_EQ(look->GetClientPart()->GetPart(), face);
    // All four offsets were given, so all four edge bits are set, which makes 15.
    EXPECT_EQ(client.edges, 15);
    EXPECT_EQ(client.offsetLeft, 1);
    EXPECT_EQ(client.offsetTop, 2);
    EXPECT_EQ(client.offsetRight, -3);
    EXPECT_EQ(client.offsetBottom, -4);
    EXPECT_FALSE(client.hasWidth || client.hasHeight);

    const RCPtr<LNonClientList>& list = look->GetNonClientList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetName(), L"Frame");
    EXPECT_EQ(list, m_backend->LoadNonClientList(L"Frame"));
    ASSERT_EQ(list->GetParts().GetCount(), 2u);
    // Entries are told apart by their part, not by index, so the test does not depend on the order
    // the list keeps them in.
    for (uint32_t i = 0; i < 2; ++i) {
        const LDockedPart& docked = *list->GetParts().GetAt(i)->Get();
        const LDockedPart::Geometry& geometry = docked.GetGeometry();
        if (docked.GetPart() == face) {
            // A width of 0 does not count; absent offsets leave their edges clear.
            EXPECT_EQ(geometry.edges, LDockedPart::EdgeLeft);
            EXPECT_EQ(geometry.offsetLeft, 3);
            EXPECT_FALSE(geometry.hasWidth);
        } else {
            EXPECT_EQ(docked.GetPart(), knob);
            EXPECT_EQ(geometry.edges, LDockedPart::EdgeTop | LDockedPart::EdgeBottom);
            EXPECT_TRUE(geometry.hasHeight);
            EXPECT_EQ(geometry.height, 5);
            EXPECT_FALSE(geometry.hasWidth);
        }
    }

    const RCPtr<LLookTextDescriptor>& text = look->GetText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetPart(), knob);
    EXPECT_EQ(text->GetPlacement().xAlignment, 0.5f);
    // The arrays hold the near edge first and the far edge second: 0.75 is the second number of
    // xRelOffset, -2 the second of yAbsOffset.
    EXPECT_EQ(text->GetPlacement().rightRelative, 0.75f);
    EXPECT_EQ(text->GetPlacement().bottomAbsolute, -2);

    // A colour part: its size, resize mode and the unnamed colorizer of its values.
    EXPECT_EQ(face->GetName(), L"Face");
    EXPECT_EQ(face->GetSize(), PointT<int32_t>(4, 3));
    EXPECT_EQ(face->GetResize(), ResizeType::Tile);
    ASSERT_TRUE(face->GetColorizer());
    EXPECT_EQ(face->GetColorizer()->GetName().GetString()[0], L'*');
    // The record gives no colorizerAlphaMod, and its absence reads as 1.
    EXPECT_EQ(face->GetColorizerAlphaMod(), 1.0f);
    // An image part: its image and mask in the source's Images folder, without
    // an existence test.
    EXPECT_EQ(knob->GetImage().file, Wide(m_root / "Images/knob.png"));
    EXPECT_EQ(knob->GetImage().x, 10);
    EXPECT_EQ(knob->GetImage().y, 20);
    // The image record has a location but no size; the width of 8 is the part's own.
    EXPECT_EQ(knob->GetImage().width, 8);
    EXPECT_EQ(knob->GetMask().file, Wide(m_root / "Images/mask.png"));
    EXPECT_EQ(knob->GetMask().y, 2);
    EXPECT_EQ(knob->GetColorizerAlphaMod(), 0.5f);
    EXPECT_EQ(knob->GetResize(), ResizeType::Center);
}

TEST_F(JsonSkinStorageBackendTests, EachNameIsReadOnceWhileItsFileExists) {
    WritePart("Face", kRedPart);
    const RCPtr<LVisualPartDescriptor> first = m_backend->LoadPart(L"Face");
    ASSERT_TRUE(first);
    // A changed file is not read again.
    WritePart("Face", kBluePart);
    EXPECT_EQ(m_backend->LoadPart(L"Face"), first);
    // A file that has gone gives nothing, even though the name is cached.
    Remove("SharedComponents/Parts/Face.vpt");
    // The file's existence is tested even for a cached name. Once a file is back the cached object
    // is returned again, so the next check gets the red part although the file now holds the blue
    // one.
    EXPECT_FALSE(m_backend->LoadPart(L"Face"));
    WritePart("Face", kBluePart);
    EXPECT_EQ(m_backend->LoadPart(L"Face"), first);

    // Names differing in letter case are items of their own, even when both
    // lead to the same file.
    std::filesystem::create_symlink("Face.vpt", m_root / "SharedComponents/Parts/face.vpt");
    // The link makes the lower-case name exist in a folder that tells letter case apart. It has no
    // cached entry, so the file is read now and gives the blue part's 2 by 2, while "Face" still
    // stands for the red one.
    const RCPtr<LVisualPartDescriptor> lower = m_backend->LoadPart(L"face");
    ASSERT_TRUE(lower);
    EXPECT_NE(lower, first);
    EXPECT_EQ(lower->GetName(), L"face");
    EXPECT_EQ(lower->GetSize(), PointT<int32_t>(2, 2));
}

// A look whose file parses but whose named list cannot be loaded is remembered as null. That
// differs from a file that is itself malformed, which is read again at the next request, as
// MalformedFilesGiveNothingAndSayWhy shows. The list that could not be loaded is not remembered
// either, so it loads once its file exists.
TEST_F(JsonSkinStorageBackendTests, AFailedBuildIsRememberedAsNothing) {
    WritePart("Face", kRedPart);
    WriteLook("Button", R"({"clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}, "nonClientList": "Frame"})");
    std::string log = LogOf([&] { EXPECT_FALSE(m_backend->LoadLook(L"Button")); });
    EXPECT_NE(log.find("look \"Button\""), std::string::npos) << log;
    EXPECT_NE(log.find("non-client list could not be loaded"), std::string::npos) << log;
    // The list appears later: the look stays what its first build gave.
    WriteList("Frame", R"({"parts": [{"name": "Face"}]})");
    EXPECT_FALSE(m_backend->LoadLook(L"Button"));
    EXPECT_TRUE(m_backend->LoadNonClientList(L"Frame"));
}

// Button lacks its client part. Label has one and lacks only the part its text names, yet it fails
// as a whole too: a look is not returned with pieces left out.
TEST_F(JsonSkinStorageBackendTests, ALookWithoutItsClientPartIsNoLook) {
    WriteLook("Button", R"({"clientPart": {"name": "Missing", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}})");
    WriteLook("Label", R"({"clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}, "text": {"xAlignment": 0, "xRelOffset": [0, 1],
        "xAbsOffset": [0, 0], "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0],
        "part": "Missing"}})");
    WritePart("Face", kRedPart);
    const std::string log = LogOf([&] {
        EXPECT_FALSE(m_backend->LoadLook(L"Button"));
        EXPECT_FALSE(m_backend->LoadLook(L"Label"));
    });
    EXPECT_NE(log.find("look \"Button\""), std::string::npos) << log;
    EXPECT_NE(log.find("client part could not be loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("text part could not be loaded"), std::string::npos) << log;
}

TEST_F(JsonSkinStorageBackendTests, MalformedFilesGiveNothingAndSayWhy) {
    // Each row is a document, the folder for its kind, and a piece of text the log must contain.
    // Errors with id 1000 come from the reader's own checks, the other ids from the JSON library.
    // Parse errors are matched by their prefix alone, since the rest of the message depends on the
    // position in the text.
    const struct {
        const char* folder;
        std::string document;
        const char* expected;
    } rows[] = {
        {"Parts", R"({"width": 1, "height": 1, "resize": "stretch", "imageFile": ""})",
         "[json.exception.type_error.1000] 'imageFile' is defined but empty"},
        {"Parts", R"({"width": 1, "height": 1, "resize": "stretch"})",
         "[json.exception.type_error.1000] neither colorizer nor imageFile is defined"},
        {"Parts", R"({"width": 1, "height": 1, "resize": "zoom", "imageFile": "a.png"})",
         "[json.exception.type_error.1000] unexpected resize type: zoom"},
        {"Parts",
         R"({"width": 1, "height": 1, "resize": "tile", "colorizer": {"type": "conic", "color": "#FF"}})",
         "[json.exception.type_error.1000] unexpected color type: conic"},
        {"Parts", R"({"width": 1, "height": 1, "resize": "tile", "imageFile": "a.png", "imageLocX": 0,
            "imageLocY": 0, "maskFile": ""})",
         "[json.exception.type_error.1000] 'maskFile' is defined but empty"},
        {"Parts", R"({"width": 1, "height": 1, "resize": "tile", "imageFile": "../a.png", "imageLocX": 0,
            "imageLocY": 0})",
         "[json.exception.type_error.1000] image file could not be found"},
        {"Parts", R"({"width": 1, "height": 1, "resize": "tile", "imageFile": "a.png"})",
         "[json.exception.out_of_range.403] key 'imageLocX' not found"},
        {"Parts", R"({"height": 1, "resize": "tile", "imageFile": "a.png"})",
         "[json.exception.out_of_range.403] key 'width' not found"},
        {"Parts", R"({"width": 1, "height": 1, "resize": "tile", /* no */ "imageFile": "a.png"})",
         "[json.exception.parse_error.101]"},
        {"Parts", "", "[json.exception.parse_error.101]"},
        // Growing the object past a value this deep would copy it by recursion.
        {"Parts", "{\"notes\": " + std::string(1000000, '[') + std::string(1000000, ']') + R"(, "width": 1})",
         "deeper than 64 levels"},
        {"NonClientLists", R"({"parts": 5})",
         "[json.exception.type_error.302] type must be array, but is number"},
        {"NonClientLists", R"({"parts": [{"offsetLeft": 1}]})",
         "[json.exception.out_of_range.403] key 'name' not found"},
        {"NonClientLists", R"({"entries": []})", "[json.exception.out_of_range.403] key 'parts' not found"},
        {"Looks", R"({"clientPart": {"name": "Face"}})",
         "[json.exception.out_of_range.403] key 'offsetLeft' not found"},
        {"Looks", R"([])", "[json.exception.type_error.304] cannot use at() with array"},
        {"Looks", R"({})", "[json.exception.out_of_range.403] key 'clientPart' not found"},
        // Names holding control characters: a part file read cut at the
        // NUL would be another part's.
        {"Looks", R"({"clientPart": {"name": "Face\u0000../x", "offsetLeft": 0, "offsetTop": 0,
            "offsetRight": 0, "offsetBottom": 0}})",
         "[json.exception.type_error.1000] a name may not hold a control character: \"Face\\u0000../x\""},
        {"Looks", R"({"clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
            "offsetRight": 0, "offsetBottom": 0}, "nonClientList": "Frame\t"})",
         "[json.exception.type_error.1000] a name may not hold a control character: \"Frame\\u0009\""},
        {"NonClientLists", R"({"parts": [{"name": "Face\u0000"}]})",
         "[json.exception.type_error.1000] a name may not hold a control character: \"Face\\u0000\""},
        {"Parts", R"({"width": 1, "height": 1, "resize": "tile", "imageFile": "a.png\u0000", "imageLocX": 0,
            "imageLocY": 0})",
         "[json.exception.type_error.1000] a name may not hold a control character: \"a.png\\u0000\""},
    };
    // Rows of one kind overwrite the same "Bad" file and load the same name through one backend.
    // This works only because such failures are not remembered; otherwise later rows would get the
    // first null without a log entry.
    for (const auto& row : rows) {
        const std::string folder = row.folder;
        const std::string extension = folder == "Parts" ? ".vpt" : folder == "Looks" ? ".lkd" : ".ncl";
        Write("SharedComponents/" + folder + "/Bad" + extension, row.document);
        // One document holds two million brackets, so failure messages show just the start of it
        // and of the log.
        const std::string shown = row.document.substr(0, 200);
        const std::string log = LogOf([&] {
            if (folder == "Parts")
                EXPECT_FALSE(m_backend->LoadPart(L"Bad")) << shown;
            else if (folder == "Looks")
                EXPECT_FALSE(m_backend->LoadLook(L"Bad")) << shown;
            else
                EXPECT_FALSE(m_backend->LoadNonClientList(L"Bad")) << shown;
        });
        EXPECT_NE(log.find(row.expected), std::string::npos) << shown << "\n" << log.substr(0, 300);
        EXPECT_NE(log.find("\"Bad\""), std::string::npos) << log;
    }
    // A failure is not remembered: the mended file is read.
    WritePart("Bad", kRedPart);
    EXPECT_TRUE(m_backend->LoadPart(L"Bad"));
}

TEST_F(JsonSkinStorageBackendTests, AFileThatCannotBeReadGivesNothing) {
    std::filesystem::create_directories(m_root / "SharedComponents/Parts");
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so the storage has to look at the kind of file first or the test would hang.
    ASSERT_EQ(::mkfifo((m_root / "SharedComponents/Parts/Pipe.vpt").c_str(), 0600), 0);
    const std::string log = LogOf([&] { EXPECT_FALSE(m_backend->LoadPart(L"Pipe")); });
    EXPECT_NE(log.find("failed to read file: not a regular file"), std::string::npos) << log;
}

TEST_F(JsonSkinStorageBackendTests, WithoutAWorkspaceRootNothingIsFound) {
    WritePart("Face", kRedPart);
    WriteLook("Button", R"({"clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}})");
    Write("Images/a.png", "x");
    const SkinWorkspace none(L"");
    // The source path is the real folder and the files exist, but the workspace root is empty.
    // That everything comes back empty shows that shared items and images are looked up from the
    // root. The workspace is declared first because the backend refers to it.
    JsonSkinStorageBackend backend(none);
    backend.SetSourcePath(Wide(m_root.Path()));
    EXPECT_FALSE(backend.LoadPart(L"Face"));
    EXPECT_FALSE(backend.LoadLook(L"Button"));
    EXPECT_EQ(backend.ListPartFiles().GetCount(), 0u);
    EXPECT_EQ(backend.ListLookFiles().GetCount(), 0u);
    EXPECT_EQ(backend.ListImageNames().GetCount(), 0u);
    EXPECT_EQ(backend.FindImageFile(L"a.png"), L"");
}

TEST_F(JsonSkinStorageBackendTests, TheEditorListsImagesAndSharedItemFiles) {
    Write("Images/b.png", "x");
    Write("Images/Both.png", "x");
    Write("Images/Upper.PNG", "x");
    Write("SharedComponents/Images/Both.png", "x");
    Write("SharedComponents/Images/a.png", "x");
    // Empty objects would fail to load as looks; listing goes by file names and does not read the
    // contents. Other.ncl below lies in the Looks folder to show that neither the look list nor
    // the non-client list picks it up.
    for (const char* name : {"Zeta", "Alpha", "beta"})
        WriteLook(name, "{}");
    Write("SharedComponents/Looks/Other.ncl", "{}");
    WriteList("Frame", "{}");
    WritePart("Face", "{}");

    // Names from both image folders are merged in byte order, so upper case comes before lower
    // case. Both.png is in both folders and appears once, and Upper.PNG is left out because the
    // extension is matched by letter case.
    EXPECT_EQ(m_backend->ListImageNames().Items(), (std::vector<WString>{L"Both.png", L"a.png", L"b.png"}));
    // Images is searched before SharedComponents/Images, so it wins when both hold the name.
    EXPECT_EQ(m_backend->FindImageFile(L"Both.png"), Wide(m_root / "Images/Both.png"));
    EXPECT_EQ(m_backend->FindImageFile(L"a.png"), Wide(m_root / "SharedComponents/Images/a.png"));
    EXPECT_EQ(m_backend->FindImageFile(L"Upper.png"), L"");
    // Stems in the order the folder is listed in (byte order here).
    EXPECT_EQ(m_backend->ListLookFiles().Items(), (std::vector<WString>{L"Alpha", L"Zeta", L"beta"}));
    EXPECT_EQ(m_backend->ListNonClientListFiles().Items(), (std::vector<WString>{L"Frame"}));
    EXPECT_EQ(m_backend->ListPartFiles().Items(), (std::vector<WString>{L"Face"}));
}

// The shared items of the documents below: colorizer K, part P, look L.
const char kItems[] = R"("colorizers": [{"name": "K", "type": "solid", "color": "#FF"}],
    "parts": [{"name": "P", "width": 1, "height": 1, "resize": "stretch", "colorizer": "K"}],
    "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                                           "offsetRight": 0, "offsetBottom": 0}}])";

// A sub-control record of class C and the given skin, stored externally or not.
std::string SubControlText(const std::string& name, const std::string& skin, bool external) {
    const std::string limit = R"({"reference": "self", "relOffset": 0, "absOffset": 0})";
    const std::string axis = R"({"position": {"anchor": 0, "docked": false, "reference": "parent",
        "relOffset": 0, "absOffset": 0}, "size": {"reference": "self", "relOffset": 0, "absOffset": 10},
        "minSize": )" + limit +
                             R"(, "maxSize": )" + limit + "}";
    // The name and skin go into the JSON as they are, so a caller has to escape them first. Other
    // tests edit the result as text: they count on the closing brace being the last character and
    // on the spacing inside the axis, so a change of layout here breaks them.
    return R"({"name": ")" + name + R"(", "class": "C", "skin": ")" + skin + "\"" +
           (external ? R"(, "storage": "external")" : "") +
           R"(, "layout": {"clip": true, "zOrder": 0, "lOrder": 0, "tabStop": 0, "visible": true,
        "xPlacement": )" +
           axis + R"(, "yPlacement": )" + axis + "}}";
}

// Sizes and positions past what a screen shows are cut to it as they are
// read, with one debug line for the whole document, so no part or control
// asks for a picture of 100,000 pixels a side.
TEST_F(JsonSkinStorageBackendTests, SizesAndPositionsPastAScreenAreCutToItWithOneLine) {
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text. Without that step, turning "absOffset": 10
        // into "absOffset": 100000 would find its own result again, since that starts with the
        // same characters, and would not end.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    std::string items =
        replaced(kItems, R"("width": 1, "height": 1)", R"("width": 100000, "height": 2147483647)");
    items = replaced(items, R"("offsetLeft": 0)", R"("offsetLeft": -2147483648)");
    // The offset of 10 stands in the size of both axes, so this changes two numbers. The position
    // offsets replaced next are two as well; the trailing "size" in the pattern keeps the minSize
    // and maxSize offsets out of it.
    std::string control =
        replaced(SubControlText("x", "A", false), R"("absOffset": 10)", R"("absOffset": 100000)");
    control = replaced(control, R"("relOffset": 0, "absOffset": 0}, "size")",
                       R"("relOffset": 0, "absOffset": -2147483648}, "size")");
    Write("Application.dsc", "{" + items + R"(, "controls": [{"class": "C", "skin": "A", "lookList": ["L"]}],
        "skins": [{"name": "S", "subControls": [)" +
                                 control + "]}]}");
    RCPtr<LApplicationDescriptor> application;
    // The ASSERT leaves only the lambda, so the pointer is tested once more before it is used.
    const std::string log = LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
    ASSERT_TRUE(application);
    const LControlDescriptor& loaded = **(*application->GetSkins().GetAt(0))->GetControls().GetAt(0);
    const LLayoutDescriptor& layout = *loaded.GetLayout();
    EXPECT_EQ(layout.xSize.absOffset, 16384.0);
    EXPECT_EQ(layout.ySize.absOffset, 16384.0);
    EXPECT_EQ(layout.xPosition.absOffset, -16384.0);
    const LLookDescriptor& look = **loaded.GetSkinDescriptor()->GetLookList()->GetAt(0);
    const RCPtr<LDockedPart> client = look.GetEffectiveClientPart();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->GetPart()->GetSize(), PointT<int32_t>(16384, 16384));
    EXPECT_EQ(client->GetGeometry().offsetLeft, -16384);
    const std::string cut = "sizes or positions past 16384 pixels were cut to it";
    ASSERT_NE(log.find(cut), std::string::npos) << log;
    // A second search from one character past the first hit finds nothing when the message stands
    // there once.
    EXPECT_EQ(log.find(cut, log.find(cut) + 1), std::string::npos) << "one line: " << log;
    // The seven are the part's width and height, the look's offsetLeft, and the size and position
    // offset of each of the two axes: 2 + 1 + 2 + 2.
    EXPECT_NE(log.find("7 sizes or positions"), std::string::npos) << log;
    EXPECT_NE(log.find("(the first: \"width\" 100000)"), std::string::npos) << log;
}

// Font sizes no screen could show are cut as they are read, with one debug
// line for the whole document that gives the first as it was written (a
// number past the 32-bit range too), so no text vanishes without a word.
// Sizes and positions say what was read the same way.
TEST_F(JsonSkinStorageBackendTests, FontSizesPastAnyScreenAreCutWithOneLineSayingWhatWasRead) {
    // A size past the 32-bit range is named as it was written.
    std::string items = kItems;
    // The 10 characters replaced are exactly "width": 1 with its quotes. 4294967296 is 2 to the
    // power of 32, one more than an unsigned 32-bit number holds, so a count or message built from
    // a converted value would show something else.
    items.replace(items.find(R"("width": 1)"), 10, R"("width": 4294967296)");
    Write("Application.dsc", "{" + items + "}");
    m_backend = std::make_unique<JsonSkinStorageBackend>(*m_workspace);
    m_backend->SetSourcePath(WString(m_root.Path().c_str()));
    {
        RCPtr<LApplicationDescriptor> application;
        const std::string log = LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
        EXPECT_NE(log.find("(the first: \"width\" 4294967296)"), std::string::npos) << log;
    }
    // Each row has the skin's font size, the control's, what both are cut to, and the first number
    // as the log shows it. The library prints the floating-point 1e5 as 100000.0, while 4294967296
    // stays an integer. The last row cuts a negative size to -1000 and leaves the control's 12
    // alone, as it is within the limit.
    const struct {
        const char* skinSize;
        const char* controlSize;
        float skinCut;
        float controlCut;
        const char* first;
    } rows[] = {
        {"1e5", "2147483647", 1000.0f, 1000.0f, "100000.0"},
        {"4294967296", "1e30", 1000.0f, 1000.0f, "4294967296"},
        {"-1e30", "12", -1000.0f, 12.0f, "-1e+30"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.skinSize);
        std::string control = SubControlText("x", "A", false);
        // The font goes in just before the record's closing brace, which is the last character of
        // the text.
        control.insert(control.size() - 1, std::string(R"(, "font": {"size": )") + row.controlSize + "}");
        Write("Application.dsc", "{" + std::string(kItems) +
                                     R"(, "controls": [{"class": "C", "skin": "A", "lookList": ["L"]}],
            "skins": [{"name": "S", "font": {"family": "Sans", "size": )" +
                                     row.skinSize + R"(}, "subControls": [)" + control + "]}]}");
        m_backend = std::make_unique<JsonSkinStorageBackend>(*m_workspace);
        m_backend->SetSourcePath(WString(m_root.Path().c_str()));
        RCPtr<LApplicationDescriptor> application;
        const std::string log = LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
        ASSERT_TRUE(application);
        const LAppSkin& skin = **application->GetSkins().GetAt(0);
        EXPECT_EQ(skin.GetFont()->size, row.skinCut);
        EXPECT_EQ((*skin.GetControls().GetAt(0))->GetFont()->size, row.controlCut);
        const std::string cut = "font sizes past 1000 points were cut to it";
        ASSERT_NE(log.find(cut), std::string::npos) << log;
        EXPECT_EQ(log.find(cut, log.find(cut) + 1), std::string::npos) << "one line: " << log;
        // The skin's font comes before those of its controls, so the skin's number is the one
        // named even where both were cut.
        EXPECT_NE(log.find(std::string("(the first: \"size\" ") + row.first + ")"), std::string::npos) << log;
    }
}

TEST_F(JsonSkinStorageBackendTests, TheProgramsResourcesHoldTheDescriptor) {
    // A source path of "::" stands for the program's resources, so nothing is written to the
    // folder.
    m_backend->SetSourcePath(L"::");
    RCPtr<LApplicationDescriptor> application;
    LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
    ASSERT_TRUE(application);
    EXPECT_EQ(application->GetName(), L"Reader test application");
    EXPECT_EQ(application->GetSkins().GetCount(), 2u);
}

TEST_F(JsonSkinStorageBackendTests, TheDescriptorIsFoundInTheSourceOrItsAppSkinsFolder) {
    const std::string document = "{\"name\": \"Here\", " + std::string(kItems) + "}";
    RCPtr<LApplicationDescriptor> application;
    Write("AppSkins/Application.dsc", document);
    LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
    EXPECT_EQ(application->GetName(), L"Here");
    // The copy in AppSkins is still there, so getting the other name shows that the source folder
    // itself comes first. It also shows that an application is read anew at each call, unlike
    // parts.
    Write("Application.dsc", "{\"name\": \"There\"}");
    LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
    EXPECT_EQ(application->GetName(), L"There");
}

TEST_F(JsonSkinStorageBackendTests, ADescriptorThatCannotBeHadFailsAndSaysWhy) {
    // A failed load must leave the caller's pointer as it was. Starting from an existing
    // application makes that visible, which a null pointer could not.
    const RCPtr<LApplicationDescriptor> before =
        LApplicationDescriptor::Create(L"Before", LApplicationDescriptor::SkinList());
    RCPtr<LApplicationDescriptor> application = before;
    // No descriptor in the folder.
    std::string log = LogOf([&] { EXPECT_EQ(LoadApplication(application), E_FAIL); });
    EXPECT_EQ(application, before);
    EXPECT_NE(log.find("application descriptor \"Application.dsc\""), std::string::npos) << log;
    EXPECT_NE(log.find("file not found"), std::string::npos) << log;
    // No such resource.
    m_backend->SetSourcePath(L"::");
    log = LogOf([&] { EXPECT_EQ(m_backend->LoadApplicationDescriptor(application, L"Other.dsc"), E_FAIL); });
    EXPECT_NE(log.find("resource not found"), std::string::npos) << log;
    // Not JSON: a failure, not an exception.
    m_backend->SetSourcePath(Wide(m_root.Path()));
    // The texts are a value cut short, an empty file, a comment after a complete value, and two
    // values in a row. The last two show that the whole text has to be one JSON value, not just
    // its start.
    for (const char* text : {"{\"name\": ", "", "{} // comment", "{}{}"}) {
        Write("Application.dsc", text);
        log = LogOf([&] { EXPECT_EQ(LoadApplication(application), E_FAIL) << text; });
        EXPECT_NE(log.find("parse_error"), std::string::npos) << log;
        EXPECT_EQ(application, before);
    }
}

// A descriptor is read in pieces, within the limits of a whole-file read, and
// a document nested deeper than a skin needs is refused while it is parsed,
// before its tree holds (and copies, when the object around it grows) a value
// that deep.
TEST_F(JsonSkinStorageBackendTests, DescriptorsThatCannotBeHadFailWithoutHangingOrCrashing) {
    // A million levels would exhaust the stack of code that walks or copies the value by
    // recursion, so the limit has to act while the text is being parsed.
    const std::string deep(1000000, '[');
    const std::string closed(1000000, ']');
    const std::string tooDeep = "deeper than 64 levels";
    // The root object and 63 arrays: as deep as a document may be.
    const std::string deepest = std::string(63, '[') + std::string(63, ']');
    // Each row makes something at the descriptor's path and names the reason the log must give.
    // The device link would deliver bytes without end, and the FIFO would wait for a writer, so
    // both have to be refused before reading. The row left open has no closing brackets: it must
    // fail for its depth on the way in, not for the end of the text.
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* expected;
    } rows[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "failed to read file: not a regular file"},
        {"a link to a device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "failed to read file: not a regular file"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "failed to read file: a folder, not a file"},
        {"a file past 64 MiB",
         [](const std::string& path) {
             Testing::WriteText(path, "{}");
             // The size is one byte past 64 MiB. Resizing sets the length without writing that
             // much data by hand.
             std::filesystem::resize_file(path, 64ull * 1024 * 1024 + 1);
         },
         "failed to read file: too large"},
        {"deep nesting in the tree",
         [&](const std::string& path) { Testing::WriteText(path, "{\"name\": " + deep + closed + "}"); },
         tooDeep.c_str()},
        {"deep nesting, then another key of the same object",
         [&](const std::string& path) {
             Testing::WriteText(path, "{\"name\": " + deep + closed + ", \"skins\": []}");
         },
         tooDeep.c_str()},
        {"deep nesting in a record",
         [&](const std::string& path) {
             Testing::WriteText(path, "{\"controls\": [" + deep + closed + "]}");
         },
         tooDeep.c_str()},
        {"deep nesting left open",
         [&](const std::string& path) { Testing::WriteText(path, "{\"controls\": [" + deep); },
         tooDeep.c_str()},
        {"as deep as allowed: read, and refused for what it holds",
         [&](const std::string& path) {
             // The root object and 63 arrays make 64 levels, so parsing succeeds. The load then
             // fails because the value of "name" is an array and not a string.
             Testing::WriteText(path, "{\"name\": " + deepest + ", \"skins\": []}");
         },
         "type_error.303"},
        {"one level deeper",
         [&](const std::string& path) {
             // One array more gives 1 + 1 + 63 = 65 levels, so the depth limit acts before the
             // type of the name is looked at.
             Testing::WriteText(path, "{\"name\": [" + deepest + "], \"skins\": []}");
         },
         tooDeep.c_str()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = m_root / "Application.dsc";
        // The row before may have left a FIFO, a link or a folder, and writing text over those
        // would wait, reach the device or fail. Removing a link takes away the link, not its
        // target.
        std::filesystem::remove_all(path);
        row.make(path);
        RCPtr<LApplicationDescriptor> application;
        const std::string log = LogOf([&] { EXPECT_EQ(LoadApplication(application), E_FAIL); });
        EXPECT_FALSE(application);
        EXPECT_NE(log.find(row.expected), std::string::npos) << log.substr(0, 300);
    }
}

// Each error text of the reader reaches the debug output through the storage.
TEST_F(JsonSkinStorageBackendTests, EveryReaderErrorFailsTheDescriptorWithItsText) {
    const std::string items = kItems;
    const std::string clientP =
        R"("clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0})";
    const std::string text = R"("text": {"xAlignment": 0, "yAlignment": 0, "xRelOffset": [0, 1],
        "yRelOffset": [0, 1], "xAbsOffset": [0, 0], "yAbsOffset": [0, 0], "part": "Q"})";
    const std::string colorizer = R"("colorizers": [{"name": "K", "type": "solid", "color": "#FF"}])";
    // Left open on purpose: each row adds the remaining keys and the closing brace.
    const std::string part = R"({"name": "P", "width": 1, "height": 1, "resize": "stretch", )";
    // The names Q, M and B are not defined in any row, so each reference to them fails with the
    // error of its kind. In the last row the raw string holds a single backslash before u0000 and
    // the plain literal a doubled one; both put the same escape into the JSON, so the control and
    // its control skin have the same name.
    const struct {
        JsonSkinReader::Error error;
        std::string document;
        const char* detail;
    } rows[] = {
        {JsonSkinReader::Error::ArrayExpected, R"({"colorizers": {}})", ""},
        {JsonSkinReader::Error::ColorizerNotFound, R"({"parts": [)" + part + R"("colorizer": "Q"}]})", ""},
        {JsonSkinReader::Error::PartNotFound,
         "{" + items + R"(, "nonClientLists": [{"name": "N", "parts": [{"name": "Q"}]}]})", ""},
        {JsonSkinReader::Error::TextPartNotFound,
         "{" + colorizer + R"(, "parts": [)" + part + R"("colorizer": "K"}], "looks": [{"name": "L", )" +
             clientP + ", " + text + "}]}",
         ""},
        {JsonSkinReader::Error::NonClientListNotFound,
         "{" + colorizer + R"(, "parts": [)" + part + R"("colorizer": "K"}], "looks": [{"name": "L", )" +
             clientP + R"(, "nonClientList": "Q"}]})",
         ""},
        {JsonSkinReader::Error::LookNotFound,
         "{" + items + R"(, "controls": [{"class": "C", "skin": "A", "lookList": ["M"]}],
             "skins": [{"name": "S", "subControls": [)" +
             SubControlText("x", "A", false) + "]}]}",
         ""},
        {JsonSkinReader::Error::ControlSkinNotLoaded,
         "{" + items + R"(, "skins": [{"name": "S", "subControls": [)" + SubControlText("x", "B", true) +
             "]}]}",
         ""},
        {JsonSkinReader::Error::NeitherColorizerNorImage, R"({"parts": [)" + part + R"("imageLocX": 0}]})",
         ""},
        {JsonSkinReader::Error::ImageFileEmpty, R"({"parts": [)" + part + R"("imageFile": ""}]})", ""},
        {JsonSkinReader::Error::MaskFileEmpty,
         "{" + colorizer + R"(, "parts": [)" + part + R"("colorizer": "K", "maskFile": ""}]})", ""},
        {JsonSkinReader::Error::ImageFileNotFound,
         R"({"parts": [)" + part + R"("imageFile": "none.png", "imageLocX": 0, "imageLocY": 0}]})", ""},
        {JsonSkinReader::Error::MaskFileNotFound,
         "{" + colorizer + R"(, "parts": [)" + part +
             R"("colorizer": "K", "maskFile": "none.png", "maskLocX": 0, "maskLocY": 0}]})",
         ""},
        {JsonSkinReader::Error::AppSkinFileNotLoaded, R"({"skins": [{"name": "Other"}]})", "Other.appskin"},
        {JsonSkinReader::Error::ControlCharacterInName,
         "{" + items + R"(, "controls": [{"class": "C", "skin": "Test.Button\u0000evil", "lookList": ["L"]}],
             "skins": [{"name": "S", "subControls": [)" +
             SubControlText("x", "Test.Button\\u0000evil", false) + "]}]}",
         "\"Test.Button\\u0000evil\""},
    };
    for (const auto& row : rows) {
        // The expected text is built from the reader's own table, so a reworded message needs no
        // change here. The detail is what the reader adds behind it: for a skin named Other
        // without a file, the table's text is followed by Other.appskin.
        const std::string expected =
            JsonSkinTest::TypeError(JsonSkinReader::kErrorId, JsonSkinReader::ErrorText(row.error)) +
            row.detail;
        Write("Application.dsc", row.document);
        RCPtr<LApplicationDescriptor> application;
        const std::string log = LogOf([&] { EXPECT_EQ(LoadApplication(application), E_FAIL) << expected; });
        EXPECT_FALSE(application);
        EXPECT_NE(log.find(expected), std::string::npos) << row.document << "\n" << log;
    }
}

TEST_F(JsonSkinStorageBackendTests, TheFrameworkSkinIsLoadedWhenItsFileIsThereAndAFileThatFailsIsReported) {
    // Main is there in each row, so two skins mean the framework skin was added. A broken
    // framework file leaves one skin and a log entry, and the load as a whole still returns S_OK.
    const struct {
        const char* what;
        const char* file; // null: no file
        size_t skins;
        bool reported;
    } rows[] = {
        {"no file", nullptr, 1, false},
        {"a skin", "{\"subControls\": []}", 2, false},
        {"a broken file", "{\"subControls\": [", 1, true},
    };
    for (const auto& row : rows) {
        // Clears what the row before wrote, so that the order of the rows does not matter; on the
        // first pass there is nothing to remove.
        Remove("SharedComponents/Skins/Framework.Skinning.appskin");
        Write("AppSkins/Application.dsc", R"({"name": "Workspace", "skins": [{"name": "Main"}]})");
        Write("SharedComponents/Skins/Main.appskin", R"({"subControls": []})");
        if (row.file != nullptr)
            Write("SharedComponents/Skins/Framework.Skinning.appskin", row.file);
        RCPtr<LApplicationDescriptor> application;
        const std::string log = LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK) << row.what; });
        ASSERT_TRUE(application) << row.what;
        EXPECT_EQ(application->GetSkins().GetCount(), row.skins) << row.what;
        // Compares both ways: the file's name must be in the log for the broken file and must not
        // be there when it is absent or loads.
        EXPECT_EQ(log.find("Framework.Skinning.appskin") != std::string::npos, row.reported)
            << row.what << "\n" << log;
    }
}

TEST_F(JsonSkinStorageBackendTests, SkinFilesOfAWorkspaceLoadThroughTheStorage) {
    // The descriptor names its skin; the skin's file holds two controls of an
    // external control skin and one of a control skin stored nowhere else.
    Write("AppSkins/Application.dsc", "{\"name\": \"Workspace\", " + std::string(kItems) +
                                          R"(, "controls": [{"class": "C", "skin": "Own", "lookList": ["L"]}],
        "skins": [{"name": "Main"}]})");
    // The skin file repeats the shared items and the control skin Own, and its controls refer to
    // them by name. Ext is defined in neither document, so it can come only from a control skin
    // file.
    Write("SharedComponents/Skins/Main.appskin",
          "{" + std::string(kItems) + R"(, "controls": [{"class": "C", "skin": "Own", "lookList": ["L"]}],
        "suffixes": ["HighDPI"], "subControls": [)" +
              SubControlText("first", "Ext", true) + ", " + SubControlText("second", "Ext", true) + ", " +
              SubControlText("own", "Own", true) + "]}");
    Write("AppSkins/C/Ext--HighDPI.skn", "{" + std::string(kItems) + R"(, "lookList": ["L"]})");
    // Three look slots, one of them null, against the single look of the HighDPI file, so the slot
    // count tells below which of the two was read.
    Write("SharedComponents/Skins/C/Ext.skn",
          "{" + std::string(kItems) + R"(, "lookList": ["L", null, "L"]})");

    RCPtr<LApplicationDescriptor> application;
    const std::string log = LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
    ASSERT_TRUE(application);
    // The framework's own skin is optional and has no file here: nothing is
    // asked for, nothing reported.
    EXPECT_EQ(log.find("Framework.Skinning.appskin"), std::string::npos) << log;
    ASSERT_EQ(application->GetSkins().GetCount(), 1u);
    const LAppSkin& skin = **application->GetSkins().GetAt(0);
    EXPECT_EQ(skin.GetSkinName().name, L"Main");
    ASSERT_EQ(skin.GetControls().GetCount(), 3u);
    const LControlDescriptor& first = **skin.GetControls().GetAt(0);
    const LControlDescriptor& second = **skin.GetControls().GetAt(1);
    const LControlDescriptor& own = **skin.GetControls().GetAt(2);
    // A skin's suffixes are not active while it is read, so the file without
    // suffixes is taken; both controls come from it, marked to be saved back
    // to a file of their own.
    for (const LControlDescriptor* control : {&first, &second}) {
        EXPECT_TRUE(control->GetSkinDescriptor()->IsStoredSeparately());
        ASSERT_EQ(control->GetSkinDescriptor()->GetLookList()->GetCount(), 3u);
    }
    // The second use is a copy of what the first read; the file is read once.
    EXPECT_NE(first.GetSkinDescriptor(), second.GetSkinDescriptor());
    // The copies are separate descriptors but hold the same list of sub-controls, not a copy of
    // it.
    EXPECT_EQ(first.GetSkinDescriptor()->GetSubControls(), second.GetSkinDescriptor()->GetSubControls());
    // Without a file, the document's own control skin.
    EXPECT_FALSE(own.GetSkinDescriptor()->IsStoredSeparately());
    // Own is marked external but has no file, so its one look comes from the record in the skin's
    // document.
    EXPECT_EQ(own.GetSkinDescriptor()->GetLookList()->GetCount(), 1u);
}

TEST_F(JsonSkinStorageBackendTests, ABrokenControlSkinFileGivesWayToTheDocumentsOwn) {
    // The document has its own record for Ext with two looks, which the test later recognises by
    // that count.
    Write("Application.dsc", "{" + std::string(kItems) +
                                 R"(, "controls": [{"class": "C", "skin": "Ext", "lookList": ["L", "L"]}],
        "skins": [{"name": "S", "subControls": [)" +
                                 SubControlText("x", "Ext", true) + "]}]}");
    // The file parses, but it names a look that it does not define, so reading it as a control
    // skin fails. The load reports that and uses the document's record; the application itself
    // still loads with S_OK.
    Write("AppSkins/C/Ext.skn", R"({"lookList": ["Missing"]})");
    RCPtr<LApplicationDescriptor> application;
    const std::string log = LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
    EXPECT_NE(log.find("control skin \"C @ Ext\""), std::string::npos) << log;
    EXPECT_NE(log.find("look not found"), std::string::npos) << log;
    const LControlDescriptor& x = **(*application->GetSkins().GetAt(0))->GetControls().GetAt(0);
    EXPECT_FALSE(x.GetSkinDescriptor()->IsStoredSeparately());
    EXPECT_EQ(x.GetSkinDescriptor()->GetLookList()->GetCount(), 2u);
}

TEST_F(JsonSkinStorageBackendTests, AControlSkinFileAskingForItselfFailsOnlyThatUse) {
    // C/Ext's file holds a control of C/Ext stored externally: reading it
    // again from inside itself would never end. That inner use takes the
    // file's own control skin instead, and the load goes on.
    Write("Application.dsc", "{" + std::string(kItems) + R"(, "skins": [{"name": "S", "subControls": [)" +
                                 SubControlText("x", "Ext", true) + "]}]}");
    // The two look lists differ in length so that the sources can be told apart: the file's top
    // level has one look, the record for Ext in its controls has two. The outer control takes the
    // top level, and the inner one, which would start the same file again, takes the record.
    Write("AppSkins/C/Ext.skn", "{" + std::string(kItems) +
                                    R"(, "controls": [{"class": "C", "skin": "Ext", "lookList": ["L", "L"]}],
        "lookList": ["L"], "subControls": [)" +
                                    SubControlText("inner", "Ext", true) + "]}");
    RCPtr<LApplicationDescriptor> application;
    const std::string log = LogOf([&] { ASSERT_EQ(LoadApplication(application), S_OK); });
    EXPECT_NE(log.find("holds itself"), std::string::npos) << log;
    const LControlDescriptor& x = **(*application->GetSkins().GetAt(0))->GetControls().GetAt(0);
    EXPECT_TRUE(x.GetSkinDescriptor()->IsStoredSeparately());
    ASSERT_EQ(x.GetSkinDescriptor()->GetSubControls()->GetCount(), 1u);
    const LControlDescriptor& inner = **x.GetSkinDescriptor()->GetSubControls()->GetAt(0);
    // The inner control did not come from a file of its own, so it is not marked as stored
    // separately, while the outer one is.
    EXPECT_FALSE(inner.GetSkinDescriptor()->IsStoredSeparately());
    EXPECT_EQ(inner.GetSkinDescriptor()->GetLookList()->GetCount(), 2u);
}

TEST_F(JsonSkinStorageBackendTests, DescriptorImagesResolveAgainstTheSource) {
    // The image lies in the shared folder only, so finding it shows that the search goes on there
    // after the source's Images folder.
    Write("SharedComponents/Images/knob.png", "x");
    EXPECT_EQ(m_backend->FindImageFile(Wide(m_root.Path()), L"knob.png"),
              Wide(m_root / "SharedComponents/Images/knob.png"));
    EXPECT_EQ(m_backend->FindImageFile(Wide(m_root.Path()), L"none.png"), L"");
    // For resources the result is the "::" prefix and the name put together; the file in the
    // folder plays no part.
    EXPECT_EQ(m_backend->FindImageFile(L"::", L"knob.png"), L"::knob.png");
}

} // namespace
} // namespace TQ
