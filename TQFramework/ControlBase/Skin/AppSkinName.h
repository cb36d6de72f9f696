// The name of an application skin: a base name ("CO1") and the suffixes that
// select one of its variants ("HighDPI"), in order. A plain value, copied with
// every suffix; any thread that owns it.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

namespace TQ {

class AppSkinName {
public:
    AppSkinName() = default;
    explicit AppSkinName(const WString& baseName, const StringArray& suffixList = StringArray())
        : name(baseName), suffixes(suffixList) {}
    AppSkinName(const AppSkinName&) = default;
    AppSkinName& operator=(const AppSkinName&) = default;
    virtual ~AppSkinName() = default;

    // The base name when there are no suffixes; else the base name, "--" and
    // the suffixes joined by "_" (A with B and C gives "A--B_C"). It names the
    // skin in control identifiers and skin file names.
    WString GetFullName() const;
    // The same number of suffixes, the base names equal ignoring letter case
    // and each suffix equal ignoring letter case. A skin is looked up this way.
    bool IsEqualNoCase(const AppSkinName& other) const;

    WString name;
    StringArray suffixes;
};

} // namespace TQ
