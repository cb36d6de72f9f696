// A host window for tests of the root window and the application's window
// services: answers from fields the test sets (active, focus, modal, client
// rectangle and screen origin, cursor position, mouse buttons) and records
// what it is asked to do (invalidations, window rectangles, titles, cursors,
// focus requests, ends of the modal loop, shows, immediate repaints), each
// call also in one list in order. Header-only; the test's thread.
#pragma once

#include "TQFramework/ControlBase/Window/WindowOSServices.h"

#include <string>
#include <vector>

namespace TQTest {

class FakeWindowOSServices : public TQ::IWindowOSServices {
public:
    HRESULT SetTitle(const TQ::WString& text) override {
        calls.push_back("SetTitle");
        title = text;
        titles.push_back(text);
        return S_OK;
    }
    HRESULT InvalidateAll() override {
        calls.push_back("InvalidateAll");
        invalidated.push_back(client);
        ++invalidateAllCount;
        return S_OK;
    }
    HRESULT InvalidateRect(const TQ::RectT<int32_t>& rect) override {
        calls.push_back("InvalidateRect");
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
        ++clientToScreenCount;
        out = {point.x + client.x, point.y + client.y};
        return out;
    }
    HRESULT SetWindowRect(const TQ::RectT<int32_t>& rect) override {
        calls.push_back("SetWindowRect");
        windowRects.push_back(rect);
        // A window held to the work area keeps its size.
        if (holdSize)
            return S_FALSE;
        client = rect;
        return S_OK;
    }
    int32_t Show(int32_t showCommand) override {
        calls.push_back("Show");
        shows.push_back(showCommand);
        const bool was = visible;
        visible = showCommand != 0;
        return was ? 1 : 0;
    }
    HRESULT RedrawNow() override {
        calls.push_back("RedrawNow");
        ++redrawNowCount;
        return S_OK;
    }
    HRESULT BringToTop() override {
        ++bringToTopCount;
        return S_OK;
    }
    HRESULT SetTopMost(bool) override { return S_OK; }
    HRESULT EndModal(int32_t result) override {
        calls.push_back("EndModal");
        modal = false;
        modalResult = result;
        endModals.push_back(result);
        return S_OK;
    }
    int32_t RunModalLoop() override { return modalResult; }
    bool IsModal() override { return modal; }
    bool IsActive() override { return active; }
    bool HasFocus() override { return focused; }
    HRESULT SetFocus() override {
        calls.push_back("SetFocus");
        ++focusRequests;
        focused = true;
        return S_OK;
    }
    TQ::CursorHandle SetCursor(TQ::CursorHandle next) override {
        calls.push_back("SetCursor");
        cursors.push_back(next);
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
    HRESULT SetTextInputMode(bool on, int32_t) override {
        textInput = on;
        return S_OK;
    }

    // Scripted answers. Screen position of the client origin and the client size.
    TQ::RectT<int32_t> client{100, 50, 1024, 768};
    // SetWindowRect leaves the client area as it is (and answers S_FALSE).
    bool holdSize = false;
    TQ::PointT<int32_t> cursorPos;
    uint32_t buttons = 0;
    bool active = false;
    bool focused = false;
    bool modal = false;

    // State the calls leave.
    bool visible = false;
    bool textInput = false;
    int32_t modalResult = 0;
    TQ::CursorHandle cursor = nullptr;
    TQ::WString title;

    // Records.
    std::vector<std::string> calls;
    std::vector<TQ::RectT<int32_t>> invalidated;
    int32_t invalidateAllCount = 0;
    std::vector<TQ::RectT<int32_t>> windowRects;
    std::vector<TQ::WString> titles;
    std::vector<TQ::CursorHandle> cursors;
    int32_t focusRequests = 0;
    int32_t bringToTopCount = 0;
    std::vector<int32_t> endModals;
    std::vector<int32_t> shows;
    int32_t redrawNowCount = 0;
    // The origin on the screen is a round trip to a real display server.
    int32_t clientToScreenCount = 0;
};

} // namespace TQTest
