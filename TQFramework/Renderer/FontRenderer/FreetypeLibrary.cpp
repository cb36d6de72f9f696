#include "TQFramework/Renderer/FontRenderer/FreetypeLibrary.h"

#include "TQFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <cstdint>
#include <string>

namespace TQ {
namespace {

constexpr FT_UInt kMaxFaces = 8;
constexpr FT_UInt kMaxSizes = 16;
constexpr FT_ULong kMaxBytes = 0x400000;
constexpr FT_UInt kDpi = 96;

// The cache manager's face ids are pointers; face id 0 (the first family's
// regular face) must not become the null pointer.
FTC_FaceID ToCacheId(int32_t faceId) {
    return reinterpret_cast<FTC_FaceID>(static_cast<uintptr_t>(faceId) + 1);
}
int32_t FromCacheId(FTC_FaceID id) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(id) - 1);
}

std::weak_ptr<FreetypeLibrary>& SharedLibrary() {
    static std::weak_ptr<FreetypeLibrary> shared;
    return shared;
}

} // namespace

std::shared_ptr<FreetypeLibrary> FreetypeLibrary::Acquire() {
    std::shared_ptr<FreetypeLibrary> library = SharedLibrary().lock();
    if (!library) {
        library.reset(new FreetypeLibrary());
        SharedLibrary() = library;
    }
    return library;
}

FreetypeLibrary::FreetypeLibrary() {
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        return;
    }
    if (FTC_Manager_New(m_library, kMaxFaces, kMaxSizes, kMaxBytes, &FreetypeLibrary::RequestFace, nullptr,
                        &m_manager) != 0) {
        m_manager = nullptr;
        return;
    }
    if (FTC_CMapCache_New(m_manager, &m_cmapCache) != 0)
        m_cmapCache = nullptr;
    else if (FTC_ImageCache_New(m_manager, &m_imageCache) != 0)
        m_imageCache = nullptr;
}

FreetypeLibrary::~FreetypeLibrary() {
    // The caches belong to the manager, which frees them with its faces.
    if (m_manager)
        FTC_Manager_Done(m_manager);
    if (m_library)
        FT_Done_FreeType(m_library);
    // Face ids of the catalogue mean nothing without a renderer.
    LFontFileInfo::ClearCatalogue();
}

FT_Size FreetypeLibrary::LookupSize(int32_t faceId, float points) const {
    // A size FreeType's 26.6 field cannot hold (or NaN) opens nothing.
    if (!m_manager || faceId < 0 || !(points > 0.0f && points < 65536.0f))
        return nullptr;
    // After the catalogue was rebuilt a face id may name another file: close
    // the faces and sizes opened under the old one.
    if (m_generation != LFontFileInfo::GetGeneration()) {
        FTC_Manager_Reset(m_manager);
        m_generation = LFontFileInfo::GetGeneration();
    }
    FTC_ScalerRec scaler{};
    scaler.face_id = ToCacheId(faceId);
    scaler.width = 0;
    scaler.height = static_cast<FT_UInt>(points * 64.0f);
    scaler.pixel = 0;
    scaler.x_res = kDpi;
    scaler.y_res = kDpi;
    FT_Size size = nullptr;
    if (FTC_Manager_LookupSize(m_manager, &scaler, &size) != 0)
        return nullptr;
    return size;
}

FT_Error FreetypeLibrary::RequestFace(FTC_FaceID faceId, FT_Library library, FT_Pointer, FT_Face* face) {
    const int32_t id = FromCacheId(faceId);
    const WString path = LFontFileInfo::GetFilePath(id);
    if (path.IsEmpty())
        return FT_Err_Cannot_Open_Resource;
    // The catalogue keeps the path's bytes (FromSystemPath); they open it.
    const std::string file = ToSystemPath(path);
    // A collection's later faces open at their own index.
    return FT_New_Face(library, file.c_str(), LFontFileInfo::GetFaceIndex(id), face);
}

} // namespace TQ
