// A host window for tests of the root window and the application's window
// services: answers from fields the test sets (active, focus, client
// rectangle and screen origin, cursor position, mouse buttons) and records
// the invalidated rectangles. Header-only; the test's thread.
#pragma once

#include "TQFramework/ControlBase/WindowOSServices.h"

#include <vector>

namespace TQTest {

class FakeWindowServices : public TQ::IWindowOSServices {
public:
    HRESULT SetTitle(const TQ::WString& text) override {
        title = text;
        return S_OK;
    }
    HRESULT InvalidateAll() override {
        invalidated.push_back(client);
        return S_OK;
    }
    HRESULT InvalidateRect(const TQ::RectT<int32_t>& rect) override {
        invalidated.push_back(rect);
        return S_OK;
    }
    HRESULT GetClientRect(TQ::RectT<int32_t>& out) override {
        out = {0, 0, client.width, client.height};
        return S_OK;
    }
    TQ::PointT<int32_t>& ScreenToClient(TQ::PointT<int32_t>& out, const TQ::PointT<int32_t>& point) override {
        out = {point.x - client.x, point.y - client.y};
        return out;
    }
    TQ::PointT<int32_t>& ClientToScreen(TQ::PointT<int32_t>& out, const TQ::PointT<int32_t>& point) override {
        out = {point.x + client.x, point.y + client.y};
        return out;
    }
    HRESULT SetWindowRect(const TQ::RectT<int32_t>& rect) override {
        client = rect;
        return S_OK;
    }
    int32_t Show(int32_t showCommand) override {
        const bool was = visible;
        visible = showCommand != 0;
        return was ? 1 : 0;
    }
    HRESULT RedrawNow() override { return S_OK; }
    HRESULT BringToTop() override { return S_OK; }
    HRESULT SetTopMost(bool) override { return S_OK; }
    HRESULT EndModal(int32_t result) override {
        modal = false;
        modalResult = result;
        return S_OK;
    }
    int32_t RunModalLoop() override { return modalResult; }
    bool IsModal() override { return modal; }
    bool IsActive() override { return active; }
    bool HasFocus() override { return focused; }
    HRESULT SetFocus() override {
        focused = true;
        return S_OK;
    }
    TQ::CursorHandle SetCursor(TQ::CursorHandle next) override {
        TQ::CursorHandle previous = cursor;
        cursor = next;
        return previous;
    }
    HRESULT GetCursorPos(TQ::PointT<int32_t>& out) override {
        out = cursorPos;
        return S_OK;
    }
    uint32_t GetMouseButtons() override { return buttons; }
    TQ::WindowHandle GetWindowHandle() override { return this; }
    HRESULT SetTextInputMode(bool, int32_t) override { return S_OK; }

    // Screen position of the client origin and the client size.
    TQ::RectT<int32_t> client{100, 50, 1024, 768};
    TQ::PointT<int32_t> cursorPos;
    uint32_t buttons = 0;
    bool active = false;
    bool focused = false;
    bool visible = false;
    bool modal = false;
    int32_t modalResult = 0;
    TQ::CursorHandle cursor = nullptr;
    TQ::WString title;
    std::vector<TQ::RectT<int32_t>> invalidated;
};

} // namespace TQTest
