// The stored description of a visual part, the smallest drawable skin item: a
// rectangle of an image or a plain colour, with a size, a resize rule, an
// optional tint (colorizer and alpha modulation) and an optional mask.
// Descriptors are interned like colorizers: one shared object per set of
// values in a process-wide registry, under a user name from the skin or the
// automatic name "*" + identity text; looks, docked parts and skin files
// refer to them by name. A descriptor caches its loaded image and the
// drawable part shared by all its users. User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ImageFileRef.h"
#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LBitmap;
class LVisualPart;

// How a part's image or colour fills a box. Fit has no text form in the skin
// files; the drawing code supports it.
enum class ResizeType : int32_t { Stretch = 0, Tile = 1, Center = 2, Fit = 3 };

class LVisualPartDescriptor : public LInterned<LVisualPartDescriptor> {
public:
    static constexpr bool kAutomaticNames = true;
    // Alpha modulations closer than this are equal values.
    static constexpr float kAlphaModTolerance = 1.1920929e-6f;

    // The descriptor registered under name with these values (registered
    // now when the name is new, or an automatically named one with these
    // values takes the name). The size is the image rectangle's. Null,
    // nothing changed, for an empty name or image file name, a name beginning
    // with "*", or a name registered with other values.
    static RCPtr<LVisualPartDescriptor> CreateNamedFromImage(const WString& name, const ImageFileRef& image,
                                                             ResizeType resize,
                                                             const RCPtr<LColorizer>& colorizer,
                                                             float alphaMod, const ImageFileRef& mask);
    // The same for a colour part; null also for a null colorizer.
    static RCPtr<LVisualPartDescriptor> CreateNamed(const WString& name, const RCPtr<LColorizer>& colorizer,
                                                    const PointT<int32_t>& size, ResizeType resize,
                                                    float alphaMod, const ImageFileRef& mask);
    // The registered descriptor with these values (the one whose name sorts
    // first), else a new one named "*" + identity text. Null for an empty
    // image file name.
    static RCPtr<LVisualPartDescriptor> FindOrCreateFromImage(const ImageFileRef& image, ResizeType resize,
                                                              const RCPtr<LColorizer>& colorizer,
                                                              float alphaMod, const ImageFileRef& mask);
    // The same for a colour part; null for a null colorizer.
    static RCPtr<LVisualPartDescriptor> FindOrCreate(const RCPtr<LColorizer>& colorizer,
                                                     const PointT<int32_t>& size, ResizeType resize,
                                                     float alphaMod, const ImageFileRef& mask);
    // The same values under name in an object that no registry holds: the
    // item of a skin document whose name another item, of other values,
    // already has in this process keeps its name that way, so the document
    // is saved as it was read. The size counts without an image. Null for
    // an empty name or one beginning with "*".
    static RCPtr<LVisualPartDescriptor>
    CreateUnregisteredNamed(const WString& name, const ImageFileRef& image,
                            const RCPtr<LColorizer>& colorizer, const PointT<int32_t>& size,
                            ResizeType resize, float alphaMod, const ImageFileRef& mask);
    // The registered descriptor named exactly name; else, with askSource, the
    // one the application's skin-item source loads (null when it has none).
    static RCPtr<LVisualPartDescriptor> FindByName(const WString& name, bool askSource);
    // Empties names and fills it with every registered name (without the
    // automatic ones unless asked) and every name the skin-item source lists,
    // each once, sorted by code units. Returns the count.
    static uint32_t GetAllNames(StringArray& names, bool includeAutomatic);
    // Gives the descriptor named oldName the name newName and moves it to
    // its place in the registry order. E_INVALIDARG for an empty new name, one
    // beginning with "*" or one already in use; E_FAIL when oldName is not
    // registered.
    static HRESULT Rename(const WString& oldName, const WString& newName);
    // The descriptor of an image a control was handed at run time: found or
    // made by the image's values and by the bitmap's identity, so two
    // different bitmaps never share one descriptor. A named image is an image
    // part of its rectangle; an unnamed one a part of its size tinted by its
    // colorizer, or opaque black. The descriptor draws that bitmap. Null for
    // a null bitmap.
    static RCPtr<LVisualPartDescriptor> CreateForControl(const RCPtr<LBitmap>& bitmap, ResizeType resize,
                                                         float alphaMod, const ImageFileRef& mask);
    // The drawable part shared by every user of descriptor, made on first
    // request; it leaves the cache when its last user lets go. Null for null.
    // Building it raises the drawing errors of LVisualPart::Create.
    static RCPtr<LVisualPart> GetVisualPart(const RCPtr<LVisualPartDescriptor>& descriptor);
    // Sorted by IsLess; one held reference per entry.
    static InternRegistry<LVisualPartDescriptor>& Registry();

    ~LVisualPartDescriptor() override;

    // "image:width:height:resize:colorizer:alphaMod:mask": the image and
    // mask as ImageFileRef::ToString, the colorizer's current name (empty
    // without one), the modulation with 20 significant digits.
    WString ToString() const override;
    // Equal images and masks, size and resize, colorizers both null or of
    // equal values, modulations closer than kAlphaModTolerance, and the same
    // control bitmap. Names are ignored; false for null.
    bool HasEqualValues(const LVisualPartDescriptor* other) const;
    // Equal values and names equal ignoring letter case.
    bool IsIdentical(const LVisualPartDescriptor* other) const;
    // The registry order: image, size (area, width, height), resize,
    // colorizer (none first), modulation, mask, control bitmap, then the name
    // by code units. A strict weak order; false for null.
    bool IsLess(const LVisualPartDescriptor* other) const;

    const WString& GetName() const { return m_name; }
    const ImageFileRef& GetImage() const { return m_image; }
    const ImageFileRef& GetMask() const { return m_mask; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    PointT<int32_t> GetSize() const { return PointT<int32_t>(m_width, m_height); }
    ResizeType GetResize() const { return m_resize; }
    const RCPtr<LColorizer>& GetColorizer() const { return m_colorizer; }
    float GetColorizerAlphaMod() const { return m_alphaMod; }
    // The image as loaded, once per descriptor (or the control's bitmap).
    const RCPtr<LBitmap>& GetCachedBitmap() const { return m_cachedBitmap; }
    // The shared drawable part while something uses it, else null.
    LVisualPart* GetCachedVisualPart() const { return m_cachedPart.Get(); }

private:
    friend class InternRegistry<LVisualPartDescriptor>;
    friend class LVisualPart;

    // With an image file name the size is the image rectangle's.
    LVisualPartDescriptor(const WString& name, const ImageFileRef& image, ResizeType resize,
                          const RCPtr<LColorizer>& colorizer, const PointT<int32_t>& size, float alphaMod,
                          const ImageFileRef& mask, const RCPtr<LBitmap>& controlBitmap = nullptr);
    void SetName(const WString& name) { m_name = name; }
    // Called by the cached part when its last user let go.
    void LeaveCache(const LVisualPart& part);

    WString m_name;
    ImageFileRef m_image;
    int32_t m_width = 0;
    int32_t m_height = 0;
    ResizeType m_resize = ResizeType::Stretch;
    RCPtr<LColorizer> m_colorizer;
    float m_alphaMod = 1.0f;
    ImageFileRef m_mask;
    // The bitmap a control handed in: part of the values, by identity.
    RCPtr<LBitmap> m_controlBitmap;
    RCPtr<LVisualPart> m_cachedPart;
    RCPtr<LBitmap> m_cachedBitmap;
};

} // namespace TQ
