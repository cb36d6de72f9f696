// Scripted desktop back ends for tests: a clipboard that other "programs"
// can write to, a file chooser that answers a set list of paths, message
// boxes that are recorded and answer from a script, a launcher that records
// what it was asked to open, a screen of a set density and a splash window
// that records its calls. FakeDesktop owns one of each and installs them
// for its lifetime. Header-only; the test's thread.
#pragma once

#include "Platform/DesktopClipboard.h"
#include "Platform/DocumentLauncher.h"
#include "Platform/FileChooser.h"
#include "Platform/MessageBoxes.h"
#include "Platform/ScreenInfo.h"
#include "Platform/SplashWindow.h"
#include "TQFramework/System/Desktop/DesktopServices.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TQTest {

class FakeDesktopClipboard : public Platform::DesktopClipboard {
public:
    enum class Content { Empty, Text, Marker, Picture };

    uint32_t GetSequenceNumber() override { return sequence; }
    bool HasText() override { return content == Content::Text; }
    bool HasObjectMarker() override { return content == Content::Marker; }
    bool ReadText(std::string& utf8) override {
        ++reads;
        if (content != Content::Text)
            return false;
        utf8 = text;
        return true;
    }
    bool WriteText(const std::string& utf8) override {
        if (refuseWrites)
            return false;
        Replace(Content::Text, utf8);
        return true;
    }
    bool WriteObjectMarker() override {
        if (refuseWrites)
            return false;
        Replace(Content::Marker, {});
        return true;
    }
    void SetReleasedHandler(std::function<void()> handler) override { released = std::move(handler); }

    // Another program takes the clipboard with text, or with a picture only.
    void ForeignText(const std::string& utf8) { Replace(Content::Text, utf8, false); }
    void ForeignPicture() { Replace(Content::Picture, {}, false); }

    Content content = Content::Empty;
    std::string text;
    uint32_t sequence = 1;
    int32_t reads = 0;
    bool refuseWrites = false;
    std::function<void()> released;

private:
    void Replace(Content next, const std::string& nextText, bool ours = true) {
        // As a real clipboard does, what was placed is dropped first (our own
        // replacements included).
        if (ownedByUs && released)
            released();
        content = next;
        text = nextText;
        ownedByUs = ours;
        ++sequence;
    }
    bool ownedByUs = false;
};

class FakeFileChooser : public Platform::FileChooser {
public:
    bool Choose(const Platform::FileChooserRequest& request, Platform::FileChoice& choice) override {
        requests.push_back(request);
        if (answers.empty())
            return false;
        std::vector<std::string> next = std::move(answers.front());
        answers.pop_front();
        if (next.empty())
            return false; // cancelled
        // A save's destination is left to the file dialog to record.
        choice.paths = std::move(next);
        return true;
    }
    // Each run takes the next answer; an empty answer (or none left) cancels.
    std::deque<std::vector<std::string>> answers;
    std::vector<Platform::FileChooserRequest> requests;
};

class FakeMessageBoxes : public Platform::MessageBoxes {
public:
    struct Shown {
        void* parent;
        std::string text;
        std::string caption;
        uint32_t style;
    };
    int32_t Show(void* parent, const std::string& text, const std::string& caption, uint32_t style) override {
        shown.push_back({parent, text, caption, style});
        if (answers.empty())
            return kAnswerOk;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int32_t> answers;
    std::vector<Shown> shown;
};

class FakeDocumentLauncher : public Platform::DocumentLauncher {
public:
    bool Open(const std::string& target) override {
        opened.push_back(target);
        return succeed;
    }
    std::vector<std::string> opened;
    bool succeed = true;
};

class FakeScreenInfo : public Platform::ScreenInfo {
public:
    int32_t GetPixelsPerInch() override { return pixelsPerInch; }
    int32_t pixelsPerInch = 96;
};

// What the fake splash windows were asked, kept by their maker so a test
// sees it after the window is gone.
struct FakeSplashLog {
    int32_t opened = 0;
    int32_t closed = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> positions;
    int32_t tickInterval = 0;
    bool ticking = false;
    std::function<void()> tick;
    bool failOpen = false;
};

class FakeSplashWindow : public Platform::SplashWindow {
public:
    explicit FakeSplashWindow(FakeSplashLog& log) : m_log(log) {}
    ~FakeSplashWindow() override {
        m_log.ticking = false;
        m_log.tick = nullptr;
        ++m_log.closed;
    }
    bool Open(const std::string&, int32_t width, int32_t height, const std::vector<uint32_t>&) override {
        if (m_log.failOpen)
            return false;
        ++m_log.opened;
        m_log.width = width;
        m_log.height = height;
        return true;
    }
    void SetProgress(int32_t position) override { m_log.positions.push_back(position); }
    void StartTicks(int32_t intervalMs, std::function<void()> tick) override {
        m_log.tickInterval = intervalMs;
        m_log.ticking = true;
        m_log.tick = std::move(tick);
    }
    void StopTicks() override { m_log.ticking = false; }
    void RunPending() override {}

private:
    FakeSplashLog& m_log;
};

class FakeSplashWindowMaker : public Platform::SplashWindowMaker {
public:
    std::unique_ptr<Platform::SplashWindow> Make() override {
        return std::make_unique<FakeSplashWindow>(log);
    }
    FakeSplashLog log;
};

class FakeDesktop {
public:
    FakeDesktop()
        : m_scope(TQ::DesktopBackends{&clipboard, &fileChooser, &messageBoxes, &launcher, &screen, &splash}) {
    }

    FakeDesktopClipboard clipboard;
    FakeFileChooser fileChooser;
    FakeMessageBoxes messageBoxes;
    FakeDocumentLauncher launcher;
    FakeScreenInfo screen;
    FakeSplashWindowMaker splash;

private:
    TQ::DesktopBackendsScope m_scope;
};

} // namespace TQTest
