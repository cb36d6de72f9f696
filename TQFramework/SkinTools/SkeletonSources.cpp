#include "TQFramework/SkinTools/SkeletonSources.h"

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/SkinTools/ControlClassRegistry.h"
#include "TQFramework/SkinTools/GeneratedCodeText.h"
#include "TQFramework/SkinTools/SkeletonManifest.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TQ::SkinUtils {

namespace {

// A child whose type has no generated class of the application is held as
// the framework's control base, which every control is.
constexpr char kAnyControlClass[] = "TQ::LControl";
constexpr char kBanner[] = "// ============================================================================="
                           "\n";

std::string_view WithoutFirst(const NString& text) {
    const std::string_view view = text.View();
    return view.empty() ? view : view.substr(1);
}

// What the generator knows of one child control of a class.
struct ChildNames {
    std::string memberClass; // the class its member holds: the application's own, or kAnyControlClass
    bool applicationClass;   // true when memberClass is a generated class of the application
    std::string name;        // its control name, UTF-8
    std::string identifier;  // SanitizeIdentifier(name) with its first letter upper-cased
};

// How plainly a child's name is its identifier: as it stands, with only the
// first letter's case changed, or with characters replaced.
int IdentifierRank(const ChildNames& child) {
    if (child.name == child.identifier)
        return 0;
    if (!child.name.empty() && child.name.size() == child.identifier.size() &&
        child.name.compare(1, std::string::npos, child.identifier, 1, std::string::npos) == 0)
        return 1;
    return 2;
}

// Eight hexadecimal digits of the 32-bit FNV-1a hash of text.
std::string HashSuffix(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits(8, '0');
    for (int i = 7; i >= 0; --i, hash >>= 4)
        digits[static_cast<size_t>(i)] = kDigits[hash & 0xF];
    return digits;
}

// Sibling names that reduce to one identifier ("okButton" and "OkButton",
// "name list" and "name_list") would declare one member and one handler
// twice. Of each such group the name that is the identifier as it stands
// keeps it (else the one with only its first letter's case changed, else
// the first by byte order); every other takes "_" and a hash of its own
// name, which neither the children's order nor a sibling added later
// changes. A clash left after that (equal names) takes a counter.
void MakeIdentifiersUnique(std::vector<ChildNames>& children) {
    std::map<std::string, std::vector<size_t>> groups;
    for (size_t i = 0; i < children.size(); ++i)
        groups[children[i].identifier].push_back(i);
    std::set<std::string> taken;
    std::vector<size_t> renamed;
    for (const auto& [identifier, members] : groups) {
        size_t keeper = members.front();
        for (const size_t i : members) {
            const int rank = IdentifierRank(children[i]);
            const int keeperRank = IdentifierRank(children[keeper]);
            if (rank < keeperRank || (rank == keeperRank && children[i].name < children[keeper].name))
                keeper = i;
        }
        taken.insert(identifier);
        for (const size_t i : members)
            if (i != keeper)
                renamed.push_back(i);
    }
    std::sort(renamed.begin(), renamed.end());
    for (const size_t i : renamed) {
        const std::string base = children[i].identifier + "_" + HashSuffix(children[i].name);
        std::string unique = base;
        for (int n = 2; taken.count(unique) != 0; ++n)
            unique = base + "_" + std::to_string(n);
        taken.insert(unique);
        children[i].identifier = unique;
    }
}

std::vector<ChildNames> ChildrenOf(const LSkinDescriptor::ControlDescriptorArray& matches,
                                   const ControlClassLookup& registry, const CodeGenerationRun& run) {
    std::vector<ChildNames> children;
    if (matches.GetCount() == 0)
        return children;
    const RCPtr<LSkinDescriptor>& skin = (*matches.GetAt(0))->GetSkinDescriptor();
    if (!skin || !skin->GetSubControls())
        return children;
    for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls()) {
        if (!child)
            continue;
        ChildNames names;
        ControlClassInfo info;
        registry.Make(child->GetClassName(), info);
        const bool listed = registry.Find(info.name.View()) != nullptr;
        names.applicationClass =
            listed && IsGeneratedClass(info, run) && IsPlainIdentifier(WithoutFirst(info.className));
        names.memberClass = names.applicationClass ? info.className.ToStdString() : kAnyControlClass;
        names.name = child->GetName().ToStdString();
        names.identifier = SanitizeIdentifier(NString(names.name)).ToStdString();
        if (names.identifier[0] >= 'a' && names.identifier[0] <= 'z')
            names.identifier[0] = static_cast<char>(names.identifier[0] - 'a' + 'A');
        children.push_back(std::move(names));
    }
    MakeIdentifiersUnique(children);
    return children;
}

// The first descriptor of each class name, depth first through every skin's
// top-level controls (what CollectDescriptorsOfClass finds first for it).
using FirstDescriptors = std::unordered_map<WString, RCPtr<LControlDescriptor>>;

// Descriptors share their definitions' sub-control lists: each list is
// walked once, since every class below it was indexed the first time (which
// also ends the walk of a skin whose definitions hold each other).
void IndexFirstDescriptors(const RCPtr<LControlDescriptor>& descriptor, FirstDescriptors& first,
                           std::set<const LSkinDescriptor::SubControlList*>& walked) {
    if (!descriptor)
        return;
    first.emplace(descriptor->GetClassName(), descriptor);
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    if (!skin || !skin->GetSubControls() || !walked.insert(skin->GetSubControls().Get()).second)
        return;
    for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
        IndexFirstDescriptors(child, first, walked);
}

FirstDescriptors IndexApplication(const LApplicationDescriptor* application) {
    FirstDescriptors first;
    if (application == nullptr)
        return first;
    std::set<const LSkinDescriptor::SubControlList*> walked;
    for (const RCPtr<LAppSkin>& skin : application->GetSkins()) {
        if (!skin)
            continue;
        for (const RCPtr<LControlDescriptor>& control : skin->GetControls())
            IndexFirstDescriptors(control, first, walked);
    }
    return first;
}

struct PlannedFile {
    std::string fileName;
    std::string text;
};

// Whether a manifest's file name may be a skeleton of the folder: a plain
// name of a header or source, nothing that leads elsewhere.
bool IsSkeletonFileName(std::string_view name) {
    const bool source = name.ends_with(".cpp") || name.ends_with(".h");
    return source && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.front() != '.';
}

// Skeletons the manifest records of a class the registry no longer has (a
// type renamed, its last control removed) go, so that an edit undone leaves
// the folder as it was: only a file still holding what was generated, which
// no one changed and which is no link. Every other file stays, no longer
// recorded (a file that cannot be read keeps its record for the next run).
void RemoveStaleSkeletons(CodeGenerationRun& run, const WString& folder, SkeletonManifest& manifest,
                          const std::set<std::string>& owned) {
    for (const std::string& name : manifest.GetFileNames()) {
        if (owned.count(name) != 0 || !IsSkeletonFileName(name))
            continue;
        const std::string path = ToSystemPath(JoinPath(folder, WString(name)));
        std::vector<uint8_t> bytes;
        switch (GeneratedTextFile::Compare(path, std::string(), GeneratedTextFile::Extent::WholeFile, nullptr,
                                           &bytes)) {
        case GeneratedTextFile::State::Missing:
            manifest.Remove(name);
            break;
        case GeneratedTextFile::State::Same:
        case GeneratedTextFile::State::Different: {
            // Only the skeleton's own name is followed: a workspace reached
            // through a linked folder leaves every other part of the path as
            // given.
            const bool link = Platform::FileSystem::FollowLinks(path) != path;
            if (link || !manifest.Matches(name, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                 bytes.size()))) {
                // Left to its user from now on, as a file the generator never wrote.
                run.Note(GenerationNote::Kind::Kept, path,
                         link ? "no class is generated into it any more, but it is a link"
                              : "no class is generated into it any more, but it was changed after it was "
                                "generated");
                manifest.Remove(name);
                break;
            }
            if (run.Remove(path))
                manifest.Remove(name);
            break;
        }
        case GeneratedTextFile::State::Unreadable:
            break;
        }
    }
}

// Writes the planned skeletons: new and untouched ones directly, those
// changed by hand as the run's resolver says; removes those of classes no
// longer generated (owned: the file names of every class generated now;
// none without a registry) when nothing of the generation failed from the
// note firstNote on (a skeleton is never removed while its successor is not
// written); then the manifest.
void WriteSkeletonFiles(CodeGenerationRun& run, const WString& folder,
                        const std::vector<PlannedFile>& planned,
                        const std::optional<std::set<std::string>>& owned, size_t firstNote) {
    const std::string manifestPath = ToSystemPath(JoinPath(folder, WString(kSkeletonManifestFileName)));
    SkeletonManifest manifest;
    int32_t readError = 0;
    // Without a manifest read whole, nothing is known to be generated: nothing is removed.
    bool readable = false;
    if (const auto bytes = Platform::FileSystem::ReadFile(manifestPath, &readError)) {
        std::string error;
        readable = manifest.Parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
        if (!readable)
            run.Note(GenerationNote::Kind::Skipped, manifestPath,
                     "not a manifest (" + error + "); every skeleton that differs counts as changed by hand");
    }
    std::vector<const PlannedFile*> toWrite;
    std::vector<const PlannedFile*> changed;
    for (const PlannedFile& file : planned) {
        const std::string path = ToSystemPath(JoinPath(folder, WString(file.fileName)));
        std::string reason;
        std::vector<uint8_t> bytes;
        switch (GeneratedTextFile::Compare(path, file.text, GeneratedTextFile::Extent::WholeFile, &reason,
                                           &bytes)) {
        case GeneratedTextFile::State::Missing:
            toWrite.push_back(&file);
            break;
        case GeneratedTextFile::State::Same:
            manifest.Set(file.fileName, file.text);
            run.Note(GenerationNote::Kind::Unchanged, path);
            break;
        case GeneratedTextFile::State::Different:
            if (manifest.Matches(file.fileName,
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
                toWrite.push_back(&file);
            else
                changed.push_back(&file);
            break;
        case GeneratedTextFile::State::Unreadable:
            run.Note(GenerationNote::Kind::Failed, path, reason);
            break;
        }
    }
    if (!changed.empty()) {
        std::vector<std::string> names;
        for (const PlannedFile* file : changed)
            names.push_back(file->fileName);
        if (run.ResolveConflicts(names) == SkeletonConflictAnswer::Replace) {
            toWrite.insert(toWrite.end(), changed.begin(), changed.end());
        } else {
            for (const PlannedFile* file : changed) {
                const std::string path = ToSystemPath(JoinPath(folder, WString(file->fileName)));
                run.Note(GenerationNote::Kind::Kept, path,
                         "changed after it was generated; the new skeleton is in " + file->fileName + ".new");
                run.WriteIfChanged(path + ".new", file->text, GeneratedTextFile::Extent::WholeFile);
            }
        }
    }
    // The skeletons change together or not at all.
    std::vector<GeneratedTextFile::Content> contents;
    for (const PlannedFile* file : toWrite)
        contents.push_back({ToSystemPath(JoinPath(folder, WString(file->fileName))), file->text});
    if (run.WriteAll(contents)) {
        for (const PlannedFile* file : toWrite)
            manifest.Set(file->fileName, file->text);
    }
    const bool recorded = !manifest.IsEmpty();
    if (readable && owned && !run.HasFailures(firstNote))
        RemoveStaleSkeletons(run, folder, manifest, *owned);
    if (!manifest.IsEmpty())
        run.WriteIfChanged(manifestPath, manifest.ToText(), GeneratedTextFile::Extent::WholeFile);
    else if (recorded)
        // It recorded only what was removed: the folder is as before its first skeleton.
        run.Remove(manifestPath);
}

HRESULT FillSourceTemplate(const NString& sourceTemplate, const ControlClassInfo& entry,
                           const std::vector<ChildNames>& children, std::string& text) {
    if (sourceTemplate.IsEmpty())
        return E_FAIL;
    std::string out = sourceTemplate.ToStdString();
    const std::string className = entry.className.ToStdString();
    ReplaceAll(out, "$ClassNameNoL$", WithoutFirst(entry.className));
    ReplaceAll(out, "$ClassName$", className);
    std::string definitions;
    std::string registrations;
    std::string methods;
    for (const ChildNames& child : children) {
        const std::string member = "m" + child.identifier + "RCPtr";
        const std::string handler = "On" + child.identifier + "Notification";
        definitions += "\t\tif (!(" + member + " = TQ::RCPtr<" + child.memberClass + ">(dynamic_cast<" +
                       child.memberClass + "*>(FindChildByName(L\"" + CppStringLiteralBody(child.name, "L") +
                       "\").Get())))) TQ::DebugLog(L\"Child Control Not Found: " +
                       CppStringLiteralBody(child.name, "L") + "\");\n";
        registrations += "\t\tRegisterHandler(&" + className + "::" + handler + ", " + member +
                         ".Get(), L\"NID_VALUE_CHANGE\"); \n";
        methods +=
            "HRESULT " + className + "::" + handler +
            "([[maybe_unused]] const TQ::RCPtr<TQ::LNotificationDistributor>& sender, [[maybe_unused]] "
            "const TQ::RCPtr<TQ::LNotification>& notification)\n{\n\treturn 0;\n}\n\n\n";
    }
    ReplaceAll(out, "$ChildrenDefinitions$", definitions);
    ReplaceAll(out, "$ChildrenNotifiations$", registrations);
    ReplaceAll(out, "$ChildrenNotificationMethods$", methods);
    text = std::move(out);
    return S_OK;
}

HRESULT FillHeaderTemplate(const NString& headerTemplate, const ControlClassInfo& entry,
                           const std::vector<ChildNames>& children, const CodeGenerationRun& run,
                           std::string& text) {
    if (headerTemplate.IsEmpty())
        return E_FAIL;
    std::string out = headerTemplate.ToStdString();
    if (run.IsFrameworkClass(entry.baseClassName.View()))
        ReplaceAll(out, "#include \"$BaseNameNoL$.h\"\n", "");
    ReplaceAll(out, "$CLASSNAMENOLTOUPPER$",
               NString(std::string(WithoutFirst(entry.className))).ToUpper().View());
    ReplaceAll(out, "$ClassNameNoL$", WithoutFirst(entry.className));
    ReplaceAll(out, "$ClassName$", entry.className.View());
    ReplaceAll(out, "$BaseNameNoL$", WithoutFirst(entry.baseClassName));
    ReplaceAll(out, "$BaseName$", entry.baseClassName.View());
    std::string declarations;
    std::string notificationDeclarations;
    for (const ChildNames& child : children) {
        declarations += "\tTQ::RCPtr<" + std::string(child.applicationClass ? "class " : "") +
                        child.memberClass + ">\t\t\t\tm" + child.identifier + "RCPtr;\n";
        notificationDeclarations +=
            "\tHRESULT On" + child.identifier +
            "Notification(const TQ::RCPtr<TQ::LNotificationDistributor>& sender, const "
            "TQ::RCPtr<TQ::LNotification>& notification);\n";
    }
    ReplaceAll(out, "$ChildrenDeclarations$", declarations);
    ReplaceAll(out, "$ChildrenNotificationDeclarations$", notificationDeclarations);
    text = std::move(out);
    return S_OK;
}

} // namespace

bool PassesClassNameConditions(const ControlClassInfo& entry) {
    const std::string_view className = entry.className.View();
    return className.starts_with('L') && className.find('<') == std::string_view::npos &&
           className.find("::") == std::string_view::npos && entry.baseClassName.View().starts_with('L');
}

bool IsGeneratedClass(const ControlClassInfo& entry, const CodeGenerationRun& run) {
    return PassesClassNameConditions(entry) && !run.IsFrameworkClass(entry.className.View());
}

HRESULT WriteSkeletonSource(const NString& sourceTemplate, const ControlClassInfo& entry,
                            const LSkinDescriptor::ControlDescriptorArray& matches,
                            const ControlClassInfoArray& registry, const CodeGenerationRun& run,
                            std::string& text) {
    if (sourceTemplate.IsEmpty())
        return E_FAIL;
    return FillSourceTemplate(sourceTemplate, entry, ChildrenOf(matches, ControlClassLookup(registry), run),
                              text);
}

HRESULT WriteSkeletonHeader(const NString& headerTemplate, const ControlClassInfo& entry,
                            const LSkinDescriptor::ControlDescriptorArray& matches,
                            const ControlClassInfoArray& registry, const CodeGenerationRun& run,
                            std::string& text) {
    if (headerTemplate.IsEmpty())
        return E_FAIL;
    return FillHeaderTemplate(headerTemplate, entry, ChildrenOf(matches, ControlClassLookup(registry), run),
                              run, text);
}

std::string BuildAppControlsHeaderText(const ControlClassInfoArray& registry, const CodeGenerationRun& run) {
    std::string text = kBanner;
    text +=
        "// $HeadURL:  $\n// \n// Last Check-in: $LastChangedDate:  $  $LastChangedBy:  $  $Change:  $\n//\n"
        "// DESCRIPTION:\n// \n// ---\n// See source control log for revision comments.\n// \n";
    text += kBanner;
    text += "\n#pragma once\n\n#ifndef __APPCONTROLS_H__\n#define __APPCONTROLS_H__\n\n";
    std::set<std::string_view> included;
    for (const ControlClassInfo& entry : registry.Items()) {
        if (!IsGeneratedClass(entry, run) || !IsPlainIdentifier(WithoutFirst(entry.className)) ||
            !included.insert(entry.className.View()).second)
            continue;
        text += "#include \"";
        text += WithoutFirst(entry.className);
        text += ".h\"\n";
    }
    text += "\n#endif // __APPCONTROLS_H__\n";
    return text;
}

HRESULT WriteAppControlsHeader(CodeGenerationRun& run, const ControlClassInfoArray& registry) {
    const std::string path = ToSystemPath(
        JoinPath(run.GetWorkspace().GetGeneratedCodeFolder(), WString(kAppControlsHeaderFileName)));
    return run.WriteIfChanged(path, BuildAppControlsHeaderText(registry, run),
                              GeneratedTextFile::Extent::WholeFile);
}

HRESULT GenerateSkeletonSources(CodeGenerationRun& run) {
    if (!run.RequireWorkspace("skeleton sources"))
        return E_FAIL;
    const SkinWorkspace& workspace = run.GetWorkspace();
    const size_t firstNote = run.GetNotes().size();
    ControlClassInfoArray registry;
    std::string error;
    bool missing = false;
    if (ReadControlClassRegistry(workspace, registry, &error, &missing) < 0 && !missing) {
        run.Note(GenerationNote::Kind::Failed, "skeleton sources", "not generated: " + error);
        return E_FAIL;
    }
    const WString folder = workspace.GetSkeletonSourcesFolder();
    if (CreateFolderPath(folder) < 0) {
        run.Note(GenerationNote::Kind::Failed, ToSystemPath(folder), "the skeleton folder cannot be made");
        return E_FAIL;
    }
    const NString headerTemplate = workspace.ReadSkeletonHeaderTemplate();
    const NString sourceTemplate = workspace.ReadSkeletonSourceTemplate();
    const FirstDescriptors first = IndexApplication(run.GetApplication().Get());
    const ControlClassLookup lookup(registry);
    std::vector<PlannedFile> planned;
    std::set<std::string> plannedNames;
    const auto plan = [&](std::string fileName, std::string text) {
        if (plannedNames.insert(fileName).second)
            planned.push_back({std::move(fileName), std::move(text)});
    };
    // Every class the umbrella header includes keeps its skeletons, though
    // no control uses it now; without a registry none is known to have gone.
    std::optional<std::set<std::string>> owned;
    if (!missing)
        owned.emplace();
    for (const ControlClassInfo& entry : registry.Items()) {
        if (owned && IsGeneratedClass(entry, run) && IsPlainIdentifier(WithoutFirst(entry.className))) {
            owned->insert(std::string(WithoutFirst(entry.className)) + ".cpp");
            owned->insert(std::string(WithoutFirst(entry.className)) + ".h");
        }
    }
    for (const ControlClassInfo& entry : registry.Items()) {
        if (!PassesClassNameConditions(entry))
            continue;
        const auto found = first.find(entry.name.ToWideString());
        if (found == first.end() || run.IsFrameworkClass(entry.className.View()))
            continue;
        const std::string noL(WithoutFirst(entry.className));
        if (!IsPlainIdentifier(noL)) {
            run.Note(GenerationNote::Kind::Skipped, "record \"" + entry.name.ToStdString() + "\"",
                     "the class \"" + entry.className.ToStdString() +
                         "\" does not make a file name of letters, digits and \"_\"; no skeleton written");
            continue;
        }
        LSkinDescriptor::ControlDescriptorArray matches;
        matches.Add(found->second);
        const std::vector<ChildNames> children = ChildrenOf(matches, lookup, run);
        std::string source;
        if (FillSourceTemplate(sourceTemplate, entry, children, source) < 0) {
            run.Note(GenerationNote::Kind::Failed, ToSystemPath(JoinPath(folder, WString(noL + ".cpp"))),
                     "the source template is missing or empty; neither skeleton of the class written");
            continue;
        }
        plan(noL + ".cpp", std::move(source));
        std::string header;
        if (FillHeaderTemplate(headerTemplate, entry, children, run, header) < 0) {
            run.Note(GenerationNote::Kind::Failed, ToSystemPath(JoinPath(folder, WString(noL + ".h"))),
                     "the header template is missing or empty");
            continue;
        }
        plan(noL + ".h", std::move(header));
    }
    WriteSkeletonFiles(run, folder, planned, owned, firstNote);
    WriteAppControlsHeader(run, registry);
    return run.HasFailures(firstNote) ? E_FAIL : S_OK;
}

} // namespace TQ::SkinUtils
