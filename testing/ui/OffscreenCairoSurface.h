// A Cairo renderer with an offscreen render context of width x height
// pixels, for tests that paint controls for real and probe the pixels.
// Header-only; the test's thread.
#pragma once

#include "Platform/Graphics/GdiBitmap.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Renderer/Gdi/GDIRenderer.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace TQTest {

struct OffscreenCairoSurface {
    explicit OffscreenCairoSurface(long side) : OffscreenCairoSurface(side, side) {}
    OffscreenCairoSurface(long width, long height) {
        TQ::RCPtr<TQ::LRenderer> made;
        TQ::LRenderer::Create(made, TQ::LRenderer::kGdiPlus, TQ::RectT<long>(0, 0, width, height), nullptr);
        renderer = made;
        TQ::RCPtr<TQ::LRenderContextInfo> madeContext;
        EXPECT_EQ(
            renderer->InitRenderContextInfo(TQ::RectT<long>(0, 0, width, height), nullptr, true, madeContext),
            S_OK);
        context =
            TQ::RCPtr<TQ::LGDIRenderContextInfo>(dynamic_cast<TQ::LGDIRenderContextInfo*>(madeContext.Get()));
    }

    // 0xAARRGGBB, premultiplied, of the context's current surface.
    uint32_t Pixel(int32_t x, int32_t y) const {
        return context->GetCurrentSurface()->GetBitmap()->GetPixel(x, y);
    }

    TQ::RCPtr<TQ::LRenderer> renderer;
    TQ::RCPtr<TQ::LGDIRenderContextInfo> context;
};

} // namespace TQTest
