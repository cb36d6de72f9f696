// What the JSON skin reader's tests share: the test descriptor embedded into
// this executable, the JSON library error a call throws, and a fixture that
// checks a test's readers leave every skin registry as they found it.
// Test thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "testing/ui/MemorySkinLoader.h"

#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TQ::JsonSkinTest {

using Json = JsonSkinReader::Json;

// The test descriptor embedded into this executable.
inline Json TestDescriptor() {
    const void* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(LoadResourceData(L"APPLICATION_DSC", L"TQJSON", data, size), S_OK);
    if (data == nullptr)
        return Json::object();
    const char* text = static_cast<const char*>(data);
    return Json::parse(text, text + size, nullptr, true, false);
}

// The id and text of the JSON library error that f throws ({0, ""} when none).
template <class F>
std::pair<int, std::string> ErrorOf(F f) {
    try {
        f();
    } catch (const nlohmann::json::exception& error) {
        return {error.id, error.what()};
    }
    return {0, ""};
}

inline std::string TypeError(int id, std::string_view text) {
    return "[json.exception.type_error." + std::to_string(id) + "] " + std::string(text);
}

// The text the library gives an error of this id: out_of_range for 403,
// else a type error.
inline std::string LibraryError(int id, std::string_view text) {
    if (id == 403)
        return "[json.exception.out_of_range.403] " + std::string(text);
    return TypeError(id, text);
}

// Checks error (from ErrorOf) has id and, unless text is empty, text.
inline void ExpectError(const std::pair<int, std::string>& error, int id, std::string_view text) {
    EXPECT_EQ(error.first, id);
    if (!text.empty()) {
        EXPECT_EQ(error.second, LibraryError(id, text));
    }
}

// The sizes of the registries a read adds to: skin items, control and skin
// descriptors and the identifiers they hold.
inline std::vector<uint32_t> RegistrySizes() {
    return {LColorizer::Registry().GetCount(),          LVisualPartDescriptor::Registry().GetCount(),
            LDockedPart::Registry().GetCount(),         LNonClientList::Registry().GetCount(),
            LLookDescriptorBase::Registry().GetCount(), LControlDescriptor::Registry().GetCount(),
            LSkinDescriptor::Registry().GetCount(),     LControlIdentifier::Registry().GetCount(),
            LSkinIdentifier::Registry().GetCount()};
}

// Every value of a document, as a pointer to it within the document.
inline void CollectValues(Json& value, std::vector<Json*>& out) {
    out.push_back(&value);
    if (value.is_structured())
        for (Json& child : value)
            CollectValues(child, out);
}

// One change to one value: another kind of value in its place, or an element
// or key taken away or doubled.
inline void Mutate(Json& document, std::mt19937& random) {
    std::vector<Json*> values;
    CollectValues(document, values);
    Json& target = *values[random() % values.size()];
    switch (random() % 9) {
    case 0:
        target = nullptr;
        break;
    case 1:
        target = 0;
        break;
    case 2:
        target = -2.5;
        break;
    case 3:
        target = "*";
        break;
    case 4:
        target = Json::array();
        break;
    case 5:
        target = Json::object();
        break;
    case 6:
        target = true;
        break;
    case 7:
        if (target.is_object() && !target.empty())
            target.erase(std::next(target.begin(), static_cast<long>(random() % target.size())).key());
        else if (target.is_array() && !target.empty())
            target.erase(target.begin() + static_cast<long>(random() % target.size()));
        break;
    default:
        if (target.is_array() && !target.empty())
            target.push_back(Json(target[random() % target.size()]));
        break;
    }
}

// original with one to three changes of Mutate.
inline Json Mutated(const Json& original, std::mt19937& random) {
    Json document = original;
    for (int changes = 1 + static_cast<int>(random() % 3); changes > 0; --changes)
        Mutate(document, random);
    return document;
}

// Makes loader find every external control skin, as a plain definition.
inline void FindEveryControlSkinFile(TQTest::MemorySkinLoader& loader) {
    loader.controlSkin = [](RCPtr<LSkinDescriptor>& out, const WString& className, const WString& skinName) {
        out = RCPtr<LSkinDescriptor>(new LSkinDescriptor(skinName, className, nullptr));
        return S_OK;
    };
}

class ReaderTest : public testing::Test {
protected:
    void SetUp() override { m_registries = RegistrySizes(); }
    // Whatever a test's readers made has gone with them.
    void TearDown() override { EXPECT_EQ(RegistrySizes(), m_registries); }

    JsonSkinReader MakeReader() { return JsonSkinReader(L"::", nullptr, m_loader); }

    TQTest::MemorySkinLoader m_loader;
    std::vector<uint32_t> m_registries;
};

} // namespace TQ::JsonSkinTest
