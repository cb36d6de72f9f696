// The skin editor's own skin ("SkinEditor.appskin", an application skin
// document: its shared collections, font, string table and top-level
// controls) made from its source in the repository (resources/editor-skin/)
// with the program's palette and fonts from the design data. Its looks are
// the program's kinds of look drawn square from colour parts only, so the
// document needs no image. Build tool (and its tests); one thread.
//
// The source: {"font": font name of the design data, "stringTable": [[id,
// text], ...], "windows": [window, ...]}; a window: {"name", "class",
// "size": [w, h], "strings": [[id, text], ...], "controls": [control, ...]};
// a control: {"name", "kind": "label" | "textbox" | "button" | "toggle" |
// "combo" | "number" | "list" | "table", "rect": [x, y, w, h], "text",
// "radio": bool (toggles), "visible": bool}; a combo box also "items":
// [text, ...] and "editable": bool (a text box to type into); a table
// "columns": [{"width": w, "editor": "combo"}, ...] (the editor: a column of
// choices).
#pragma once

#include "DesignData.h"

#include <string>

namespace SkinGen {

// The document's text, as the skin writer writes it; throws DesignError
// (naming the entry) for a bad source.
std::string MakeEditorSkin(const DesignData& design, const std::string& sourceText);

} // namespace SkinGen
