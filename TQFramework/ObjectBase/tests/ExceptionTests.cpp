/*
 * Checks the text and the types of the framework's exceptions. The throw macros join kind, detail,
 * function, file and line into one message, and handlers can catch the result as the framework's
 * base or as a standard class. Thrower gives the macros named member functions to report, and
 * TextOf runs one of them and hands its message to the table that compares it.
 */
#include <gtest/gtest.h>

#include "TQFramework/ObjectBase/Exception.h"

namespace Sample {
// The qualified name Sample::Thrower is part of the expected messages, so moving or renaming this
// struct or its methods changes the table below.
struct Thrower {
    void Logic() { TQ_THROW_LOGIC("Invalid FirstParamID"); }
    // An empty detail is left out together with its separator, so the function name follows the
    // kind directly.
    void Runtime() { TQ_THROW_RUNTIME(""); }
    void Range() { TQ_THROW_OUT_OF_RANGE("invalid vector subscript"); }
    void Domain() { TQ_THROW_DOMAIN("bad domain"); }
    void Argument() { TQ_THROW_INVALID_ARG("bad argument"); }
    void Failed() { TQ_THROW_FAILED_RESULT(E_FAIL); }
};
} // namespace Sample

namespace {

using Sample::Thrower;

// Returns an empty string when nothing was thrown, which then fails the prefix check. An exception
// outside the framework's base passes through to the test.
std::string TextOf(void (Thrower::*fn)())
{
    Thrower t;
    try {
        (t.*fn)();
    } catch (const TQ::ExceptionBase &e) {
        return e.What();
    }
    return {};
}

TEST(Exception, MessageJoinsKindDetailFunctionFileAndLine)
{
    struct Row {
        void (Thrower::*fn)();
        const char *prefix;
    } rows[] = {
        {&Thrower::Logic, "Logic Error : Invalid FirstParamID : Sample::Thrower::Logic : "},
        {&Thrower::Runtime, "Runtime Error : Sample::Thrower::Runtime : "},
        {&Thrower::Range, "Out of Range : invalid vector subscript : Sample::Thrower::Range : "},
        {&Thrower::Domain, "Domain Error : bad domain : Sample::Thrower::Domain : "},
        {&Thrower::Argument, "Invalid Argument : bad argument : Sample::Thrower::Argument : "},
        {&Thrower::Failed, "Failed Result : TQRESULT = 80004005 : Sample::Thrower::Failed : "},
    };
    for (const auto &row : rows) {
        const std::string text = TextOf(row.fn);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the path and line number open.
        EXPECT_EQ(text.rfind(row.prefix, 0), 0u) << text;
        EXPECT_NE(text.find("ExceptionTests.cpp : Line "), std::string::npos) << text;
    }
}

TEST(Exception, FormatFailedResultShowsThe32BitPattern)
{
    struct Row {
        HRESULT code;
        const char *text;
    } rows[] = {{E_INVALIDARG, "TQRESULT = 80070057"},
                {1, "TQRESULT = 1"},
                {0, "TQRESULT = 0"},
                {255, "TQRESULT = ff"},
                {E_FAIL, "TQRESULT = 80004005"}};
    // The code is printed as unsigned hex without leading zeros: 255 gives ff, and the negative
    // E_FAIL gives 80004005 instead of a number with a minus sign.
    for (const auto &row : rows) EXPECT_EQ(TQ::FormatFailedResult(row.code), row.text) << row.text;
}

TEST(Exception, OutOfRangeIsCaughtByEveryStandardBase)
{
    auto raise = [] { TQ::ThrowException<std::out_of_range>("x"); };
    EXPECT_THROW(raise(), std::out_of_range);
    EXPECT_THROW(raise(), std::logic_error);
    EXPECT_THROW(raise(), std::exception);
    try {
        raise();
    } catch (const TQ::Exception<std::out_of_range> &e) {
        // The framework's What() and the standard what() must agree, whichever base a handler
        // catches.
        EXPECT_STREQ(e.What(), e.what());
    }
}

TEST(Exception, BadAllocKeepsTheStandardText)
{
    try {
        TQ::ThrowBadAlloc("my own words");
    } catch (const std::bad_alloc &e) {
        // The words passed in are not carried: what() equals that of a plain std::bad_alloc.
        EXPECT_STREQ(e.what(), std::bad_alloc().what());
    }
}

TEST(Exception, CopiedFailedResultKeepsItsMessage)
{
    try {
        TQ::ThrowFailedResult("Failed Result : TQRESULT = 80004005 : f : file : Line 1");
    } catch (const TQ::Exception<TQ::FailedResultException> &e) {
        // A handler that catches by value copies the exception, so the copy must carry the full
        // message too.
        const TQ::Exception<TQ::FailedResultException> copy(e);
        EXPECT_STREQ(copy.what(), e.what());
        EXPECT_STREQ(copy.what(), "Failed Result : TQRESULT = 80004005 : f : file : Line 1");
    }
}

TEST(Exception, QualifiedFunctionNameTrimsReturnTypeAndParameters)
{
    // The rows hold signatures where cutting at the first space or parenthesis would go wrong: a
    // return type with a space inside its template arguments, a parameter that has parentheses
    // itself, a constructor without a return type, and operator(), whose own parentheses belong to
    // the name.
    struct Row {
        const char *pretty;
        const char *name;
    } rows[] = {
        {"virtual int32_t TQ::LRefCountedObject::Release() const", "TQ::LRefCountedObject::Release"},
        {"void TQ::ConstRCPtr<T>::Unshare() [with T = TQ::LIBuffer]", "TQ::ConstRCPtr<T>::Unshare"},
        {"TQ::LRefCountedObject::LRefCountedObject()", "TQ::LRefCountedObject::LRefCountedObject"},
        {"static TQ::RCPtr<TQ::LPad, std::allocator<int> > TQ::LPad::Create(int (*)(int))",
         "TQ::LPad::Create"},
        {"bool TQ::X::operator()(int) const", "TQ::X::operator()"},
        {"HRESULT LParameterizedModule::GetParamValueLocal(int32_t, TQ::Variant&)",
         "LParameterizedModule::GetParamValueLocal"},
    };
    for (const auto &row : rows) EXPECT_EQ(TQ::QualifiedFunctionName(row.pretty), row.name) << row.pretty;
}

} // namespace
