#include "Panel/Engine/PresetEditorCommon/NoteNames.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace TQ {

namespace {

constexpr int32_t kNotesPerOctave = 12;

constexpr std::array<const wchar_t*, kNotesPerOctave> kNoteNames = {L"C",  L"C#", L"D",  L"D#", L"E",  L"F",
                                                                    L"F#", L"G",  L"G#", L"A",  L"A#", L"B"};

constexpr std::array<bool, kNotesPerOctave> kBlackKeys = {false, true,  false, true,  false, false,
                                                          true,  false, true,  false, true,  false};

// Fills format's "%s" with name and its "%d" with octave ("%%" is a percent
// sign). Built here without the printf family: the format is the caller's,
// and only the one shape with a text and then a number placeholder is taken.
// Nothing when the format has any other shape.
std::optional<std::wstring> FillNoteFormat(std::wstring_view format, std::wstring_view name, int octave) {
    std::wstring out;
    bool nameDone = false, octaveDone = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out.push_back(format[i]);
            continue;
        }
        if (++i == format.size())
            return std::nullopt;
        switch (format[i]) {
        case L'%':
            out.push_back(L'%');
            break;
        case L's':
            if (nameDone)
                return std::nullopt;
            out.append(name);
            nameDone = true;
            break;
        case L'd':
            if (!nameDone || octaveDone)
                return std::nullopt;
            out.append(std::to_wstring(octave));
            octaveDone = true;
            break;
        default:
            return std::nullopt;
        }
    }
    if (!nameDone || !octaveDone)
        return std::nullopt;
    return out;
}

} // namespace

WString MidiNoteToName(uint8_t note, const WString& format, bool alternateNames, int8_t octaveOffset) {
    const std::wstring_view name = kNoteNames[note % kNotesPerOctave];
    // The octave wraps like the signed byte it is kept in.
    const auto octave = static_cast<int8_t>(static_cast<uint8_t>(note / kNotesPerOctave + octaveOffset));
    if (auto filled = FillNoteFormat(format.View(), name, octave))
        return WString(*filled);
    return WString(std::wstring(name) + std::to_wstring(octave));
}

bool IsBlackKey(int32_t note) {
    return kBlackKeys[static_cast<uint8_t>(note) % kNotesPerOctave];
}

} // namespace TQ
