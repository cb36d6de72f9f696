/*
 * Parses printf-style conversions and fills them from typed arguments without handing the text to
 * printf. Substitute walks a format once, has ReadConversion parse each conversion, checks its
 * letter against the next argument's kind and lets Written render it; one mismatch refuses the
 * whole text. TakesArguments runs that walk for its verdict alone, while FormatTableText runs it
 * on the format and, after a refusal, on the fallback. FillFirstConversions stands apart: it
 * matches arguments by kind and leaves in place what it cannot fill.
 */
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include "Platform/Console.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TQ {

namespace {

// One conversion of a format: where it starts and ends, and how it is written.
struct Conversion {
    size_t begin = 0;
    size_t end = 0; // one past its letter
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    size_t width = 0;
    // Kept apart from the value because "%.s" means precision 0 and empties a text, while "%s"
    // leaves it whole.
    bool hasPrecision = false;
    size_t precision = 0;
    wchar_t letter = 0;
};

// Caps width and precision after each digit, so a long run of digits can neither overflow nor ask
// for huge padding: "%99999d" goes 9, 99, 999, 4096, 4096.
constexpr size_t kMostWidth = 4096;

// Reads the conversion at format[at] == '%'. False for one that is cut off
// or takes its width from an argument ('*').
bool ReadConversion(std::wstring_view format, size_t at, Conversion& out) {
    out = Conversion();
    out.begin = at;
    size_t i = at + 1;
    for (; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c == L'-')
            out.leftAlign = true;
        else if (c == L'0')
            out.zeroPad = true;
        else if (c == L'+')
            out.plus = true;
        else if (c == L' ')
            out.space = true;
        else if (c != L'#')
            break;
    }
    for (; i < format.size() && format[i] >= L'0' && format[i] <= L'9'; ++i)
        out.width = std::min(kMostWidth, out.width * 10 + static_cast<size_t>(format[i] - L'0'));
    if (i < format.size() && format[i] == L'.') {
        out.hasPrecision = true;
        for (++i; i < format.size() && format[i] >= L'0' && format[i] <= L'9'; ++i)
            out.precision = std::min(kMostWidth, out.precision * 10 + static_cast<size_t>(format[i] - L'0'));
    }
    // One l is skipped, so "%ld" and "%ls" read as "%d" and "%s"; a second l would become the
    // letter, which Substitute refuses.
    if (i < format.size() && format[i] == L'l')
        ++i;
    if (i >= format.size() || format[i] == L'*')
        return false;
    out.letter = format[i];
    out.end = i + 1;
    return true;
}

bool IsNumberLetter(wchar_t letter) {
    return letter == L'd' || letter == L'i';
}

std::wstring Written(const Conversion& conversion, const FormatArg& arg) {
    std::wstring body;
    std::wstring sign;
    if (arg.kind == FormatArg::Kind::Number) {
        const bool negative = arg.number < 0;
        // The magnitude as unsigned, so the smallest number has one too.
        const uint64_t magnitude =
            negative ? ~static_cast<uint64_t>(arg.number) + 1 : static_cast<uint64_t>(arg.number);
        body = std::to_wstring(magnitude);
        // For a number, precision is a minimum digit count, the sign not included: 7 under "%.3d"
        // gives "007".
        if (conversion.hasPrecision && body.size() < conversion.precision)
            body.insert(0, conversion.precision - body.size(), L'0');
        sign = negative ? L"-" : conversion.plus ? L"+" : conversion.space ? L" " : L"";
    } else {
        body = arg.text.View();
        // For a text, precision is a maximum instead and cuts the end off.
        if (conversion.hasPrecision && body.size() > conversion.precision)
            body.resize(conversion.precision);
    }
    const size_t length = sign.size() + body.size();
    if (length >= conversion.width)
        return sign + body;
    const size_t pad = conversion.width - length;
    if (conversion.leftAlign)
        return sign + body + std::wstring(pad, L' ');
    // Zeros go between sign and digits: 42 under "%+06d" gives "+00042". A precision turns zero
    // padding off, so "%06.3d" gives three spaces and "042". Left alignment was tested first and
    // wins over both.
    if (conversion.zeroPad && arg.kind == FormatArg::Kind::Number && !conversion.hasPrecision)
        return sign + std::wstring(pad, L'0') + body;
    return std::wstring(pad, L' ') + sign + body;
}

// format with args in order, or false when its conversions are not exactly
// args' kinds in order.
bool Substitute(const WString& format, std::initializer_list<FormatArg> args, std::wstring* out) {
    const std::wstring_view view = format.View();
    const FormatArg* next = args.begin();
    std::wstring text;
    for (size_t i = 0; i < view.size(); ++i) {
        if (view[i] != L'%') {
            text += view[i];
            continue;
        }
        if (i + 1 < view.size() && view[i + 1] == L'%') {
            text += L'%';
            ++i;
            continue;
        }
        Conversion conversion;
        // The end test must come before next is dereferenced below; it also refuses a format with
        // more conversions than arguments.
        if (!ReadConversion(view, i, conversion) || next == args.end())
            return false;
        const bool fits = next->kind == FormatArg::Kind::Number ? IsNumberLetter(conversion.letter)
                                                                : conversion.letter == L's';
        if (!fits)
            return false;
        text += Written(conversion, *next++);
        // Stops on the conversion's letter, since the loop's own increment steps past it.
        i = conversion.end - 1;
    }
    if (next != args.end())
        return false;
    // Written on success alone, so a refused format leaves the caller's string untouched.
    if (out)
        *out = std::move(text);
    return true;
}

std::string Kinds(std::initializer_list<FormatArg> args) {
    std::string kinds;
    for (const FormatArg& arg : args)
        kinds += arg.kind == FormatArg::Kind::Number ? "%d" : "%s";
    return kinds.empty() ? "no conversion" : kinds;
}

} // namespace

bool TakesArguments(const WString& format, std::initializer_list<FormatArg> args) {
    return Substitute(format, args, nullptr);
}

WString FormatTableText(const WString& format, std::initializer_list<FormatArg> args, const WString& fallback,
                        std::string_view source) {
    std::wstring text;
    if (Substitute(format, args, &text))
        return WString(text);
    Platform::Console::DebugLine(std::string(source) + ": the text \"" + format.ToStdString() +
                                 "\" does not take " + Kinds(args) + "; the built-in text is shown");
    if (Substitute(fallback, args, &text))
        return WString(text);
    return fallback;
}

WString FillFirstConversions(const WString& format, std::initializer_list<FormatArg> args) {
    // One flag per argument, in args order, so each argument is used at most once.
    std::vector<bool> used(args.size(), false);
    // Hands out the first unused argument of the kind, whatever its position: "%s %d" with the
    // number 5 and then the text "a" gives "a 5".
    const auto take = [&](FormatArg::Kind kind) -> const FormatArg* {
        size_t index = 0;
        for (const FormatArg& arg : args) {
            if (arg.kind == kind && !used[index]) {
                used[index] = true;
                return &arg;
            }
            ++index;
        }
        return nullptr;
    };
    const std::wstring_view view = format.View();
    std::wstring out;
    for (size_t i = 0; i < view.size(); ++i) {
        if (view[i] == L'%' && i + 1 < view.size() && (view[i + 1] == L'd' || view[i + 1] == L's')) {
            const FormatArg::Kind kind =
                view[i + 1] == L'd' ? FormatArg::Kind::Number : FormatArg::Kind::Text;
            if (const FormatArg* arg = take(kind)) {
                // Filled-in text goes straight to out and is not scanned again, so a "%d" inside
                // an argument stays literal.
                out += kind == FormatArg::Kind::Number ? std::to_wstring(arg->number)
                                                       : std::wstring(arg->text.View());
                ++i;
                continue;
            }
        }
        // Also reached when no argument of the kind is left; the percent sign is copied here and
        // its letter on the next pass.
        out += view[i];
    }
    return WString(out);
}

} // namespace TQ
