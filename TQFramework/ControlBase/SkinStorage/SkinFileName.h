// Skin file names: a skin's name, then "--" and its suffixes joined by "_"
// when it has any, then ".skn" (Main.skn, Main--HighDPI_Dark.skn). Splitting
// such a name, and rating how well a file fits a skin and its active
// suffixes. Stateless; any thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <optional>

namespace TQ::SkinUtils {

// Most active suffixes a search can rank: one bit each in a 32-bit score.
inline constexpr uint32_t kMaxActiveSuffixes = 31;

// Splits the file name part of fileName into the skin name and its suffixes.
// S_OK, or E_INVALIDARG when it is no skin file name: no exact ".skn" at the
// end, nothing before it, or "--" at its start. base and suffixes are emptied
// first. The text after the first "--" is cut at each "_" that is not its
// first character: Main--a_b.skn gives a and b, Main--.skn one empty suffix,
// Main--_a.skn the one suffix _a, Main--a__b.skn a and _b.
HRESULT ParseSkinFileName(const WString& fileName, WString& base, StringArray& suffixes);

// How well the file name part of path fits the skin base with the active
// suffixes (no empty entry, at most kMaxActiveSuffixes, first = most
// important): nothing when it does not fit, else a score in which the file's
// suffixes set the bits of the active suffixes they equal, the first active
// suffix the highest bit. It fits when it starts with base (letter case
// ignored), or with base after the characters < > : " / \ | ? * became "#",
// followed by exactly ".skn" or by "--" and suffixes that are all active.
std::optional<uint32_t> ScoreSkinFile(const WString& path, const WString& base, const StringArray& active);

// The score of a file holding every one of count active suffixes.
inline uint32_t FullSkinFileScore(uint32_t count) {
    return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
}

} // namespace TQ::SkinUtils
