// Runs a call from GTK into the program's code (a signal handler, a source's
// callback) so that nothing it throws unwinds through GTK's C frames: the
// failure is written to standard error as "<what> failed[: <reason>]". Any
// thread.
#pragma once

#include <cstdio>
#include <exception>

namespace Platform {

template <class Call>
void GuardedCall(const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s failed: %s\n", what, error.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", what);
    }
}

} // namespace Platform
