#include "TQFramework/Renderer/Font.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Renderer/InstalledFontNames.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

namespace TQ {
namespace {

// Every font made, in the order made. Only its creation is guarded: fonts are
// made and found on the user-interface thread.
RCPtrArray<LFont, 1, 0>& Registry() {
    static RCPtrArray<LFont, 1, 0> registry;
    return registry;
}

int32_t g_lastUniqueId = 0;

} // namespace

LFont::LFont(const WString& family, float size, int32_t style, int32_t uniqueId)
    : m_family(family), m_size(size), m_drawnSize(size > kMaxDrawnSize ? kMaxDrawnSize : size),
      m_style(style), m_uniqueId(uniqueId) {
    // Once per font: every control and paint that uses it shares it.
    if (size > kMaxDrawnSize)
        DebugLog(WString::Format(L"Font \"%ls\" (style %d) of %g points is drawn at %g points, the largest "
                                 L"that fits a window",
                                 family.GetString(), style, static_cast<double>(size),
                                 static_cast<double>(m_drawnSize))
                     .View());
}

int32_t LFont::FindFont(const WString& family, float size, int32_t style) {
    const RCPtrArray<LFont, 1, 0>& registry = Registry();
    const RCPtr<LFont>* fonts = registry.GetDataConst();
    for (uint32_t i = registry.GetCount(); i-- > 0;) {
        const LFont& font = *fonts[i];
        // Size and style first: they are cheaper than the family and decide
        // most misses; the answer is the same in any order.
        if (font.m_size != size || font.m_style != style)
            continue;
        if (font.m_family.GetString() == family.GetString() || IsEqualNoCase(font.m_family, family))
            return static_cast<int32_t>(i);
    }
    return -1;
}

RCPtr<LFont>& LFont::Create(RCPtr<LFont>& out, const WString& family, float size, int32_t style) {
    AssertUIThread();
    const int32_t found = FindFont(family, size, style);
    if (found >= 0) {
        out = *Registry().GetAt(static_cast<uint32_t>(found));
        return out;
    }
    out = RCPtr<LFont>(new LFont(family, size, style, ++g_lastUniqueId));
    Registry().Add(out);
    return out;
}

int32_t LFont::GetRegisteredCount() {
    return static_cast<int32_t>(Registry().GetCount());
}

int32_t LFont::QueryMetrics() {
    if (m_lineHeight < 0) {
        LFrameworkApp* app = LFrameworkApp::GetCurrent();
        const RCPtr<LMeasurementRenderer> renderer = app ? app->GetMeasurementRenderer() : nullptr;
        // A renderer that leaves the line height negative is asked again next time.
        if (renderer)
            renderer->GetFontMetrics(RCPtr<LFont>(this), m_lineHeight, m_ascent, m_descent);
    }
    return m_lineHeight;
}

int32_t LFont::GetAscent() {
    if (m_lineHeight < 0)
        QueryMetrics();
    return m_ascent;
}

int32_t LFont::GetDescent() {
    if (m_lineHeight < 0)
        QueryMetrics();
    return m_descent;
}

HRESULT LFont::ReleaseReferences() {
    const int32_t found = FindFont(m_family, m_size, m_style);
    if (found < 0)
        return E_FAIL;
    Registry().RemoveRange(static_cast<uint32_t>(found), 1);
    return S_OK;
}

bool IsFontInstalled(const WString& name) {
    return InstalledFontNames::System().Contains(name);
}

} // namespace TQ
