// A guard flag of a control held set for a scope and put back to what it was
// when the scope ends, also when a step in it throws: the re-entry guards of
// the scroll view and the list box. User-interface thread, like the controls.
#pragma once

namespace TQ {

class FlagScope {
public:
    explicit FlagScope(bool& flag, bool value = true) : m_flag(flag), m_before(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_before; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    const bool m_before;
};

} // namespace TQ
