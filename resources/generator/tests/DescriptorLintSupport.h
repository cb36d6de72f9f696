// What the descriptor lint's tests share: the descriptor embedded into this
// executable (the one the build generated), read with the program's own
// reader, its two skins, the design data it was made from, and the walk
// from a control path to the control's descriptor. Test thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "resources/generator/DesignData.h"
#include "testing/ui/MemorySkinLoader.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace DescriptorLint {

using Json = TQ::JsonSkinReader::Json;

// The skins in the descriptor's order, with the factor of their sizes.
struct SkinCase {
    const char* name;
    int32_t index;
    double scale;
};
inline const SkinCase kSkins[] = {{"CO1_HighDPI", 0, 2.0}, {"CO1_StandardDPI", 1, 1.0}};

// The generated descriptor's text, as the program finds it among its resources.
inline std::string EmbeddedText() {
    const void* data = nullptr;
    uint32_t size = 0;
    if (TQ::LoadResourceData(L"APPLICATION_DSC", L"TQJSON", data, size) != S_OK || data == nullptr)
        return {};
    return std::string(static_cast<const char*>(data), size);
}

// The design data the build read.
inline const SkinGen::DesignData& Design() {
    static const std::unique_ptr<SkinGen::DesignData> data = [] {
        std::ifstream in(SKIN_LAYOUT_JSON, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return std::make_unique<SkinGen::DesignData>(text.str());
    }();
    return *data;
}

// One read of the embedded descriptor, kept with the reader that made it.
struct ReadDescriptor {
    TQTest::MemorySkinLoader loader;
    std::unique_ptr<TQ::JsonSkinReader> reader;
    Json document;
    TQ::RCPtr<TQ::LApplicationDescriptor> application;
    std::string error;

    ReadDescriptor() {
        try {
            document = Json::parse(EmbeddedText(), nullptr, true, false);
            reader = std::make_unique<TQ::JsonSkinReader>(L"::", nullptr, loader);
            application = reader->ReadApplication(document);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    const TQ::LAppSkin* Skin(int32_t index) const {
        if (!application || index < 0 || static_cast<uint32_t>(index) >= application->GetSkins().GetCount())
            return nullptr;
        return application->GetSkins().GetAt(static_cast<uint32_t>(index))->Get();
    }
};

// A fixture (over Base) whose suite reads the embedded descriptor once,
// before its first test, for tests that only look at what was read; let go
// after its last test, before the process's graphics are.
template <class Base>
class SuiteRead : public Base {
protected:
    static void SetUpTestSuite() { s_read = new ReadDescriptor(); }
    static void TearDownTestSuite() {
        delete s_read;
        s_read = nullptr;
    }
    static const ReadDescriptor& Read() { return *s_read; }

private:
    static inline ReadDescriptor* s_read = nullptr;
};

// The sub-controls of a descriptor, in their list's order.
inline std::vector<const TQ::LControlDescriptor*> ChildrenOf(const TQ::LControlDescriptor& descriptor) {
    std::vector<const TQ::LControlDescriptor*> children;
    const TQ::RCPtr<TQ::LSkinDescriptor>& skin = descriptor.GetSkinDescriptor();
    if (!skin || !skin->GetSubControls())
        return children;
    const auto& list = *skin->GetSubControls();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        if (const TQ::LControlDescriptor* child = list.GetAt(i)->Get())
            children.push_back(child);
    return children;
}

// The top-level control of a skin named name; null when it has none.
inline const TQ::LControlDescriptor* TopLevel(const TQ::LAppSkin& skin, const std::wstring& name) {
    const auto& controls = skin.GetControls();
    for (uint32_t i = 0; i < controls.GetCount(); ++i)
        if (const TQ::LControlDescriptor* control = controls.GetAt(i)->Get();
            control && control->GetName().ToStdWString() == name)
            return control;
    return nullptr;
}

// The occurrence-th child named name (0: the first); null when there is none.
inline const TQ::LControlDescriptor* Child(const TQ::LControlDescriptor& parent, const std::wstring& name,
                                           int occurrence = 0) {
    for (const TQ::LControlDescriptor* child : ChildrenOf(parent))
        if (child->GetName().ToStdWString() == name && occurrence-- == 0)
            return child;
    return nullptr;
}

// Every control descriptor of a skin, with its path of names from the top.
inline void
ForEachControl(const TQ::LAppSkin& skin,
               const std::function<void(const std::wstring&, const TQ::LControlDescriptor&)>& visit) {
    std::function<void(const std::wstring&, const TQ::LControlDescriptor&)> walk =
        [&](const std::wstring& path, const TQ::LControlDescriptor& control) {
            visit(path, control);
            for (const TQ::LControlDescriptor* child : ChildrenOf(control))
                walk(path + L"/" + child->GetName().ToStdWString(), *child);
        };
    const auto& controls = skin.GetControls();
    for (uint32_t i = 0; i < controls.GetCount(); ++i)
        if (const TQ::LControlDescriptor* control = controls.GetAt(i)->Get())
            walk(control->GetName().ToStdWString(), *control);
}

// The text of id in a control's own string table; "<none>" when missing.
inline std::string TextOf(const TQ::LControlDescriptor& control, const wchar_t* id) {
    TQ::WString text;
    if (!control.GetStringTable() || !control.GetStringTable()->GetString(id, text))
        return "<none>";
    return text.ToStdString();
}

inline std::wstring Wide(const std::string& text) {
    return TQ::WString(text).ToStdWString();
}

} // namespace DescriptorLint
