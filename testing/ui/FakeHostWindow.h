// A native host window for tests of the framework's window without a
// display: answers the system's questions (activity, focus, the window under
// a point, the pointer, sizes, placement) from fields the test sets, and
// records what the framework asked of it (activation, invalidation, size
// limits, placement, cursor, modal loop). Header-only; the test's thread.
#pragma once

#include "Platform/Gtk/CopyDataText.h"
#include "Platform/Gtk/HostWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TQTest {

class FakeHostWindow : public Platform::HostWindow {
public:
    struct Area {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        friend bool operator==(const Area&, const Area&) = default;
    };

    void SetTitle(const std::string& utf8) override { title = utf8; }
    bool Show(int32_t showCommand) override {
        const bool was = visible;
        visible = showCommand != 0;
        shows.push_back(showCommand);
        return was;
    }
    bool IsVisible() const override { return visible; }
    void Activate() override {
        ++activations;
        active = true;
        focused = true;
    }
    void SetTopMost(bool on) override { topMost = on; }
    void SetIcon(const uint32_t*, int32_t width, int32_t height) override {
        iconSize = {0, 0, width, height};
    }
    void Invalidate() override { invalidated.push_back({0, 0, clientWidth, clientHeight}); }
    void InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
        invalidated.push_back({x, y, width, height});
    }
    void InvalidateFromAnyThread() override { ++anyThreadInvalidations; }
    void GetClientSize(int32_t& width, int32_t& height) const override {
        width = clientWidth;
        height = clientHeight;
    }
    void ClientToScreen(int32_t& x, int32_t& y) const override {
        x += originX;
        y += originY;
    }
    void ScreenToClient(int32_t& x, int32_t& y) const override {
        x -= originX;
        y -= originY;
    }
    // Without a frame the client area covers the rectangle either way.
    void SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
        clientRects.push_back({x, y, width, height});
        MoveTo(clientRects.back());
    }
    void PlaceFrame(int32_t x, int32_t y, int32_t width, int32_t height) override {
        frameRects.push_back({x, y, width, height});
        MoveTo(frameRects.back());
    }
    void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) override {
        sizeLimits = {minWidth, minHeight, maxWidth, maxHeight};
    }
    Platform::HostPlacement GetPlacement() const override { return placement; }
    bool IsActive() const override { return active; }
    bool HasFocus() const override { return focused; }
    void SetFocus() override {
        ++focusRequests;
        focused = true;
    }
    void SetEnabled(bool on) override { enabled = on; }
    bool IsEnabled() const override { return enabled; }
    void GetPointer(int32_t& x, int32_t& y, uint32_t& held) const override {
        x = pointerX;
        y = pointerY;
        held = buttons;
    }
    // The client area on the screen, unless the test says another window
    // covers the whole screen.
    bool IsUnderScreenPoint(int32_t screenX, int32_t screenY) const override {
        return !covered && screenX >= originX && screenY >= originY && screenX < originX + clientWidth &&
               screenY < originY + clientHeight;
    }
    void SetCursor(void* next) override { cursor = next; }
    void SetPointerHidden(bool hidden) override { pointerHidden = hidden; }
    void SetTextInput(bool on) override { textInput.push_back(on); }
    int32_t RunModalLoop() override {
        modal = true;
        ended = false;
        if (duringModalLoop)
            duringModalLoop();
        modal = false;
        return ended ? modalResult : -1;
    }
    void EndModal(int32_t result) override {
        if (modal) {
            modalResult = result;
            ended = true;
            modal = false;
            return;
        }
        visible = false;
    }
    bool IsModal() const override { return modal; }
    // Recorded, and handed to the client (when one is set) as the host does.
    void DeliverCopyData(uint32_t code, const void* bytes, size_t length) override {
        copyData.push_back({code, std::string(static_cast<const char*>(bytes), length)});
        if (client && enabled && code == kCommandLineDataCode)
            client->OnCopyData(code, Platform::DecodeCopyDataText(bytes, length));
    }
    void* GetNativeWindow() const override { return nativeWindow; }
    unsigned long GetX11Window() override { return 0; }
    void* GetX11Display() const override { return nullptr; }

    // The window's client, which copied data goes to (none: recorded only).
    Platform::IHostWindowClient* client = nullptr;
    // What the system answers.
    void* nativeWindow = nullptr;
    bool active = false;
    bool focused = false;
    bool visible = false;
    bool enabled = true;
    bool covered = false;
    int32_t originX = 100;
    int32_t originY = 50;
    int32_t clientWidth = 400;
    int32_t clientHeight = 300;
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    uint32_t buttons = 0;
    Platform::HostPlacement placement;
    // Runs inside RunModalLoop (the test's stand-in for the nested loop).
    std::function<void()> duringModalLoop;

    // What the framework asked.
    std::string title;
    std::vector<int32_t> shows;
    int32_t activations = 0;
    int32_t focusRequests = 0;
    bool topMost = false;
    std::vector<Area> invalidated;
    int32_t anyThreadInvalidations = 0;
    std::vector<Area> clientRects;
    std::vector<Area> frameRects;
    struct CopyData {
        uint32_t code;
        std::string bytes;
    };
    std::vector<CopyData> copyData;
    Area iconSize;
    Area sizeLimits{-1, -1, -1, -1};
    void* cursor = nullptr;
    bool pointerHidden = false;
    // Every text-input switch, in order.
    std::vector<bool> textInput;
    bool modal = false;
    bool ended = false;
    int32_t modalResult = 0;

private:
    void MoveTo(const Area& area) {
        originX = area.x;
        originY = area.y;
        clientWidth = area.width;
        clientHeight = area.height;
    }
};

// A fake for a window made with options (its title, place and client size)
// whose client is client.
inline std::unique_ptr<FakeHostWindow> MakeFakeHost(const Platform::HostWindow::Options& options,
                                                    Platform::IHostWindowClient& client) {
    auto host = std::make_unique<FakeHostWindow>();
    host->client = &client;
    host->title = options.title;
    host->originX = options.x;
    host->originY = options.y;
    host->clientWidth = options.clientWidth;
    host->clientHeight = options.clientHeight;
    return host;
}

// What a framework window is given to make its host: a fake whose toolkit
// window is nativeWindow (none: not on the screen).
inline std::function<std::unique_ptr<Platform::HostWindow>(Platform::IHostWindowClient&)>
FakeHostMaker(void* nativeWindow = nullptr) {
    return [nativeWindow](Platform::IHostWindowClient&) {
        auto fake = std::make_unique<FakeHostWindow>();
        fake->nativeWindow = nativeWindow;
        return fake;
    };
}

} // namespace TQTest
