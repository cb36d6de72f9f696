// The FreeType state every FreeType font renderer shares: the library, the
// cache manager that opens faces from the font-file catalogue (at most 8
// faces, 16 sizes and 4 MiB), and its character-map and image caches. Made
// by the first renderer, freed with the catalogue when the last one goes.
// Used on the thread that draws; nothing is locked.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include <cstdint>
#include <memory>

namespace TQ {

class FreetypeLibrary {
public:
    // The shared state, made when no renderer holds it. Its parts are null
    // when FreeType could not be set up; size lookups then fail.
    static std::shared_ptr<FreetypeLibrary> Acquire();
    ~FreetypeLibrary();
    FreetypeLibrary(const FreetypeLibrary&) = delete;
    FreetypeLibrary& operator=(const FreetypeLibrary&) = delete;

    FT_Library GetLibrary() const { return m_library; }
    FTC_Manager GetManager() const { return m_manager; }

    // The size of the face with that catalogue face id at points x 64 (26.6)
    // and 96 dpi; null when the face cannot be opened.
    FT_Size LookupSize(int32_t faceId, float points) const;

private:
    FreetypeLibrary();

    static FT_Error RequestFace(FTC_FaceID faceId, FT_Library library, FT_Pointer requestData, FT_Face* face);

    FT_Library m_library = nullptr;
    FTC_Manager m_manager = nullptr;
    FTC_CMapCache m_cmapCache = nullptr;
    FTC_ImageCache m_imageCache = nullptr;
    // The catalogue generation the open faces were found under.
    mutable uint32_t m_generation = 0;
};

} // namespace TQ
