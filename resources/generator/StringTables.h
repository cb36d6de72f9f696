// The texts the program looks up that the design data does not hold: the
// skin's string table (message boxes, file dialogs, hot keys, the support
// address), the menu bar's table, and the texts the code sets or formats on
// a control (window titles, format texts with their placeholders, the
// alternatives a control picks from, tool tips). Ids are kept exactly as the
// code spells them. Build tool; one thread.
#pragma once

#include "DesignData.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SkinGen {

// (id, English text) rows of a string table.
using TextList = std::vector<std::pair<std::string, std::string>>;

// The skin's own table.
TextList ApplicationTexts();
// The menu bar's table: entries, sub-menus, separators.
TextList MainMenuTexts();
// The captions of a pad's colour editors, which the code picks from.
TextList PadColourLabelTexts();
// The string table the code needs on control instead of the data's text;
// nothing when the data's text stands.
std::optional<TextList> FindCodeTexts(const Control& control);
// The tool tip of control; empty for none.
std::string ToolTipOf(const Control& control);
// A string table record of entries, in id order (as the skin writer writes
// tables), English texts.
Json StringTable(TextList entries);

} // namespace SkinGen
