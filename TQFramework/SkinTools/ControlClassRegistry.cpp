/*
 * Keeps the JSON registry of control classes in step with the types in use and generates the C++
 * function that registers them. Rewriting reads the old file, orders the type names by it, builds
 * the new text with the old records as source of class names, and writes only on a difference. The
 * registration header is built from the registry file on disk, not from the types in use, so the
 * registry has to be rewritten first for new types to appear in it. Both writers report failures
 * as notes of the run.
 */
#include "TQFramework/SkinTools/ControlClassRegistry.h"

#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/SkinTools/GeneratedCodeText.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace TQ::SkinUtils {

namespace {

using RegistryJson = nlohmann::json;

constexpr char kFrameworkPrefix[] = "Framework.";
// sizeof counts the closing zero, hence the minus one, which gives 10. The wide comparison in
// BuildControlClassRegistryText cuts names to this length, so its literal must stay equally long.
constexpr size_t kFrameworkPrefixLength = sizeof(kFrameworkPrefix) - 1;

std::string RegistryPath(const SkinWorkspace& workspace) {
    return ToSystemPath(JoinPath(workspace.GetAppSkinsFolder(), WString(kControlClassRegistryFileName)));
}

std::string HeaderPath(const SkinWorkspace& workspace) {
    return ToSystemPath(JoinPath(workspace.GetGeneratedCodeFolder(), WString(kRegistrationHeaderFileName)));
}

// The string member key of element; throws the JSON library's errors.
NString Member(const RegistryJson& element, const char* key) {
    // at throws for a missing key and get_ref for a value that is no string;
    // ReadControlClassRegistry catches both through their common base.
    return NString(element.at(key).get_ref<const std::string&>());
}

} // namespace

HRESULT ReadControlClassRegistry(const SkinWorkspace& workspace, ControlClassInfoArray& registry,
                                 std::string* error, bool* missing) {
    registry.RemoveAll();
    if (missing != nullptr)
        *missing = false;
    const std::string path = RegistryPath(workspace);
    int32_t readError = 0;
    const std::optional<std::vector<uint8_t>> bytes = Platform::FileSystem::ReadFile(path, &readError);
    if (!bytes) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either. Any other error leaves *missing false, which stops WriteControlClassRegistry
        // from replacing a file it could not read.
        const bool absent = readError == ENOENT || readError == ENOTDIR;
        if (missing != nullptr)
            *missing = absent;
        if (error != nullptr)
            *error = "\"" + path + "\": " + (absent ? "no such file" : std::strerror(readError));
        return E_FAIL;
    }
    // Records gather in a local array, so a fault in the third one does not leave the first two in
    // registry.
    ControlClassInfoArray read;
    try {
        const RegistryJson root = RegistryJson::parse(bytes->begin(), bytes->end(), nullptr, true, false);
        // Valid JSON without a "classes" member counts as an empty registry and gives S_OK.
        if (root.is_object() && root.contains("classes")) {
            for (const RegistryJson& element : root.at("classes")) {
                ControlClassInfo record;
                record.name = Member(element, "Name");
                record.className = Member(element, "C++ Class");
                record.baseClassName = Member(element, "C++ Base Class");
                read.Add(record);
            }
        }
    } catch (const RegistryJson::exception& fault) {
        if (error != nullptr)
            *error = "\"" + path + "\" is not a control-class registry: " + fault.what();
        return E_FAIL;
    }
    registry = std::move(read);
    return S_OK;
}

HRESULT ReadControlClassRegistry(ControlClassInfoArray& registry) {
    return ReadControlClassRegistry(SkinWorkspace::Get(), registry);
}

void OrderTypeNamesByRegistry(const ControlClassInfoArray& registry, StringArray& typeNames) {
    uint32_t next = 0;
    for (const ControlClassInfo& record : registry.Items()) {
        const WString name = record.name.ToWideString();
        // Names before next are already placed. Example: with registry C, A and names A, B, C, the
        // record C moves index 2 to 0 (C, A, B), then A is found at index 1 and stays. A record
        // whose type is not in use leaves next as it is.
        for (uint32_t n = next; n < typeNames.GetCount(); ++n) {
            if (!typeNames.GetAt(n)->IsEqual(name))
                continue;
            if (n != next) {
                WString moved;
                typeNames.RemoveItem(n, moved);
                typeNames.InsertAt(next, moved);
            }
            ++next;
            break;
        }
    }
}

void PlaceTypeNamesByRegistry(const ControlClassInfoArray& registry, StringArray& typeNames) {
    std::set<WString> listed;
    for (const ControlClassInfo& record : registry.Items())
        listed.insert(record.name.ToWideString());
    OrderTypeNamesByRegistry(registry, typeNames);
    // The ordering above matters here: it puts the listed names in registry order, and kept takes
    // over that order.
    std::vector<WString> kept;
    std::vector<WString> added;
    for (const WString& name : typeNames)
        (listed.count(name) != 0 ? kept : added).push_back(name);
    std::sort(added.begin(), added.end());
    StringArray placed;
    size_t next = 0;
    // A merge in which only added has to be sorted. Example: registry A, D and names D, B, A give
    // kept A, D and added B; B does not sort before A but does before D, so the result is A, B, D.
    // With an empty registry everything is in added and comes out ascending.
    for (const WString& name : kept) {
        for (; next < added.size() && added[next] < name; ++next)
            placed.Add(added[next]);
        placed.Add(name);
    }
    for (; next < added.size(); ++next)
        placed.Add(added[next]);
    typeNames = std::move(placed);
}

std::string BuildControlClassRegistryText(const StringArray& typeNames,
                                          const ControlClassInfoArray& registry) {
    const ControlClassLookup lookup(registry);
    std::string text = "{\n \"version\": 1,\n \"classes\":\n [\n";
    bool first = true;
    for (const WString& typeName : typeNames) {
        // substr shortens its count to the name's length, so a name under 10 characters simply
        // compares unequal.
        if (typeName.View().substr(0, kFrameworkPrefixLength) == std::wstring_view(L"Framework."))
            continue;
        ControlClassInfo info;
        lookup.Make(typeName, info);
        // The comma goes before each record except the first one written. Since first is cleared
        // only after the framework check, skipped types at the start leave no stray comma.
        if (!first)
            text += ",\n";
        first = false;
        text += "  {\n   \"Name\": " + JsonString(info.name.View()) +
                ",\n   \"C++ Class\": " + JsonString(info.className.View()) +
                ",\n   \"C++ Base Class\": " + JsonString(info.baseClassName.View()) + "\n  }";
    }
    text += "\n ]\n}";
    return text;
}

HRESULT WriteControlClassRegistry(CodeGenerationRun& run) {
    if (!run.RequireWorkspace(WString(kControlClassRegistryFileName).ToStdString()))
        return E_FAIL;
    const SkinWorkspace& workspace = run.GetWorkspace();
    const std::string path = RegistryPath(workspace);
    ControlClassInfoArray registry;
    std::string error;
    bool missing = false;
    // A missing file is no failure here: registry is then empty and every name is derived. An
    // unreadable or malformed file ends the run of this step, because rewriting would lose class
    // names set by hand.
    if (ReadControlClassRegistry(workspace, registry, &error, &missing) < 0 && !missing) {
        run.Note(GenerationNote::Kind::Failed, path, error + "; the registry was left as it is");
        return E_FAIL;
    }
    StringArray typeNames = run.GetTypeNamesInUse();
    PlaceTypeNamesByRegistry(registry, typeNames);
    const std::string text = BuildControlClassRegistryText(typeNames, registry);
    // S_FALSE for an unchanged file becomes S_OK here, whereas WriteControlClassRegistrations
    // passes it on.
    return run.WriteIfChanged(path, text, GeneratedTextFile::Extent::WholeFile) < 0 ? E_FAIL : S_OK;
}

std::optional<std::string> BuildControlClassRegistrationsText(const ControlClassInfoArray& registry,
                                                              std::string* refused) {
    std::string text =
        "static void RegisterControlClasses(const TQ::RCPtr<TQ::LControlFactory>& controlFactory)\n{\n";
    for (const ControlClassInfo& record : registry.Items()) {
        // The class name goes into the source as code, not inside a literal, so it cannot be
        // escaped and is checked instead. One refused record drops the whole text, not just its
        // line.
        if (!IsRegistrableClassName(record.className.View())) {
            if (refused != nullptr)
                *refused = "the record \"" + record.name.ToStdString() + "\" names the class \"" +
                           record.className.ToStdString() +
                           "\", which is not a C++ class name (letters, digits, \"_\", \":\", \"<\", \">\", "
                           "\",\" and blanks)";
            return std::nullopt;
        }
        text += "\tcontrolFactory->RegisterControlCreateFunction(L\"" +
                CppStringLiteralBody(record.name.View(), "L") + "\", &TQ::LControl::CreateFromDescriptor<" +
                record.className.ToStdString() + ">);\n";
    }
    text += "}\n";
    return text;
}

HRESULT WriteControlClassRegistrations(CodeGenerationRun& run) {
    if (!run.RequireWorkspace(WString(kRegistrationHeaderFileName).ToStdString()))
        return E_FAIL;
    const SkinWorkspace& workspace = run.GetWorkspace();
    const std::string path = HeaderPath(workspace);
    ControlClassInfoArray registry;
    std::string error;
    // Unlike in WriteControlClassRegistry, a missing registry is a failure, since there would be
    // nothing to register.
    if (ReadControlClassRegistry(workspace, registry, &error) < 0) {
        run.Note(GenerationNote::Kind::Failed, path, "not written: " + error);
        return E_FAIL;
    }
    std::string refused;
    const std::optional<std::string> text = BuildControlClassRegistrationsText(registry, &refused);
    if (!text) {
        run.Note(GenerationNote::Kind::Failed, path, "not written: " + refused);
        return E_FAIL;
    }
    return run.WriteIfChanged(path, *text, GeneratedTextFile::Extent::UpToFirstZero);
}

} // namespace TQ::SkinUtils
