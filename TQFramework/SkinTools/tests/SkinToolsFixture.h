// Test support of the code generation: a temporary skin workspace with its
// templates, descriptor trees built in a line each, a run over them, and the
// golden files kept beside the tests. Test thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/SkinTools/CodeGenerationRun.h"
#include "testing/TempFolder.h"
#include "testing/ui/SkinModelFixture.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace TQTest {

// A workspace in a temporary folder, with the model's registries checked
// empty before and after each test.
class SkinToolsFixture : public SkinModelFixture {
protected:
    // The generated files, relative to the workspace root.
    static constexpr char kRegistry[] = "AppSkins/Application.classes";
    static constexpr char kHeader[] = "GeneratedCode/ControlClassRegistrations.h";
    static constexpr char kUmbrella[] = "GeneratedCode/AppControls_pch.h";
    static constexpr char kSkeletons[] = "AppSkins/SkeletonSources/";
    static constexpr char kManifest[] = "AppSkins/SkeletonSources/.generated";

    void TearDown() override {
        m_application = nullptr;
        SkinModelFixture::TearDown();
    }

    std::string Root() const { return m_folder.Path(); }
    std::string PathOf(const std::string& relative) const { return m_folder / relative; }
    std::string Read(const std::string& relative) const { return TQ::Testing::ReadText(PathOf(relative)); }
    void Put(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(PathOf(relative)).parent_path());
        TQ::Testing::WriteText(PathOf(relative), text);
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(PathOf(relative)); }
    void PutTemplates(const std::string& header, const std::string& source) const {
        if (!header.empty())
            Put("SharedComponents/SkeletonTemplates/HeaderTemplate.h", header);
        if (!source.empty())
            Put("SharedComponents/SkeletonTemplates/SourceTemplate.cpp", source);
    }

    // A control of type named name under parent's definition (a definition
    // of its own when parent is null).
    static TQ::RCPtr<TQ::LControlDescriptor>
    Control(const wchar_t* type, const wchar_t* name,
            const TQ::RCPtr<TQ::LControlDescriptor>& parent = nullptr) {
        TQ::RCPtr<TQ::LControlDescriptor> control = TQ::LControlDescriptor::Create(type, name, parent.Get());
        control->SetSkinDescriptor(TQ::LSkinDescriptor::Create(L"Default", type, L"", L"", L""));
        if (parent) {
            EXPECT_GE(parent->AddSubControl(control), 0);
        }
        return control;
    }
    // The application of one skin whose top-level controls are these.
    void SetApplication(std::initializer_list<TQ::RCPtr<TQ::LControlDescriptor>> controls) {
        TQ::LAppSkin::ControlList list;
        for (const auto& control : controls)
            list.Add(control);
        TQ::LApplicationDescriptor::SkinList skins;
        skins.Add(TQ::LAppSkin::Create(TQ::AppSkinName(L"Default"), nullptr, nullptr, list));
        m_application = TQ::LApplicationDescriptor::Create(L"Generation test", skins);
    }

    // A run over the workspace (the test's own unless another is given) and
    // the application, with these types in use and the framework's usual
    // classes.
    TQ::SkinUtils::CodeGenerationRun MakeRun(const std::vector<const wchar_t*>& typesInUse,
                                             TQ::SkinUtils::SkeletonConflictResolver resolver = {},
                                             Platform::WriteFault fault = {},
                                             const TQ::SkinWorkspace* workspace = nullptr) {
        TQ::SkinUtils::CodeGenerationInput input;
        input.workspace = workspace != nullptr ? workspace : &m_workspace;
        input.application = m_application;
        TQ::StringArray types;
        for (const wchar_t* type : typesInUse)
            types.Add(type);
        input.typeNamesInUse = types;
        TQ::StringArray names;
        for (const wchar_t* name :
             {L"LControl", L"LPanel", L"LDialog", L"LScrollView", L"LTabControl", L"LButton"})
            names.Add(name);
        input.frameworkClassNames = names;
        input.resolveConflicts = std::move(resolver);
        input.writeFault = fault;
        return TQ::SkinUtils::CodeGenerationRun(std::move(input));
    }

    // A registry file's text with these records (name, class, base class).
    static std::string RegistryText(std::initializer_list<std::vector<const char*>> records) {
        std::string text = "{\"version\": 1, \"classes\": [";
        bool first = true;
        for (const auto& record : records) {
            text += first ? "" : ",";
            first = false;
            text += std::string("{\"Name\": \"") + record[0] + "\", \"C++ Class\": \"" + record[1] +
                    "\", \"C++ Base Class\": \"" + record[2] + "\"}";
        }
        return text + "]}";
    }

    static std::string Golden(const std::string& name) {
        return TQ::Testing::ReadText(std::string(TQ_SKINTOOLS_GOLDEN_DIR) + "/" + name);
    }

    TQ::Testing::TempFolder m_folder{"tq-skintools"};
    TQ::SkinWorkspace m_workspace{TQ::WString(m_folder.Path().c_str())};
    TQ::RCPtr<TQ::LApplicationDescriptor> m_application;
};

} // namespace TQTest
