// The process's diagnostic stream: UTF-8 text to standard error, written with
// one system call per piece under one lock so that pieces from different
// threads never interleave. Process-wide and stateless apart from the lock;
// any thread. Only narrow UTF-8 goes here: wide text is converted by the caller.
#pragma once

#include <string_view>

namespace Platform {

class Console {
public:
    // Writes text as it is.
    static void Write(std::string_view text);
    // Writes text followed by a line feed unless it already ends with one.
    static void WriteLine(std::string_view text);
};

} // namespace Platform
