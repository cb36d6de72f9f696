// The debug stream buffer and stream: text written to the stream collects in
// pieces of at most 1023 characters, and every flush (or a full piece) hands
// the piece to a sink as UTF-8. The buffer takes the lock its owner gives it
// for every operation, so threads may share one stream; a whole message stays
// together when the writer holds that lock across it. Owned by DebugOutput.
#pragma once

#include "TQFramework/Utilities/Storage/Utf.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>

namespace TQ {

template <class C>
class basic_debugbuf : public std::basic_streambuf<C> {
public:
    using Base = std::basic_streambuf<C>;
    using typename Base::int_type;
    using typename Base::traits_type;
    // Receives one piece, UTF-8 (wide text is converted), possibly empty.
    using Sink = std::function<void(std::string_view)>;

    // The most characters that are ever pending.
    static constexpr std::streamsize kPieceLength = 1023;

    basic_debugbuf(std::recursive_mutex& lock, Sink sink) : m_lock(lock), m_sink(std::move(sink)) {}
    // Sends the text still pending.
    ~basic_debugbuf() override;
    basic_debugbuf(const basic_debugbuf&) = delete;
    basic_debugbuf& operator=(const basic_debugbuf&) = delete;

protected:
    // Takes text in pieces; a full piece is sent before more is taken.
    std::streamsize xsputn(const C* text, std::streamsize count) override;
    int_type overflow(int_type c) override;
    // Sends the pending text (also when there is none) and starts empty.
    int sync() override;

private:
    void SendPending();
    bool IsFull() const { return static_cast<std::streamsize>(m_pending.size()) >= kPieceLength; }

    std::recursive_mutex& m_lock; // guards m_pending and the sink's state
    Sink m_sink;
    std::basic_string<C> m_pending;
};

template <class C>
class basic_dostream : public std::basic_ostream<C> {
public:
    basic_dostream(std::recursive_mutex& lock, typename basic_debugbuf<C>::Sink sink)
        : std::basic_ostream<C>(nullptr),
          m_buffer(std::make_unique<basic_debugbuf<C>>(lock, std::move(sink))) {
        this->init(m_buffer.get());
    }
    basic_dostream(const basic_dostream&) = delete;
    basic_dostream& operator=(const basic_dostream&) = delete;

private:
    std::unique_ptr<basic_debugbuf<C>> m_buffer;
};

// ---------------------------------------------------------------------------

template <class C>
basic_debugbuf<C>::~basic_debugbuf() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    try {
        if (!m_pending.empty())
            SendPending();
    } catch (...) {
        // Nowhere left to report it: the text is lost, the program goes on.
    }
}

template <class C>
std::streamsize basic_debugbuf<C>::xsputn(const C* text, std::streamsize count) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    std::streamsize taken = 0;
    while (taken < count) {
        if (IsFull())
            SendPending();
        const std::streamsize room = kPieceLength - static_cast<std::streamsize>(m_pending.size());
        const std::streamsize piece = std::min(room, count - taken);
        m_pending.append(text + taken, static_cast<size_t>(piece));
        taken += piece;
    }
    return taken;
}

template <class C>
typename basic_debugbuf<C>::int_type basic_debugbuf<C>::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (IsFull())
        SendPending();
    m_pending.push_back(traits_type::to_char_type(c));
    return c;
}

template <class C>
int basic_debugbuf<C>::sync() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    SendPending();
    return 0;
}

template <class C>
void basic_debugbuf<C>::SendPending() {
    if constexpr (std::is_same_v<C, char>) {
        const std::string text = std::move(m_pending);
        m_pending.clear();
        m_sink(text);
    } else {
        const std::string text = UTF8FromWide(m_pending);
        m_pending.clear();
        m_sink(text);
    }
}

} // namespace TQ
