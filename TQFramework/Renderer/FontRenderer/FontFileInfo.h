// The catalogue of font files: one entry per font family with the file (and
// the face within a collection) of each of its four styles, read from the
// files' own naming tables; and the table that ties each font to its entry.
// Turns a font into a face id ((file number << 2) | style, style 0 regular,
// 1 bold, 2 italic, 3 bold italic) and a face id back into a file. The tables
// are process-wide and unlocked: the drawing thread of the font renderers.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TQ {

class LFont;

class LFontFileInfo : public virtual LRefCountedObject {
public:
    static constexpr int32_t kRegular = 0;
    static constexpr int32_t kBold = 1;
    static constexpr int32_t kItalic = 2;
    static constexpr int32_t kBoldItalic = 3;

    // Rebuilds the catalogue from the system's font folders (fontconfig's
    // list) and empties the font-to-file table: S_OK, or E_FAIL when the
    // system names no font folder.
    static HRESULT BuildCatalogue();
    // The same over the given folders (UTF-8 paths), in that order. Each
    // folder's "*.ttf", then "*.ttc", then "*.otf" files (letter case ignored,
    // each listing sorted by name, no recursion) are read; a later file of a
    // family and style replaces an earlier one. Folders that do not exist are
    // skipped, and a file reached twice (through a link or a repeated folder)
    // is read once. Files that cannot be opened or name no family are left
    // out; a corrupt file is left out with one line of debug log.
    static HRESULT BuildCatalogue(const std::vector<std::string>& folders);
    // Empties the catalogue and the font-to-file table.
    static void ClearCatalogue();
    // Counts the catalogue's rebuilds and clearings: a face id is only
    // meaningful under the generation it was made in.
    static uint32_t GetGeneration();

    // The face id of the font. On first use the font is tied to the entry of
    // its family, or of the application's system font family when its own is
    // not catalogued; a style without a file of its own takes the first of
    // its fallbacks that has one, which stays stored for it. Throws a runtime
    // error when neither family is catalogued. Only the bold and italic bits
    // of the style count.
    static int32_t GetFileID(const LFont& font);
    // The file of a face id; empty for a negative id or an entry number
    // outside the catalogue.
    static WString GetFilePath(int32_t faceId);
    // The face index in that file (0 but for the later faces of a collection).
    static int32_t GetFaceIndex(int32_t faceId);

    // The catalogue's entries, in order of creation.
    static int32_t GetCount();
    static ConstRCPtr<LFontFileInfo> GetEntry(int32_t fileNumber);

    const WString& GetFamily() const { return m_family; }
    int32_t GetFileNumber() const { return m_fileNumber; }
    const WString& GetPath(int32_t style) const { return m_paths[static_cast<size_t>(style & 3)]; }
    int32_t GetPathFaceIndex(int32_t style) const { return m_faceIndices[static_cast<size_t>(style & 3)]; }

private:
    LFontFileInfo(const WString& family, int32_t fileNumber);

    static void ReadFile(const std::string& path);
    static void Register(const WString& family, const WString& subfamily, const WString& path,
                         int32_t faceIndex);
    static LFontFileInfo* FindFamily(const WString& family);
    // The style's slot, filled from its fallbacks when empty.
    int32_t ResolveStyle(int32_t style);

    WString m_family;
    std::array<WString, 4> m_paths;
    std::array<int32_t, 4> m_faceIndices{};
    int32_t m_fileNumber;
};

} // namespace TQ
