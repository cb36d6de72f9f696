#include "Platform/DebugLineFold.h"

#include "Platform/Console.h"

#include <algorithm>
#include <utility>

namespace Platform {

DebugLineFold::DebugLineFold(Format format, Writer write)
    : m_format(std::move(format)), m_write(std::move(write)) {}

void DebugLineFold::Add(std::string what, int64_t now, uint64_t count) {
    if (count == 0)
        return;
    m_lastUnnamed = 0;
    if (std::find(m_named.begin(), m_named.end(), what) == m_named.end()) {
        if (m_named.size() < kNamedLines) {
            m_named.push_back(what);
        } else {
            m_unnamed += count;
            m_lastUnnamed = count;
        }
    }
    m_last = std::move(what);
    m_count += count;
    if (now >= m_quietUntil)
        Write(now);
}

int64_t DebugLineFold::WaitMs(int64_t now) const {
    return m_count == 0 ? -1 : std::max<int64_t>(m_quietUntil - now, 0);
}

void DebugLineFold::Flush(int64_t now, bool end) {
    if (m_count > 0 && (end || now >= m_quietUntil))
        Write(now);
}

void DebugLineFold::Write(int64_t now) {
    std::string line = m_format(m_count, m_last);
    // A line unlike the rest (another sender's among a flood) is named once
    // at least; beyond the few named, how many were not is said instead.
    std::string others;
    for (const std::string& named : m_named)
        if (named != m_last)
            others += (others.empty() ? "" : " | ") + named;
    if (!others.empty())
        line += "; also: " + others;
    // The last is named by the line itself.
    if (const uint64_t unnamed = m_unnamed - m_lastUnnamed; unnamed > 0)
        line += "; " + std::to_string(unnamed) + " more of other lines not written";
    if (m_write)
        m_write(line);
    else
        Console::DebugLine(line);
    m_count = 0;
    m_named.clear();
    m_unnamed = 0;
    m_lastUnnamed = 0;
    m_quietUntil = now + kIntervalMs;
}

} // namespace Platform
