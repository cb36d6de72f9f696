/*
 * Builds the texts of the framework's exceptions and throws them. For a throw that carries a
 * location, the function name is first cut out of the compiler's text, then joined with kind,
 * detail, file and line, and the finished text goes to the throwing function. No state is kept
 * between calls.
 */
#include "TQFramework/ObjectBase/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace TQ {

const char *ExceptionBase::What() const
{
    // ExceptionBase is not a std::exception itself, so this casts sideways to the other base of
    // the thrown object. An object without that base gives an empty text.
    const auto *standard = dynamic_cast<const std::exception *>(this);
    return standard ? standard->what() : "";
}

void ThrowRuntimeErrorString(const std::string &message) { throw Exception<std::runtime_error>(message); }
void ThrowDomainError(const char *message) { throw Exception<std::domain_error>(message); }
void ThrowInvalidArgument(const char *message) { throw Exception<std::invalid_argument>(message); }
void ThrowBadAlloc(const char *message) { throw Exception<std::bad_alloc>(message); }
void ThrowFailedResult(const std::string &message)
{
    throw Exception<FailedResultException>(message);
}

std::string FormatFailedResult(HRESULT result)
{
    std::ostringstream out;
    // Written unsigned and without leading zeros: E_FAIL gives "TQRESULT = 80004005", S_FALSE
    // gives "TQRESULT = 1".
    out << std::hex << static_cast<uint32_t>(result);
    return "TQRESULT = " + out.str();
}

std::string ComposeExceptionMessage(std::string_view kind, std::string_view detail,
                                    std::string_view function, std::string_view file, int line)
{
    std::string text(kind);
    if (!detail.empty()) {
        text += " : ";
        text += detail;
    }
    text += " : ";
    text += function;
    text += " : ";
    text += file;
    text += " : Line ";
    text += std::to_string(line);
    return text;
}

std::string QualifiedFunctionName(std::string_view pretty)
{
    // Template argument bindings at the end: GCC's "... [with T = X]",
    // Clang's "... [T = X]" (a bound type may hold brackets of its own).
    if (!pretty.empty() && pretty.back() == ']') {
        int nesting = 0;
        // Walks back to the bracket that matches the last one, so "[with T = int [3]]" is cut as a
        // whole and not at "[3]".
        for (size_t i = pretty.size(); i-- > 0;) {
            if (pretty[i] == ']')
                ++nesting;
            else if (pretty[i] == '[' && --nesting == 0) {
                if (i > 0 && pretty[i - 1] == ' ')
                    pretty = pretty.substr(0, i - 1);
                break;
            }
        }
    }
    // The parameter list is the bracket pair that ends at the last ')'.
    const auto close = pretty.rfind(')');
    if (close == std::string_view::npos)
        return std::string(pretty);
    int depth = 0;
    size_t open = close;
    // Going backwards, a closing bracket raises the depth. In "F(void (*)(int))" the depth first
    // returns to 0 at the bracket after F.
    for (size_t i = close + 1; i-- > 0;) {
        if (pretty[i] == ')')
            ++depth;
        else if (pretty[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    std::string_view name = pretty.substr(0, open);
    // The name starts after the last blank outside brackets (the return type ends there).
    depth = 0;
    // Blanks inside brackets are passed over: "int TQ::P<int, long>::F" becomes "TQ::P<int,
    // long>::F".
    for (size_t i = name.size(); i-- > 0;) {
        const char c = name[i];
        if (c == '>' || c == ')')
            ++depth;
        else if (c == '<' || c == '(')
            --depth;
        else if (c == ' ' && depth == 0) {
            name = name.substr(i + 1);
            break;
        }
    }
    // Clang writes a pointer or reference return type against the name.
    while (!name.empty() && (name.front() == '*' || name.front() == '&'))
        name.remove_prefix(1);
    return std::string(name);
}

std::string ClassTypeName(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free. If it fails, the mangled
    // name is used.
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return std::string("class ") + (status == 0 && demangled ? demangled.get() : type.name());
}

} // namespace TQ
