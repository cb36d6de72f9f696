/*
 * Finds out which file draws a font. BuildCatalogue lists the folders, ReadFile gets the names out
 * of a file, and Register stores path and face index under the family's entry. GetFileID ties a
 * font to an entry and packs entry number and style into a face id, which GetFilePath and
 * GetFaceIndex unpack. They share the catalogue, the font table and the generation counter, so the
 * catalogue has to be built before fonts are looked up, and clearing it makes earlier face ids
 * stale.
 */
#include "TQFramework/Renderer/FontRenderer/FontFileInfo.h"

#include "Platform/FileHandle.h"
#include "Platform/FileSystem.h"
#include "Platform/Graphics/FontDirectories.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FontFileNames.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <set>
#include <unordered_map>
#include <utility>

namespace TQ {
namespace {

// Holds a reference on both: the font stays alive while it is bound, so its unique id, the table's
// key, cannot pass to another font.
struct FontBinding {
    ConstRCPtr<LFont> font;
    RCPtr<LFontFileInfo> entry;
};

// An entry's index equals its file number, which GetEntry relies on. Entries are therefore
// appended or dropped all together; removing or reordering one would point existing face ids at
// other files.
std::vector<RCPtr<LFontFileInfo>>& Catalogue() {
    static std::vector<RCPtr<LFontFileInfo>> entries;
    return entries;
}

// Keyed by the font's unique id, which no other font shares while it lives.
std::unordered_map<int32_t, FontBinding>& FontTable() {
    static std::unordered_map<int32_t, FontBinding> table;
    return table;
}

// Each style's slots in the order they stand in for it.
constexpr int32_t kFallbacks[4][4] = {
    {LFontFileInfo::kRegular, LFontFileInfo::kBold, LFontFileInfo::kItalic, LFontFileInfo::kBoldItalic},
    {LFontFileInfo::kBold, LFontFileInfo::kBoldItalic, LFontFileInfo::kRegular, LFontFileInfo::kItalic},
    {LFontFileInfo::kItalic, LFontFileInfo::kBoldItalic, LFontFileInfo::kRegular, LFontFileInfo::kBold},
    {LFontFileInfo::kBoldItalic, LFontFileInfo::kBold, LFontFileInfo::kItalic, LFontFileInfo::kRegular},
};

// The font file types read, in the order they are read within a folder.
constexpr const char* kFontPatterns[] = {"*.ttf", "*.ttc", "*.otf"};

class DiskFontFile : public FontFileSource {
public:
    bool Open(const std::string& path) {
        if (!m_file.Open(path, Platform::FileAccess::Read, Platform::FileDisposition::OpenExisting))
            return false;
        const int64_t length = m_file.Length();
        m_size = length < 0 ? 0 : static_cast<uint64_t>(length);
        return length >= 0;
    }
    uint64_t GetSize() const override { return m_size; }
    bool Read(uint64_t position, void* buffer, size_t size) const override {
        auto* bytes = static_cast<uint8_t*>(buffer);
        // ReadAt may deliver less than asked, so the loop runs until the request is filled. A
        // count of zero or below fails the whole read, with the buffer possibly part written.
        while (size != 0) {
            const int64_t got = m_file.ReadAt(static_cast<int64_t>(position), bytes, size);
            if (got <= 0)
                return false;
            bytes += got;
            position += static_cast<uint64_t>(got);
            size -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    // Positional reads leave the handle's state alone.
    mutable Platform::FileHandle m_file;
    uint64_t m_size = 0;
};

// Expects lower-case text, as FontFileNames produces it. Any other subfamily counts as regular, so
// a "light" face lands in its family's regular slot.
int32_t StyleOfSubfamily(const WString& lowerSubfamily) {
    if (lowerSubfamily == L"bold")
        return LFontFileInfo::kBold;
    if (lowerSubfamily == L"italic")
        return LFontFileInfo::kItalic;
    if (lowerSubfamily == L"bold italic")
        return LFontFileInfo::kBoldItalic;
    return LFontFileInfo::kRegular;
}

} // namespace

LFontFileInfo::LFontFileInfo(const WString& family, int32_t fileNumber)
    : m_family(family), m_fileNumber(fileNumber) {}

HRESULT LFontFileInfo::BuildCatalogue() {
    const std::vector<std::string> folders = Platform::ListFontDirectories();
    if (folders.empty()) {
        ClearCatalogue();
        return E_FAIL;
    }
    return BuildCatalogue(folders);
}

HRESULT LFontFileInfo::BuildCatalogue(const std::vector<std::string>& folders) {
    ClearCatalogue();
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        for (const char* pattern : kFontPatterns) {
            const std::optional<std::vector<std::string>> files =
                Platform::FileSystem::ListFiles(folder, pattern);
            if (!files)
                break; // no such folder
            for (const std::string& name : *files) {
                const std::string path =
                    folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
                // The path enters the set before the file is read, so a file that is refused is
                // not tried again either.
                if (!seen.insert(Platform::FileSystem::LongPathName(path)).second)
                    continue;
                ReadFile(path);
            }
        }
    }
    return S_OK;
}

void LFontFileInfo::ReadFile(const std::string& path) {
    DiskFontFile file;
    if (!file.Open(path))
        return;
    std::vector<FontFaceName> names;
    std::string error;
    if (FAILED(FontFileNames::Read(file, names, error))) {
        DebugLog("Font file skipped: " + path + ": " + error);
        return;
    }
    // The path's very bytes: a folder's name need not be UTF-8.
    const WString widePath = FromSystemPath(path);
    // Reached only when the whole file was read, so a file refused halfway registers nothing.
    for (const FontFaceName& name : names)
        Register(name.family, name.subfamily, widePath, name.faceIndex);
}

namespace {

uint32_t& Generation() {
    static uint32_t generation = 0;
    return generation;
}

} // namespace

uint32_t LFontFileInfo::GetGeneration() {
    return Generation();
}

void LFontFileInfo::ClearCatalogue() {
    // Both forms of BuildCatalogue pass through here, so a holder of old face ids can tell a
    // rebuild by comparing generations.
    ++Generation();
    // The font table holds entries of the catalogue: let go of it first.
    FontTable().clear();
    Catalogue().clear();
}

LFontFileInfo* LFontFileInfo::FindFamily(const WString& family) {
    std::vector<RCPtr<LFontFileInfo>>& entries = Catalogue();
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i]->m_family == family)
            return entries[i].Get();
    }
    return nullptr;
}

void LFontFileInfo::Register(const WString& family, const WString& subfamily, const WString& path,
                             int32_t faceIndex) {
    LFontFileInfo* entry = FindFamily(family);
    if (!entry) {
        std::vector<RCPtr<LFontFileInfo>>& entries = Catalogue();
        // The size is taken before the vector grows, so the first entry gets number 0, its own
        // index.
        entries.emplace_back(new LFontFileInfo(family, static_cast<int32_t>(entries.size())));
        entry = entries.back().Get();
    }
    const size_t style = static_cast<size_t>(StyleOfSubfamily(subfamily));
    entry->m_paths[style] = path;
    entry->m_faceIndices[style] = faceIndex;
}

// Requires a style from 0 to 3. The first filled slot of the style's fallback row is copied into
// its own, path and face index together, so the search need not be repeated. With only regular and
// italic files, bold italic passes over bold and takes the italic file. The style is returned
// unchanged, so the face id still says bold italic.
int32_t LFontFileInfo::ResolveStyle(int32_t style) {
    const size_t own = static_cast<size_t>(style);
    if (m_paths[own].IsEmpty()) {
        for (const int32_t candidate : kFallbacks[style]) {
            const size_t slot = static_cast<size_t>(candidate);
            if (!m_paths[slot].IsEmpty()) {
                m_paths[own] = m_paths[slot];
                m_faceIndices[own] = m_faceIndices[slot];
                break;
            }
        }
    }
    return style;
}

int32_t LFontFileInfo::GetFileID(const LFont& font) {
    std::unordered_map<int32_t, FontBinding>& table = FontTable();
    LFontFileInfo* entry = nullptr;
    const auto found = table.find(font.GetUniqueID());
    if (found != table.end()) {
        entry = found->second.entry.Get();
    } else {
        entry = FindFamily(font.GetFamily());
        if (!entry) {
            WString systemFamily;
            float points = 0;
            int32_t style = 0;
            const LFrameworkApp* app = LFrameworkApp::GetCurrent();
            if (app && SUCCEEDED(app->GetSystemFont(systemFamily, points, style)))
                entry = FindFamily(systemFamily);
        }
        if (!entry)
            TQ_THROW_RUNTIME("");
        // The binding lasts until ClearCatalogue: a font that took the system family keeps it even
        // if the system font changes meanwhile. When the lookup throws, nothing is stored and the
        // next call searches again.
        table.emplace(font.GetUniqueID(), FontBinding{ConstRCPtr<LFont>(&font), RCPtr<LFontFileInfo>(entry)});
    }
    // The font's bold and italic bits, 1 and 2, combine to the slot numbers 0 to 3, so masking is
    // the whole conversion. Entry 5 in bold gives (5 << 2) | 1 = 21.
    const int32_t style = entry->ResolveStyle(font.GetStyle() & (LFont::kBold | LFont::kItalic));
    return (entry->m_fileNumber << 2) | style;
}

// Undoes the packing of GetFileID: 21 >> 2 is entry 5 and 21 & 3 is slot 1, bold.
WString LFontFileInfo::GetFilePath(int32_t faceId) {
    const ConstRCPtr<LFontFileInfo> entry = GetEntry(faceId < 0 ? -1 : faceId >> 2);
    return entry ? entry->GetPath(faceId & 3) : WString();
}

// An unknown id gives 0, which is also the index of a first face; only an empty path from
// GetFilePath tells the two apart.
int32_t LFontFileInfo::GetFaceIndex(int32_t faceId) {
    const ConstRCPtr<LFontFileInfo> entry = GetEntry(faceId < 0 ? -1 : faceId >> 2);
    return entry ? entry->GetPathFaceIndex(faceId & 3) : 0;
}

int32_t LFontFileInfo::GetCount() {
    return static_cast<int32_t>(Catalogue().size());
}

ConstRCPtr<LFontFileInfo> LFontFileInfo::GetEntry(int32_t fileNumber) {
    if (fileNumber < 0 || fileNumber >= GetCount())
        return nullptr;
    return ConstRCPtr<LFontFileInfo>(Catalogue()[static_cast<size_t>(fileNumber)].Get());
}

} // namespace TQ
