// Test support: the text of the exception a call throws, and a prefix check
// for such texts. Header-only (standard library only), so every test
// executable can use it without linking the test-support library.
#pragma once

#include <string>
#include <utility>

namespace TQ::Testing {

// The what() text of the E that action throws, or "(nothing thrown)" when it
// returns normally. Any other exception passes through and fails the test.
template <class E, class F>
std::string MessageOf(F&& action) {
    try {
        std::forward<F>(action)();
    } catch (const E& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

inline bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace TQ::Testing
