// The font families the editor's font panel offers. Skins made on Windows
// and macOS name the families of a fixed list of theirs, most of which a
// Linux machine lacks ("Arial" is only a substitute there), so the list is
// the installed ones of those, then the machine's own families.
// User-interface thread.
#pragma once

#include "TQFramework/Utilities/Storage/StringArray.h"

#include <span>

namespace TQ {

class InstalledFontNames;

// The families a skin of either desktop system may name, in their order,
// spelt as the systems spell them ("papyrus", "Arial narrow").
std::span<const wchar_t* const> GetBuiltInFontFamilies();

// Replaces list by the built-in families that installed holds (full names,
// letter case ignored), in the built-in order, then the families of
// installed not listed yet (letter case ignored), in ascending order. S_OK;
// E_FAIL when list ends up empty.
HRESULT ListFontFamilies(InstalledFontNames& installed, StringArray& list);

} // namespace TQ
