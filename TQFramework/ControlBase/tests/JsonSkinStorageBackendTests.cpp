/*
 * Checks how looks, parts and non-client lists are built from JSON files in a workspace folder,
 * and what happens when a file is missing, malformed or changed. A test writes its files below a
 * temporary root and asks the backend for an item by name; the backend then reads the files that
 * item names in turn. Results are checked through the built objects, or through the text written
 * to stderr when loading gives nothing. The backend caches what it builds, so the order of writing
 * and loading matters, and the fixture checks at the end that the process-wide registries are back
 * at their starting sizes.
 */
#include "TQFramework/ControlBase/Colorizer.h"
#include "TQFramework/ControlBase/DockedPart.h"
#include "TQFramework/ControlBase/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/LookTextDescriptor.h"
#include "TQFramework/ControlBase/SkinWorkspace.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace TQ {
namespace {

using Testing::TempFolder;

WString Wide(const std::string& text) {
    return WString(text.c_str());
}

// This part is 4 x 3 and the blue one 2 x 2, so a test can tell by the size which file an item was
// built from.
const char kRedPart[] = R"({"width": 4, "height": 3, "resize": "tile",
    "colorizer": {"type": "solid", "color": "#FF0000FF"}})";
const char kBluePart[] = R"({"width": 2, "height": 2, "resize": "stretch",
    "colorizer": {"type": "solid", "color": "#0000FFFF"}})";

// Gives each test a fresh root, with a workspace and a backend over it. The same folder serves as
// workspace root and as source path, so shared items lie in SharedComponents and the source's own
// images in Images.
class JsonSkinStorageBackendTests : public testing::Test {
protected:
    void SetUp() override {
        // Counted before the backend exists, so that TearDown compares with a state in which this
        // test has loaded nothing.
        m_registries = RegistrySizes();
        m_workspace = std::make_unique<SkinWorkspace>(Wide(m_root.Path()));
        m_backend = std::make_unique<JsonSkinStorageBackend>(*m_workspace);
        m_backend->SetSourcePath(Wide(m_root.Path()));
    }
    // Whatever the storage loaded has gone with it.
    void TearDown() override {
        // The backend's cache holds references to the loaded items, so it must go before the
        // registries are counted. Pointers local to the test body are gone by now; an item kept in
        // a fixture member would make the comparison fail.
        m_backend.reset();
        EXPECT_EQ(RegistrySizes(), m_registries);
    }

    // One count for each registry, in a fixed order, so that two snapshots can be compared as
    // whole vectors.
    static std::vector<uint32_t> RegistrySizes() {
        return {LColorizer::Registry().GetCount(), LVisualPartDescriptor::Registry().GetCount(),
                LDockedPart::Registry().GetCount(), LNonClientList::Registry().GetCount(),
                LLookDescriptorBase::Registry().GetCount()};
    }

    // Writes a file below the workspace root.
    void Write(const std::string& relative, const std::string& text) {
        const std::string path = m_root / relative;
        // A fresh root has none of the subfolders yet; folders that already exist are left as they
        // are.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Testing::WriteText(path, text);
    }
    // Each kind of item has its own folder and extension, and the file's stem is the name passed
    // to the matching load call.
    void WritePart(const std::string& name, const std::string& text) {
        Write("SharedComponents/Parts/" + name + ".vpt", text);
    }
    void WriteList(const std::string& name, const std::string& text) {
        Write("SharedComponents/NonClientLists/" + name + ".ncl", text);
    }
    void WriteLook(const std::string& name, const std::string& text) {
        Write("SharedComponents/Looks/" + name + ".lkd", text);
    }
    void Remove(const std::string& relative) { std::filesystem::remove(m_root / relative); }

    // What loading writes to the debug output.
    template <class F>
    static std::string LogOf(F load) {
        // GoogleTest allows one stderr capture at a time, so load must not call LogOf itself. The
        // captured text no longer reaches the console, which is why the checks print the log when
        // they fail.
        testing::internal::CaptureStderr();
        load();
        return testing::internal::GetCapturedStderr();
    }

    // Members are destroyed in reverse order, so the folder outlives the workspace and the
    // workspace outlives the backend built on it.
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
    WriteList("Frame", R"({"parts": [{"name": "Face", "offsetLeft": 3, "width": 0},
        {"name": "Knob", "offsetTop": -1, "offsetBottom": 2, "height": 5}]})");
    WriteLook("Button", R"({"clientPart": {"name": "Face", "offsetLeft": 1, "offsetTop": 2,
        "offsetRight": -3, "offsetBottom": -4}, "nonClientList": "Frame",
        "text": {"xAlignment": 0.5, "xRelOffset": [0.25, 0.75], "xAbsOffset": [1, -1],
                 "yAlignment": 1.0, "yRelOffset": [0, 1], "yAbsOffset": [2, -2], "part": "Knob"}})");

    // All the files must be in place before this call, since a look whose pieces cannot be loaded
    // is remembered as nothing.
    const RCPtr<LLookDescriptorBase> look = m_backend->LoadLook(L"Button");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->GetName(), L"Button");
    // These calls return the very objects the look already refers to, which the comparisons with
    // face and knob below rely on.
    const RCPtr<LVisualPartDescriptor> face = m_backend->LoadPart(L"Face");
    const RCPtr<LVisualPartDescriptor> knob = m_backend->LoadPart(L"Knob");
    ASSERT_TRUE(face && knob);

    const LDockedPart::Geometry& client = look->GetClientPart()->GetGeometry();
    EXPECT_EQ(look->GetClientPart()->GetPart(), face);
    // All four offsets are given, so all four edge bits are set: 1 + 2 + 4 + 8 = 15.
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
    // The entries are told apart by their part, not by their index, so the test does not depend on
    // the order in which the list keeps them.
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
            // Two opposite edges and a height can be recorded together: the offsets -1 and 2 set
            // the edge bits, and the height of 5 counts because it is not 0.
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
    // The second number of each pair belongs to the right or bottom side: 0.75 comes from
    // xRelOffset [0.25, 0.75], and the -2 below from yAbsOffset [2, -2].
    EXPECT_EQ(text->GetPlacement().rightRelative, 0.75f);
    EXPECT_EQ(text->GetPlacement().bottomAbsolute, -2);

    // A colour part: its size, resize mode and the unnamed colorizer of its values.
    EXPECT_EQ(face->GetName(), L"Face");
    EXPECT_EQ(face->GetSize(), PointT<int32_t>(4, 3));
    EXPECT_EQ(face->GetResize(), ResizeType::Tile);
    ASSERT_TRUE(face->GetColorizer());
    // The colorizer is written inside the part and has no name in the file; the one it gets starts
    // with an asterisk.
    EXPECT_EQ(face->GetColorizer()->GetName().GetString()[0], L'*');
    // The file gives no colorizerAlphaMod, so the factor is 1; the knob's file sets 0.5.
    EXPECT_EQ(face->GetColorizerAlphaMod(), 1.0f);
    // An image part: its image and mask in the source's Images folder, without
    // an existence test.
    EXPECT_EQ(knob->GetImage().file, Wide(m_root / "Images/knob.png"));
    EXPECT_EQ(knob->GetImage().x, 10);
    EXPECT_EQ(knob->GetImage().y, 20);
    // The width is the part's own 8, not a size read from the picture, which this test never
    // creates.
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
    // The file's existence is tested before the cache is used, so a cached item alone is not
    // enough.
    EXPECT_FALSE(m_backend->LoadPart(L"Face"));
    WritePart("Face", kBluePart);
    // The file now holds the blue part, yet the red item comes back: the cache entry survived the
    // time without a file.
    EXPECT_EQ(m_backend->LoadPart(L"Face"), first);

    // Names differing in letter case are items of their own.
    WritePart("face", kBluePart);
    // This needs a file system that tells letter case apart; otherwise face.vpt and Face.vpt would
    // be one file. The size of 2 x 2 shows that the new file was read.
    const RCPtr<LVisualPartDescriptor> lower = m_backend->LoadPart(L"face");
    ASSERT_TRUE(lower);
    EXPECT_NE(lower, first);
    EXPECT_EQ(lower->GetSize(), PointT<int32_t>(2, 2));
}

TEST_F(JsonSkinStorageBackendTests, AFailedBuildIsRememberedAsNothing) {
    // The client part is present, so the missing list is the one reason for the look to fail.
    WritePart("Face", kRedPart);
    WriteLook("Button", R"({"clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}, "nonClientList": "Frame"})");
    std::string log = LogOf([&] { EXPECT_FALSE(m_backend->LoadLook(L"Button")); });
    EXPECT_NE(log.find("look \"Button\""), std::string::npos) << log;
    EXPECT_NE(log.find("non-client list could not be loaded"), std::string::npos) << log;
    // The list appears later: the look stays what its first build gave.
    WriteList("Frame", R"({"parts": [{"name": "Face"}]})");
    // The list can be loaded now, as the next line shows, so this result comes from the remembered
    // failure of the look.
    EXPECT_FALSE(m_backend->LoadLook(L"Button"));
    // Asking for the list while its file was missing left nothing behind that would block it now,
    // unlike the failed look.
    EXPECT_TRUE(m_backend->LoadNonClientList(L"Frame"));
}

TEST_F(JsonSkinStorageBackendTests, ALookWithoutItsClientPartIsNoLook) {
    WriteLook("Button", R"({"clientPart": {"name": "Missing", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}})");
    // Here the client part can be loaded and the missing piece is the text's part, which is enough
    // to lose the whole look.
    WriteLook("Label", R"({"clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}, "text": {"xAlignment": 0, "xRelOffset": [0, 1],
        "xAbsOffset": [0, 0], "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0],
        "part": "Missing"}})");
    WritePart("Face", kRedPart);
    // One capture spans both loads, so the log must hold the message of each.
    const std::string log = LogOf([&] {
        EXPECT_FALSE(m_backend->LoadLook(L"Button"));
        EXPECT_FALSE(m_backend->LoadLook(L"Label"));
    });
    EXPECT_NE(log.find("look \"Button\""), std::string::npos) << log;
    EXPECT_NE(log.find("client part could not be loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("text part could not be loaded"), std::string::npos) << log;
}

TEST_F(JsonSkinStorageBackendTests, MalformedFilesGiveNothingAndSayWhy) {
    // The folder chooses the load call and the extension. The rows with type_error.1000 are
    // well-formed JSON whose values the loader refuses, while numbers such as 403 or 302 come with
    // the JSON library's own wording. Some documents have more than one fault, and the expected
    // text fixes which is met first: the row with an empty imageFile also lacks imageLocX.
    const struct {
        const char* folder;
        const char* document;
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
        {"NonClientLists", R"({"parts": 5})",
         "[json.exception.type_error.302] type must be array, but is number"},
        {"NonClientLists", R"({"parts": [{"offsetLeft": 1}]})",
         "[json.exception.out_of_range.403] key 'name' not found"},
        {"NonClientLists", R"({"entries": []})", "[json.exception.out_of_range.403] key 'parts' not found"},
        {"Looks", R"({"clientPart": {"name": "Face"}})",
         "[json.exception.out_of_range.403] key 'offsetLeft' not found"},
        {"Looks", R"([])", "[json.exception.type_error.304] cannot use at() with array"},
        {"Looks", R"({})", "[json.exception.out_of_range.403] key 'clientPart' not found"},
    };
    for (const auto& row : rows) {
        // A std::string makes the comparisons below compare text; two char pointers would be
        // compared by address.
        const std::string folder = row.folder;
        const std::string extension = folder == "Parts" ? ".vpt" : folder == "Looks" ? ".lkd" : ".ncl";
        // Rows of one folder reuse the same file name. This works because a malformed file leaves
        // no cache entry; otherwise the second row would never be read and its message would be
        // missing.
        Write("SharedComponents/" + folder + "/Bad" + extension, row.document);
        const std::string log = LogOf([&] {
            if (folder == "Parts")
                EXPECT_FALSE(m_backend->LoadPart(L"Bad")) << row.document;
            else if (folder == "Looks")
                EXPECT_FALSE(m_backend->LoadLook(L"Bad")) << row.document;
            else
                EXPECT_FALSE(m_backend->LoadNonClientList(L"Bad")) << row.document;
        });
        // A substring search, because the log also names the item and a parse error goes on with
        // its position in the text.
        EXPECT_NE(log.find(row.expected), std::string::npos) << row.document << "\n" << log;
        EXPECT_NE(log.find("\"Bad\""), std::string::npos) << log;
    }
    // A failure is not remembered: the mended file is read.
    WritePart("Bad", kRedPart);
    EXPECT_TRUE(m_backend->LoadPart(L"Bad"));
}

TEST_F(JsonSkinStorageBackendTests, AFileThatCannotBeReadGivesNothing) {
    // mkfifo does not create missing parent folders.
    std::filesystem::create_directories(m_root / "SharedComponents/Parts");
    // A named pipe exists under the expected name but is not a regular file, so the load gets past
    // a missing file and fails at reading. Unlike a file without read permission, it also works
    // when the tests run as root. An ordinary open for reading would wait for a writer and hang
    // the test, so the loader has to give up without one.
    ASSERT_EQ(::mkfifo((m_root / "SharedComponents/Parts/Pipe.vpt").c_str(), 0600), 0);
    const std::string log = LogOf([&] { EXPECT_FALSE(m_backend->LoadPart(L"Pipe")); });
    EXPECT_NE(log.find("failed to read file"), std::string::npos) << log;
}

TEST_F(JsonSkinStorageBackendTests, WithoutAWorkspaceRootNothingIsFound) {
    WritePart("Face", kRedPart);
    WriteLook("Button", R"({"clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}})");
    Write("Images/a.png", "x");
    const SkinWorkspace none(L"");
    JsonSkinStorageBackend backend(none);
    // The source path does point at a folder with Images/a.png in it, yet the image is not found
    // either: a source path does not make up for the workspace root.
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
    for (const char* name : {"Zeta", "Alpha", "beta"})
        WriteLook(name, "{}");
    // A list file in the looks folder: it must show up neither among the looks, because of its
    // extension, nor among the lists, because of its folder.
    Write("SharedComponents/Looks/Other.ncl", "{}");
    WriteList("Frame", "{}");
    WritePart("Face", "{}");

    // Both image folders are merged into one sorted list. Both.png lies in each and appears once,
    // upper case sorts before lower case, and Upper.PNG is left out because the extension is
    // matched with its letter case.
    EXPECT_EQ(m_backend->ListImageNames().Items(), (std::vector<WString>{L"Both.png", L"a.png", L"b.png"}));
    // When both folders have the name, the source's own Images folder wins over the shared one.
    EXPECT_EQ(m_backend->FindImageFile(L"Both.png"), Wide(m_root / "Images/Both.png"));
    EXPECT_EQ(m_backend->FindImageFile(L"a.png"), Wide(m_root / "SharedComponents/Images/a.png"));
    EXPECT_EQ(m_backend->FindImageFile(L"Upper.png"), L"");
    // Stems in the order the folder is listed in (byte order here).
    EXPECT_EQ(m_backend->ListLookFiles().Items(), (std::vector<WString>{L"Alpha", L"Zeta", L"beta"}));
    // The files here hold just {}, which the loaders refuse, so listing goes by file names and
    // does not parse the contents.
    EXPECT_EQ(m_backend->ListNonClientListFiles().Items(), (std::vector<WString>{L"Frame"}));
    EXPECT_EQ(m_backend->ListPartFiles().Items(), (std::vector<WString>{L"Face"}));
}

} // namespace
} // namespace TQ
