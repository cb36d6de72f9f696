/*
 * Turns the rows of a binding table into live controls and strings for one owner control. Child
 * rows go through Locate and text rows through TableOf, and both walk slash-separated paths with
 * FindControlAtPath. At run time a row that fails gives null, an empty text or the caller's
 * fallback, while Check runs over all rows and returns the problems as lines of text. GetFormat
 * and Check both judge a text by the conversions that ConversionsOf extracts from it. The table
 * itself is only read, but a walk with makeWaiting can add children to the owner's tree.
 */
#include "TQFramework/Controls/BindingTable.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"

#include <cstring>
#include <cwchar>
#include <typeinfo>

namespace TQ {

namespace {

// The table a text row reads from, null when there is none.
RCPtr<LStringTable> TableOf(const LControl& owner, const TextBinding& text) {
    switch (text.table) {
    case TextTable::Control: {
        // A row without a control path reads the owner's own table, since an empty path leads back
        // to the start.
        const RCPtr<LControl> control = FindControlAtPath(owner, text.control ? text.control : L"");
        return control ? control->GetStringTable() : RCPtr<LStringTable>();
    }
    case TextTable::Application:
        // Without a current application there is no table, and GetText then answers an empty text.
        if (const LFrameworkApp* app = LFrameworkApp::GetCurrent())
            return app->GetStringTable();
        return RCPtr<LStringTable>();
    case TextTable::Framework:
        return LControlFactory::GetFrameworkStringTable();
    }
    return RCPtr<LStringTable>();
}

const char* TableName(TextTable table) {
    switch (table) {
    case TextTable::Control:
        return "control";
    case TextTable::Application:
        return "application";
    case TextTable::Framework:
        return "framework";
    }
    // Reached only by a value outside the enumerators, because each case returns.
    return "?";
}

std::string Narrow(std::wstring_view text) {
    return WString(std::wstring(text)).ToStdString();
}

} // namespace

// Takes one step off the front of path per round and stops early once a step finds nothing. For
// "../field" the first round moves to the parent and leaves "field", the second looks for that
// child below the parent. An empty path gives from itself, and ".." on a control without a parent
// gives null.
RCPtr<LControl> FindControlAtPath(const LControl& from, std::wstring_view path, bool makeWaiting) {
    RCPtr<LControl> at(const_cast<LControl*>(&from));
    while (!path.empty() && at) {
        const size_t slash = path.find(L'/');
        const std::wstring_view step = path.substr(0, slash);
        // The last step has no slash and must empty the path here: npos + 1 wraps to 0, so substr
        // would return the same path again and the loop would not end.
        path = slash == std::wstring_view::npos ? std::wstring_view() : path.substr(slash + 1);
        // Empty steps are skipped, so a leading, trailing or doubled slash changes nothing: "a//b"
        // leads to the same place as "a/b".
        if (step.empty())
            continue;
        if (step == L"..")
            at = at->GetParent();
        else if (makeWaiting)
            at = at->GetOrCreateChild(WString(std::wstring(step)));
        else
            at = at->FindChildByName(WString(std::wstring(step)));
    }
    return at;
}

// Works in two stages: the path in under leads to the parent, then the name is looked up directly
// below it. The name is not split at slashes, so it must be that of a direct child.
RCPtr<LControl> BindingTable::Locate(const LControl& owner, size_t row, bool makeWaiting) const {
    if (row >= m_children.size())
        return RCPtr<LControl>();
    const ChildBinding& child = m_children[row];
    const RCPtr<LControl> parent = FindControlAtPath(owner, child.under ? child.under : L"", makeWaiting);
    if (!parent)
        return RCPtr<LControl>();
    const WString name(child.name);
    return RCPtr<LControl>(makeWaiting ? parent->GetOrCreateChild(name) : parent->FindChildByName(name));
}

WString BindingTable::GetText(const LControl& owner, size_t row) const {
    if (row >= m_texts.size())
        return WString();
    const RCPtr<LStringTable> table = TableOf(owner, m_texts[row]);
    WString text;
    // The caller cannot tell a missing table, a missing id and a stored empty text apart; all
    // three come back empty.
    if (!table || !table->GetString(m_texts[row].id, text))
        return WString();
    return text;
}

WString BindingTable::GetFormat(const LControl& owner, size_t row, const wchar_t* fallback) const {
    const WString text = GetText(owner, row);
    // The row test must come first, as GetText also accepts a row past the end. An empty text has
    // no conversions, so it matches a row that expects none and is returned as it is.
    if (row < m_texts.size() && ConversionsOf(text) == m_texts[row].conversions)
        return text;
    // A text that is not empty also proves that the row exists, which is why m_texts can be
    // indexed below without another test.
    if (!text.IsEmpty())
        DebugLog(std::string(m_ownerClass) + " \"" + owner.GetName().ToStdString() + "\": the text \"" +
                 Narrow(m_texts[row].id) + "\" does not take \"" + m_texts[row].conversions +
                 "\"; the default is shown");
    return WString(fallback);
}

std::wstring BindingTable::PathOf(const ChildBinding& child) {
    std::wstring path = child.under ? child.under : L"";
    if (!path.empty())
        path += L'/';
    return path + child.name;
}

// The row must exist; Bind tests that before calling. A missing child reads: LMyPanel "main":
// required child "field/textBox" is missing (a TQ::LTextBox); left unbound.
void BindingTable::ReportUnbound(const LControl& owner, size_t row, bool foundOtherClass) const {
    const ChildBinding& child = m_children[row];
    DebugLog(std::string(m_ownerClass) + " \"" + owner.GetName().ToStdString() + "\": required child \"" +
             Narrow(PathOf(child)) + "\" " + (foundOtherClass ? "is not a " : "is missing (a ") +
             child.className + (foundOtherClass ? "" : ")") + "; left unbound");
}

std::vector<std::string> BindingTable::Check(const LControl& owner) const {
    std::vector<std::string> problems;
    const std::string where = std::string(m_ownerClass) + " \"" + owner.GetName().ToStdString() + "\": ";
    for (size_t row = 0; row < m_children.size(); ++row) {
        const ChildBinding& child = m_children[row];
        // A child that waits to be made is made to be looked at.
        const RCPtr<LControl> found = Locate(owner, row, true);
        if (!found) {
            // Only a required child may not be missing, but a child that is found must be of the
            // expected class even when the row is optional.
            if (child.need == BindingNeed::Required)
                problems.push_back(where + "required child \"" + Narrow(PathOf(child)) + "\" is missing");
        } else if (!child.isExpectedClass(*found)) {
            problems.push_back(where + "child \"" + Narrow(PathOf(child)) + "\" is not a " + child.className);
        }
    }
    for (size_t row = 0; row < m_texts.size(); ++row) {
        const TextBinding& text = m_texts[row];
        const RCPtr<LStringTable> table = TableOf(owner, text);
        WString value;
        if (!table || !table->GetString(text.id, value)) {
            problems.push_back(where + "string \"" + Narrow(text.id) + "\" is missing from the " +
                               TableName(text.table) + " table");
            // Without a value there are no conversions to compare, so a missing string gives one
            // line and not two.
            continue;
        }
        const std::string expected = text.conversions ? text.conversions : "";
        const std::string actual = ConversionsOf(value);
        if (actual != expected)
            problems.push_back(where + "string \"" + Narrow(text.id) + "\" has the conversions \"" + actual +
                               "\" where the code passes \"" + expected + "\"");
    }
    return problems;
}

// Reduces a printf text to what its arguments must be, so that two texts can be compared as
// strings. "%-8.3lf of %s" gives "%lf%s": at the first '%' the characters "-8.3" are skipped, then
// the length "l" and the letter "f" are kept.
std::string BindingTable::ConversionsOf(const WString& text) {
    // A conversion: '%', flags, width, precision, length, then its letter.
    static constexpr std::wstring_view kFlags = L"-+ #0123456789.*'";
    static constexpr std::wstring_view kLengths = L"hlLqjzt";
    std::string conversions;
    const std::wstring_view view = text.View();
    for (size_t i = 0; i < view.size(); ++i) {
        if (view[i] != L'%')
            continue;
        ++i;
        // The second '%' is stepped over together with the first, so "%%d" counts as plain text
        // and not as "%d".
        if (i < view.size() && view[i] == L'%')
            continue;
        while (i < view.size() && kFlags.find(view[i]) != std::wstring_view::npos)
            ++i;
        const size_t lengthStart = i;
        while (i < view.size() && kLengths.find(view[i]) != std::wstring_view::npos)
            ++i;
        // Flags, width and precision do not change what the code must pass.
        conversions += '%';
        // At the end of the text there is no letter to include. A lone '%' there, as in "100%",
        // still adds "%" and so does not match a row that expects no conversions.
        conversions +=
            Narrow(view.substr(lengthStart, i < view.size() ? i + 1 - lengthStart : i - lengthStart));
    }
    return conversions;
}

} // namespace TQ
