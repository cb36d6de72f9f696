/*
 * Compares, orders and prints image references, and loads the pixels they name. Equality and
 * ordering both ignore letter case and skip the rectangle for an empty name, so they must change
 * together. Loading gets the whole image before cutting out the rectangle.
 */
#include "TQFramework/ControlBase/Skin/ImageFileRef.h"

#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "TQFramework/Utilities/Storage/StoredName.h"

#include <string>
#include <string_view>

namespace TQ {
namespace {

// The area of a rectangle as the 32-bit product it is ordered by.
int32_t Area32(int32_t width, int32_t height) {
    // Multiplying in 64 bits avoids signed overflow; the cast keeps the low half, so 65536 x 65536
    // gives 0.
    return static_cast<int32_t>(static_cast<int64_t>(width) * height);
}

// A sum as the 32-bit value the text shows.
int32_t Sum32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) + b);
}

} // namespace

bool ImageFileRef::IsEqual(const ImageFileRef& other) const {
    if (!IsEqualNoCase(file, other.file))
        return false;
    return file.IsEmpty() || (x == other.x && y == other.y && width == other.width && height == other.height);
}

bool ImageFileRef::IsLess(const ImageFileRef& other) const {
    if (const int32_t byName = CompareNoCase(file, other.file); byName != 0)
        return byName < 0;
    // Both names are empty here, so neither reference sorts before the other.
    if (file.IsEmpty())
        return false;
    if (width == other.width && height == other.height)
        return x != other.x ? x < other.x : y < other.y;
    const int32_t area = Area32(width, height);
    const int32_t otherArea = Area32(other.width, other.height);
    if (area != otherArea)
        return area < otherArea;
    // Different shapes can tie on area: 2 x 6 and 3 x 4 both give 12, and the smaller width goes
    // first.
    return width != other.width ? width < other.width : height < other.height;
}

WString ImageFileRef::ToString() const {
    // The name comes from stored skin data; one ending in a separator stays whole.
    const std::wstring_view text = file.View();
    const size_t start = StoredName::LastPartStart(text);
    const WString name =
        start == 0 || start == text.size() ? file : WString(std::wstring(text.substr(start)));
    // With x 10, y 20, width 30 and height 40 the suffix is ":20:10:60:40".
    return name + WString::Format(L":%d:%d:%d:%d", y, x, Sum32(y, height), Sum32(x, width));
}

RCPtr<LBitmap> LoadImageArea(const ImageFileRef& area) {
    const RCPtr<LBitmap> image = LBitmap::Load(area.file);
    if (!image)
        return nullptr;
    RCPtr<LBitmap> view = image->GetSubBitmap(RectT<long>(area.x, area.y, area.width, area.height));
    // A view without pixels counts as a failure, so callers need only test for null.
    if (!view || view->GetWidth() <= 0 || view->GetHeight() <= 0)
        return nullptr;
    return view;
}

} // namespace TQ
