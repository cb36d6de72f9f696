#include "Platform/DebugLineFold.h"

#include "Platform/Console.h"

#include <algorithm>
#include <utility>

namespace Platform {

DebugLineFold::DebugLineFold(Format format) : m_format(std::move(format)) {}

void DebugLineFold::Add(std::string what, int64_t now, uint64_t count) {
    if (count == 0)
        return;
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
    Console::DebugLine(m_format(m_count, m_last));
    m_count = 0;
    m_quietUntil = now + kIntervalMs;
}

} // namespace Platform
