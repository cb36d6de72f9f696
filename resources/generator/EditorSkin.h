// The skin editor's own skin ("SkinEditor.appskin", an application skin
// document: its shared collections, font, string table and top-level
// controls) made from its source in the repository (resources/editor-skin/)
// with the program's palette and fonts from the design data. Its looks are
// the program's kinds of look drawn square from colour parts, with the
// program's glyph strip (chevrons, stepper arrows) as their only image.
// Build tool (and its tests); one thread.
//
// The source: {"font": font name of the design data, "stringTable": [[id,
// text], ...], "windows": [window, ...]}; a window: {"name", "class",
// "size": [w, h], "strings": [[id, text], ...], "controls": [control, ...]};
// a control: {"name", "kind": "label" | "textbox" | "button" | "toggle" |
// "number" | "combo" | "list" | "table" | "panel", "rect": [x, y, w, h],
// "text", "radio": bool (toggles), "visible": bool, "below": a sibling's
// name (the rect's y is then the gap under it), "collapsible": bool (the
// height shrinks and grows back through the timed motions), "fit": bool (a
// panel's height shrinks to what its children take; not with
// "collapsible")}; a number field
// takes "decimals" (places) and "increment"; a combo box "items" (texts),
// "editable": bool (a text box over its field to type into) or "swatches":
// bool (its rows and field carry display-only check boxes for images); a
// table "columns": [{"width": w, "editor": "combo"}, ...] (the editor makes
// the column's cells choices); a panel "class" and "controls" as a window
// has, or "from": a window of the source whose class and controls it takes.
#pragma once

#include "DesignData.h"

#include <string>

namespace SkinGen {

// The document's text, as the skin writer writes it; throws DesignError
// (naming the entry) for a bad source.
std::string MakeEditorSkin(const DesignData& design, const std::string& sourceText);

} // namespace SkinGen
