#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace TQ;

namespace {

StringArray Names(const std::vector<const wchar_t*>& texts) {
    StringArray names;
    for (const wchar_t* text : texts)
        names.Add(WString(text));
    return names;
}

std::vector<std::wstring> Texts(const StringArray& names) {
    std::vector<std::wstring> texts;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        texts.push_back(names.GetAt(i)->ToStdWString());
    return texts;
}

std::vector<Platform::MidiDeviceInfo> Devices(const std::vector<std::string>& names) {
    std::vector<Platform::MidiDeviceInfo> devices;
    for (size_t i = 0; i < names.size(); ++i)
        devices.push_back(Platform::MidiDeviceInfo{names[i], "key" + std::to_string(i)});
    return devices;
}

} // namespace

TEST(MidiPortNames, DuplicatesAreNumberedWhereTheyFirstOccur) {
    struct Row {
        std::vector<const wchar_t*> listed;
        std::vector<std::wstring> named;
    };
    const Row rows[] = {
        {{}, {}},
        {{L"A"}, {L"A"}},
        {{L"A", L"B", L"A"}, {L"A (1)", L"A (2)", L"B"}},
        {{L"B", L"A", L"A", L"C", L"A"}, {L"B", L"A (1)", L"A (2)", L"A (3)", L"C"}},
        // Duplicates are found by exact comparison.
        {{L"Corda One", L"corda one"}, {L"Corda One", L"corda one"}},
        {{L"X", L"Y", L"X", L"Y"}, {L"X (1)", L"X (2)", L"Y (1)", L"Y (2)"}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        StringArray names = Names(rows[i].listed);
        LWinmmMidiComm::NumberDuplicatePortNames(names);
        EXPECT_EQ(Texts(names), rows[i].named) << "row " << i;
    }
}

TEST(MidiPortNames, ANumberInParenthesesNamesAnOccurrence) {
    struct Row {
        const wchar_t* name;
        const wchar_t* base;
        int32_t occurrence;
    };
    const Row rows[] = {
        {L"Corda One", L"Corda One", 0},
        {L"Corda One (1)", L"Corda One", 0},
        {L"Corda One (2)", L"Corda One", 1},
        {L"Corda One (12)", L"Corda One", 11},
        {L"A (9)", L"A", 8},
        {L"(3)", L"(3)", 0}, // too short to hold a base and a number
        {L" (3)", L"", 2},
        // Not a number the numbering makes: part of a plain name.
        {L"Corda One (0)", L"Corda One (0)", 0},
        {L"Corda One (x)", L"Corda One (x)", 0},
        {L"Corda One (1a)", L"Corda One (1a)", 0},
        {L"Corda One (123)", L"Corda One (123)", 0},
        {L"Corda One 2)", L"Corda One 2)", 0},
        {L"", L"", 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        WString base(L"unchanged");
        int32_t occurrence = -7;
        LWinmmMidiComm::SplitNumberedPortName(WString(rows[i].name), base, occurrence);
        EXPECT_EQ(base.ToStdWString(), std::wstring(rows[i].base)) << "row " << i;
        EXPECT_EQ(occurrence, rows[i].occurrence) << "row " << i;
    }
}

TEST(MidiPortNames, AnExactNameIsOneMatchAndPartsOfNamesCount) {
    const StringArray names = Names(
        {L"USB Corda One", L"Corda One (1)", L"Corda One (2)", L"Other", L"corda one", L"Corda One Extra"});
    struct Row {
        const wchar_t* name;
        int32_t count;
        int32_t position;
    };
    const Row rows[] = {
        {L"Corda One", 1, 4}, // equal ignoring case: that one, wherever the others are
        {L"CORDA ONE (2)", 1, 2}, {L"Corda One (1)", 1, 1},
        {L"One", 5, 0}, // no equal name: every name that contains it
        {L"usb", 1, 0},           {L"Extra", 1, 5},
        {L"Missing", 0, -1},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        int32_t count = -1;
        int32_t position = -2;
        LWinmmMidiComm::FindPortName(names, WString(rows[i].name), count, position);
        EXPECT_EQ(count, rows[i].count) << "row " << i;
        EXPECT_EQ(position, rows[i].position) << "row " << i;
    }
}

TEST(MidiPortNames, APortNameSelectsItsDevice) {
    struct Row {
        std::vector<std::string> devices;
        const wchar_t* name;
        int32_t device;
    };
    const Row rows[] = {
        {{"Corda One"}, L"Corda One", 0},
        {{"Corda One"}, L"corda one", 0},
        {{"Corda One", "Corda One"}, L"Corda One (1)", 0},
        {{"Corda One", "Corda One"}, L"Corda One (2)", 1},
        {{"Corda One", "Other", "Corda One"}, L"Corda One (2)", 2},
        {{"Corda One", "Corda One"}, L"Corda One (3)", -1},
        // A name whose end is the base: the only such device.
        {{"Other", "USB Corda One"}, L"Corda One", 1},
        // Containing the name without ending with it is no match.
        {{"Corda One MIDI 2"}, L"Corda One", -1},
        // An exact name wins over a device listed earlier that only ends with it.
        {{"Studio Corda One", "Corda One"}, L"Corda One", 1},
        {{"Studio Corda One", "Corda One", "Corda One"}, L"Corda One (2)", 2},
        // A device that is really named with a number is found by that name.
        {{"Synth (2)"}, L"Synth (2)", 0},
        {{}, L"Corda One", -1},
        {{"Corda One"}, L"", -1},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(LWinmmMidiComm::SelectDevice(Devices(rows[i].devices), WString(rows[i].name)),
                  rows[i].device)
            << "row " << i;
    }
}
