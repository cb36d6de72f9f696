// The framework's exceptions: every broken contract is thrown as one of these,
// with one text "kind : detail : function : file : Line n". Each type is both a
// standard exception (so `catch (std::exception &)` takes it) and a
// TQ::ExceptionBase. Plain values, usable on any thread.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class ExceptionBase {
public:
    virtual ~ExceptionBase() = default;
    // The text of the exception (the what() of its standard part).
    const char *What() const;
};

// The standard part of a failed-result exception: an exception with a message.
class FailedResultException : public std::exception {
public:
    explicit FailedResultException(const std::string &message) : m_message(message) {}
    explicit FailedResultException(const char *message) : m_message(message) {}
    FailedResultException(const FailedResultException &) = default;
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

template <class E>
class Exception : public E, public ExceptionBase {
public:
    explicit Exception(const char *text) : E(text) {}
    explicit Exception(const std::string &text) : E(text) {}
    Exception(const Exception &) = default;
};

// A bad-allocation exception keeps no text: what() is the standard one.
template <>
class Exception<std::bad_alloc> : public std::bad_alloc, public ExceptionBase {
public:
    explicit Exception(const char *) {}
    explicit Exception(const std::string &) {}
    Exception(const Exception &) = default;
};

// The kind word that begins the text of each exception type.
template <class E>
constexpr const char *ExceptionKind();
template <>
constexpr const char *ExceptionKind<std::logic_error>() { return "Logic Error"; }
template <>
constexpr const char *ExceptionKind<std::runtime_error>() { return "Runtime Error"; }
template <>
constexpr const char *ExceptionKind<std::out_of_range>() { return "Out of Range"; }
template <>
constexpr const char *ExceptionKind<std::domain_error>() { return "Domain Error"; }
template <>
constexpr const char *ExceptionKind<std::invalid_argument>() { return "Invalid Argument"; }
template <>
constexpr const char *ExceptionKind<std::bad_alloc>() { return "Bad Alloc"; }
template <>
constexpr const char *ExceptionKind<FailedResultException>() { return "Failed Result"; }

template <class E>
[[noreturn]] void ThrowException(const char *message) { throw Exception<E>(message); }
template <class E>
[[noreturn]] void ThrowException(const std::string &message) { throw Exception<E>(message); }

[[noreturn]] void ThrowRuntimeErrorString(const std::string &message);
[[noreturn]] void ThrowDomainError(const char *message);
[[noreturn]] void ThrowInvalidArgument(const char *message);
[[noreturn]] void ThrowBadAlloc(const char *message);
[[noreturn]] void ThrowFailedResult(const std::string &message);

// "TQRESULT = " and the code's 32-bit pattern in lower-case hexadecimal.
std::string FormatFailedResult(HRESULT result);

// Joins kind, detail (left out when empty), function, file and "Line n" with " : ".
std::string ComposeExceptionMessage(std::string_view kind, std::string_view detail,
                                    std::string_view function, std::string_view file, int line);

// The class-qualified function name out of the compiler's pretty function text
// ("virtual int32_t TQ::X::Release() const" -> "TQ::X::Release").
std::string QualifiedFunctionName(std::string_view prettyFunction);

// "class " and the demangled name, the way type names appear in texts.
std::string ClassTypeName(const std::type_info &type);

} // namespace TQ

#define TQ_FUNCTION (::TQ::QualifiedFunctionName(__PRETTY_FUNCTION__))

// Throws exception type E with a detail (may be empty) at the calling function.
#define TQ_THROW_AT(E, detail, function)                                                             \
    ::TQ::ThrowException<E>(::TQ::ComposeExceptionMessage(::TQ::ExceptionKind<E>(), (detail),       \
                                                          (function), __FILE__, __LINE__))
#define TQ_THROW(E, detail) TQ_THROW_AT(E, detail, TQ_FUNCTION)
#define TQ_THROW_LOGIC(detail) TQ_THROW(std::logic_error, detail)
#define TQ_THROW_RUNTIME(detail) TQ_THROW(std::runtime_error, detail)
#define TQ_THROW_OUT_OF_RANGE(detail) TQ_THROW(std::out_of_range, detail)
#define TQ_THROW_DOMAIN(detail) TQ_THROW(std::domain_error, detail)
#define TQ_THROW_INVALID_ARG(detail) TQ_THROW(std::invalid_argument, detail)
#define TQ_THROW_BAD_ALLOC() ::TQ::ThrowBadAlloc("Bad Alloc")
#define TQ_THROW_FAILED_RESULT(code)                                                                  \
    ::TQ::ThrowFailedResult(::TQ::ComposeExceptionMessage("Failed Result",                             \
                                                          ::TQ::FormatFailedResult(code), TQ_FUNCTION, \
                                                          __FILE__, __LINE__))
// Evaluates a result-returning call and throws the failed result when it is negative.
#define TQ_CHECK_RESULT(expr)                                                                         \
    do {                                                                                              \
        const HRESULT tq_check_result_ = (expr);                                                      \
        if (FAILED(tq_check_result_)) TQ_THROW_FAILED_RESULT(tq_check_result_);                       \
    } while (false)
