#include "TQFramework/ControlBase/SkinStorage/JsonSkinStorageBackend.h"

#include "Platform/FileHandle.h"
#include "Platform/FileSystem.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSharedItemReader.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinDocument.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinStorage/SkinStorageFiles.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/SkinStorage/StringTableHeader.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace TQ {

namespace {

using Json = JsonSkinReader::Json;

// One whole document: errors thrown, no comments, and refused as soon as it
// nests deeper than a skin document may.
Json ParseDocument(const std::vector<uint8_t>& bytes) {
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            static_cast<size_t>(depth) >= JsonSkinDocument::kMaxDepth)
            throw JsonSkinDocument::TooDeep();
        return true;
    };
    return Json::parse(bytes.begin(), bytes.end(), limitDepth, true, false);
}

// The skin document of location, whose records stay text until they are
// read: a "::" resource of type "TQJSON" parsed where the program holds it,
// or a file read in pieces, so that its whole text is never held at once.
// The file must be what a whole-file read takes (a regular file, never a FIFO
// or a device, of at most the read limit, also while it is read).
JsonSkinDocument LoadSkinDocument(const WString& location) {
    if (IsResourceReference(location)) {
        const void* data = nullptr;
        uint32_t size = 0;
        if (FAILED(LoadResourceData(MakeResourceName(location), L"TQJSON", data, size)))
            throw std::runtime_error("resource not found");
        return JsonSkinDocument(std::string_view(static_cast<const char*>(data), size));
    }
    constexpr uint64_t kLimit = Platform::FileSystem::kDefaultReadLimit;
    Platform::FileHandle file;
    if (!file.Open(ToSystemPath(location), Platform::FileAccess::Read,
                   Platform::FileDisposition::OpenExisting) ||
        file.Length() < 0)
        throw std::runtime_error("failed to read file: " +
                                 Platform::FileSystem::ErrorReason(file.LastErrorCode()));
    if (static_cast<uint64_t>(file.Length()) > kLimit)
        throw std::runtime_error("failed to read file: " + Platform::FileSystem::ErrorReason(EFBIG));
    std::vector<char> piece(64 * 1024);
    uint64_t read = 0;
    return JsonSkinDocument([&]() {
        const int64_t count = file.Read(piece.data(), piece.size());
        if (count < 0)
            throw std::runtime_error("failed to read file: " +
                                     Platform::FileSystem::ErrorReason(file.LastErrorCode()));
        if ((read += static_cast<uint64_t>(count)) > kLimit)
            throw std::runtime_error("failed to read file: " + Platform::FileSystem::ErrorReason(EFBIG));
        return std::string_view(piece.data(), static_cast<size_t>(count));
    });
}

// One debug line saying what could not be loaded from where, and why; the
// file and the reason are given back.
std::string LogFailure(std::string_view what, const WString& name, const WString& location,
                       const char* reason) {
    std::string line = "JSON skin storage: ";
    line.append(what);
    line += " \"" + name.ToStdString() + "\" not loaded from \"" + location.ToStdString() + "\": ";
    line += reason;
    DebugLog(line);
    return "\"" + location.ToStdString() + "\": " + reason;
}

// The item of name from the file at path (empty: there is none), built once:
// the cache keeps what build made, null too. A failure to read, parse or
// build leaves the cache as it was and gives null.
template <class T, class Cache, class Build>
RCPtr<T> LoadShared(Cache& cache, std::string_view what, const WString& name, const WString& path,
                    Build build) {
    if (path.IsEmpty())
        return RCPtr<T>();
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    try {
        const Json document = ParseDocument(ReadFileBytes(path));
        RCPtr<T> item = build(document);
        cache.emplace(name, item);
        return item;
    } catch (const std::exception& error) {
        LogFailure(what, name, path, error.what());
        return RCPtr<T>();
    }
}

// The object that load makes from the document of name found at location
// (empty: none was found against source) into out: S_OK, or E_FAIL with out
// untouched, a debug line saying why and the file and the reason in failure.
// Nothing escapes.
template <class T, class Load>
HRESULT LoadDocument(RCPtr<T>& out, std::string_view what, const WString& name, const WString& source,
                     const WString& location, std::string& failure, Load load) {
    if (location.IsEmpty()) {
        failure = LogFailure(what, name, source, "file not found");
        return E_FAIL;
    }
    try {
        RCPtr<T> result = load();
        if (!result)
            throw std::runtime_error("the document gave nothing");
        out = result;
        return S_OK;
    } catch (const std::exception& error) {
        failure = LogFailure(what, name, location, error.what());
    } catch (...) {
        failure = LogFailure(what, name, location, "unknown error");
    }
    return E_FAIL;
}

// The skin name of an application skin file name: the file name without
// folders, cut at a ":", without its extension.
WString AppSkinNameOf(const WString& fileName) {
    const WString name = GetFileNameOfPath(fileName);
    const std::wstring_view text = name.View();
    return RemoveExtension(WString(text.substr(0, text.find(L':'))));
}

} // namespace

JsonSkinStorageBackend::JsonSkinStorageBackend(const SkinWorkspace& workspace) : m_workspace(workspace) {}

JsonSkinStorageBackend::JsonSkinStorageBackend() : JsonSkinStorageBackend(SkinWorkspace::Get()) {}

template <class T, class Read>
HRESULT JsonSkinStorageBackend::LoadSourceDocument(RCPtr<T>& out, std::string_view what,
                                                   const WString& sourcePath, const WString& fileName,
                                                   SkinSourceKind kind, Read read) {
    const WString location = m_workspace.ResolveSourceName(sourcePath, fileName, kind);
    return LoadDocument(out, what, fileName, sourcePath, location, m_lastFailure, [&] {
        JsonSkinDocument document = LoadSkinDocument(location);
        // The control skin files this document asks for, each parsed once.
        JsonControlFileCache cache;
        JsonSkinReader reader(sourcePath, &cache, *this);
        return read(reader, document);
    });
}

HRESULT JsonSkinStorageBackend::LoadApplicationDescriptor(RCPtr<LApplicationDescriptor>& out,
                                                          const WString& fileName) {
    // The files the descriptor names fail first, each noted here; the
    // descriptor's own failure, which names them, is noted last.
    m_lastFailure.clear();
    const HRESULT result = LoadSourceDocument(out, "application descriptor", m_sourcePath, fileName,
                                              SkinSourceKind::ApplicationDescriptor,
                                              [](JsonSkinReader& reader, JsonSkinDocument& document) {
                                                  return reader.ReadApplicationFrom(document);
                                              });
    if (SUCCEEDED(result))
        m_lastFailure.clear();
    return result;
}

HRESULT JsonSkinStorageBackend::LoadAppSkinFile(RCPtr<LAppSkin>& out, const WString& sourcePath,
                                                const WString& fileName) {
    return LoadSourceDocument(out, "application skin", sourcePath, fileName, SkinSourceKind::ApplicationSkin,
                              [&](JsonSkinReader& reader, JsonSkinDocument& document) {
                                  return reader.ReadAppSkinFileFrom(document, AppSkinNameOf(fileName));
                              });
}

bool JsonSkinStorageBackend::HasAppSkinFile(const WString& sourcePath, const WString& fileName) const {
    const WString location = m_workspace.ResolveSourceName(sourcePath, fileName, SkinSourceKind::ApplicationSkin);
    if (location.IsEmpty())
        return false;
    if (!IsResourceReference(location))
        return true;
    const void* data = nullptr;
    uint32_t size = 0;
    return SUCCEEDED(LoadResourceData(MakeResourceName(location), L"TQJSON", data, size));
}

HRESULT JsonSkinStorageBackend::LoadExternalControlSkin(RCPtr<LSkinDescriptor>& out,
                                                        const WString& sourcePath, const WString& className,
                                                        const WString& skinName, const StringArray& suffixes,
                                                        JsonControlFileCache* cache) {
    const WString path = m_workspace.FindSkinFile(className, skinName, suffixes);
    // Without a file of its own the reader takes the document's control skin.
    if (path.IsEmpty())
        return E_FAIL;
    std::string failure;
    return LoadDocument(
        out, "control skin", SkinNameIndex::MakeControlKey(className, skinName), sourcePath, path, failure, [&] {
            // A file read before during this load is not parsed again.
            if (cache != nullptr) {
                const auto found = cache->find(path);
                if (found != cache->end())
                    return found->second->Clone(WString(), false);
            }
            if (std::find(m_controlSkinsBeingRead.begin(), m_controlSkinsBeingRead.end(), path) !=
                m_controlSkinsBeingRead.end())
                throw std::runtime_error("the control skin file holds itself");
            JsonSkinDocument document = LoadSkinDocument(path);
            m_controlSkinsBeingRead.push_back(path);
            RCPtr<LSkinDescriptor> skin;
            try {
                JsonSkinReader reader(sourcePath, cache, *this);
                skin = reader.ReadControlSkinFileFrom(document, className, skinName);
            } catch (...) {
                m_controlSkinsBeingRead.pop_back();
                throw;
            }
            m_controlSkinsBeingRead.pop_back();
            if (cache != nullptr && skin)
                cache->emplace(path, skin);
            return skin;
        });
}

WString JsonSkinStorageBackend::FindImageFile(const WString& sourcePath, const WString& name) const {
    return m_workspace.ResolveSourceName(sourcePath, name, SkinSourceKind::DescriptorImage);
}

StringArray JsonSkinStorageBackend::ListImageNames() const {
    return m_workspace.ListImageNames();
}

WString JsonSkinStorageBackend::FindImageFile(const WString& name) const {
    return m_workspace.FindImageFile(name);
}

StringArray JsonSkinStorageBackend::ListLookFiles() const {
    return m_workspace.ListFilesWithExtension(m_workspace.GetSharedLooksFolder(),
                                              WString(SkinUtils::kLookExtensionDotted), false);
}

StringArray JsonSkinStorageBackend::ListNonClientListFiles() const {
    return m_workspace.ListFilesWithExtension(m_workspace.GetSharedNonClientListsFolder(),
                                              WString(SkinUtils::kNonClientListExtensionDotted), false);
}

StringArray JsonSkinStorageBackend::ListPartFiles() const {
    return m_workspace.ListFilesWithExtension(m_workspace.GetSharedPartsFolder(),
                                              WString(SkinUtils::kPartExtensionDotted), false);
}

RCPtr<LVisualPartDescriptor> JsonSkinStorageBackend::LoadPart(const WString& name) {
    const WString path = m_workspace.FindSharedPartFile(name);
    return LoadShared<LVisualPartDescriptor>(m_partCache, "part", name, path, [&](const Json& document) {
        const JsonSharedItemReader::PartFileRecord record = JsonSharedItemReader::ReadPart(document, name);
        RCPtr<LColorizer> colorizer;
        if (record.colorizer)
            colorizer = JsonSkinReader::FindOrCreateColorizer(*record.colorizer);
        // The image files of shared parts lie in the source's Images folder.
        const auto sourceImage = [&](ImageFileRef reference) {
            if (!reference.IsEmpty())
                reference.file = SkinWorkspace::GetSourceImagePath(m_sourcePath, reference.file);
            return reference;
        };
        const ImageFileRef image = sourceImage(record.image);
        const ImageFileRef mask = sourceImage(record.mask);
        const float alphaMod = record.alphaMod.value_or(1.0f);
        if (!image.IsEmpty())
            return LVisualPartDescriptor::CreateNamedFromImage(name, image, record.resize, colorizer,
                                                               alphaMod, mask);
        return LVisualPartDescriptor::CreateNamed(
            name, colorizer, PointT<int32_t>(record.width, record.height), record.resize, alphaMod, mask);
    });
}

RCPtr<LNonClientList> JsonSkinStorageBackend::LoadNonClientList(const WString& name) {
    const WString path = m_workspace.FindSharedNonClientListFile(name);
    return LoadShared<LNonClientList>(
        m_nonClientListCache, "non-client list", name, path, [&](const Json& document) {
            const JsonSharedItemReader::NonClientListFileRecord record =
                JsonSharedItemReader::ReadNonClientList(document, name);
            RCPtrArray<LDockedPart, 1, 0> docked;
            for (const auto& entry : record.entries)
                docked.Add(LDockedPart::Create(LoadPart(entry.part), entry.geometry));
            return LNonClientList::CreateNamed(name, docked);
        });
}

RCPtr<LLookDescriptorBase> JsonSkinStorageBackend::LoadLook(const WString& name) {
    const WString path = m_workspace.FindSharedLookFile(name);
    return LoadShared<LLookDescriptorBase>(m_lookCache, "look", name, path, [&](const Json& document) {
        const JsonSharedItemReader::LookFileRecord record = JsonSharedItemReader::ReadLook(document, name);
        // A look whose client part cannot be loaded would draw nothing where
        // its control is, so it is no look at all.
        const RCPtr<LVisualPartDescriptor> clientPart = LoadPart(record.clientPart);
        if (!clientPart) {
            LogFailure("look", name, path, "its client part could not be loaded");
            return RCPtr<LLookDescriptorBase>();
        }
        LDockedPart::Geometry geometry;
        geometry.edges =
            LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
        geometry.offsetLeft = record.offsetLeft;
        geometry.offsetTop = record.offsetTop;
        geometry.offsetRight = record.offsetRight;
        geometry.offsetBottom = record.offsetBottom;
        RCPtr<LNonClientList> list;
        if (record.nonClientList) {
            list = LoadNonClientList(*record.nonClientList);
            if (!list) {
                LogFailure("look", name, path, "its non-client list could not be loaded");
                return RCPtr<LLookDescriptorBase>();
            }
        }
        RCPtr<LLookTextDescriptor> text;
        if (record.text) {
            const RCPtr<LVisualPartDescriptor> textPart = LoadPart(record.text->part);
            if (!textPart) {
                LogFailure("look", name, path, "its text part could not be loaded");
                return RCPtr<LLookDescriptorBase>();
            }
            text = LLookTextDescriptor::Create(record.text->placement, textPart);
        }
        return LLookDescriptorBase::CreateNamed(name, LDockedPart::Create(clientPart, geometry), list, text);
    });
}

HRESULT JsonSkinStorageBackend::SaveApplication(const RCPtr<LApplicationDescriptor>& application,
                                                const WString& fileName, Platform::WriteFault fault,
                                                uint32_t* written) {
    // The header joins the save when its text changes; an id it refuses
    // fails the save before anything is written.
    const WString headerFolder = m_workspace.GetGeneratedCodeFolder();
    JsonSkinWriter::PendingFile header{headerFolder, StringTableHeader::PathIn(headerFolder), std::string()};
    const HRESULT headerState = StringTableHeader::Prepare(application.Get(), headerFolder, header.text);
    if (FAILED(headerState))
        return E_FAIL;
    JsonSkinWriter::PendingFiles alsoWrite;
    if (headerState == S_OK)
        alsoWrite.push_back(std::move(header));
    const HRESULT saved = JsonSkinWriter::SaveApplicationFiles(
        application, m_sourcePath, fileName, JsonSkinWriter::kCollectExternal, fault, alsoWrite, written);
    return FAILED(saved) ? saved : headerState;
}

HRESULT JsonSkinStorageBackend::WriteStringTableHeader(const RCPtr<LApplicationDescriptor>& application) {
    return StringTableHeader::Write(application.Get(), m_workspace.GetGeneratedCodeFolder());
}

} // namespace TQ
