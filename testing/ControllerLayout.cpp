#include "testing/ControllerLayout.h"

#include "TQFramework/ObjectBase/Exception.h"

#include <array>
#include <string>

namespace TQ::Testing {

namespace {

// A run of parameters of one width lying back to back in the dump. Offsets are
// those of the dump message on the wire (its data starts at 8).
struct Run {
    int32_t firstId;
    int32_t lastId;
    uint32_t width;
    size_t wireOffset;
};

// The eight knob names (ids 155 + 5k, 16 bytes) lie 20 bytes apart from wire
// offset 179, each followed by the four one-byte settings of the next knob.
constexpr Run kRuns[] = {
    {0, 0, 16, 8},       {1, 13, 1, 24},       {14, 14, 2, 37},     {15, 154, 1, 39},    {155, 155, 16, 179},
    {156, 159, 1, 195},  {160, 160, 16, 199},  {161, 164, 1, 215},  {165, 165, 16, 219}, {166, 169, 1, 235},
    {170, 170, 16, 239}, {171, 174, 1, 255},   {175, 175, 16, 259}, {176, 179, 1, 275},  {180, 180, 16, 279},
    {181, 184, 1, 295},  {185, 185, 16, 299},  {186, 189, 1, 315},  {190, 190, 16, 319}, {191, 196, 1, 335},
    {197, 708, 3, 341},  {709, 1732, 1, 1877},
};
constexpr size_t kWireDataOffset = 8;

struct Param {
    uint32_t width = 0;
    size_t dataOffset = 0;
    std::array<uint8_t, 16> defaults{};
};

std::array<uint8_t, 16> Text(const std::string& text, uint8_t fill) {
    std::array<uint8_t, 16> bytes{};
    bytes.fill(fill);
    for (size_t k = 0; k < text.size() && k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(text[k]);
    return bytes;
}

std::array<uint8_t, 16> One(uint8_t value) {
    std::array<uint8_t, 16> bytes{};
    bytes[0] = value;
    return bytes;
}

// The factory default of one parameter (all bytes not named are 0).
std::array<uint8_t, 16> FactoryDefault(int32_t id) {
    if (id == 0)
        return Text("EDITOR", 0);
    constexpr uint8_t kMidiChannels[] = {0, 1, 0};
    if (id >= 1 && id <= 3)
        return One(kMidiChannels[id - 1]);
    if (id == 4)
        return One(4); // octave
    if (id == 5)
        return One(12); // transpose
    if (id == 13)
        return One(2); // arpeggiator tempo taps
    if (id == 14)
        return {0, 120}; // arpeggiator tempo 120, high part first
    if (id == 16)
        return One(10); // arpeggiator gate
    if (id == 23)
        return One(1); // control-voltage bend range
    if (id >= 39 && id <= 150) {
        const int32_t pad = (id - 39) / 7;
        const int32_t offset = (id - 39) % 7;
        const auto number = static_cast<uint8_t>(pad < 8 ? 16 + pad : 24 + pad);
        constexpr uint8_t kRest[] = {0, 0, 19, 1}; // type, toggle, on colour, off colour
        return One(offset < 3 ? number : kRest[offset - 3]);
    }
    if (id >= 151 && id <= 190) {
        const int32_t knob = (id - 151) / 5;
        switch ((id - 151) % 5) {
        case 0:
            return One(static_cast<uint8_t>(16 + knob)); // controller
        case 2:
            return One(127); // maximum
        case 4:
            return Text("KNOB " + std::to_string(knob + 1), ' ');
        default:
            return One(0);
        }
    }
    if (id == 191)
        return One(16); // sequencer length
    return One(0);
}

const std::vector<Param>& Params() {
    static const std::vector<Param> params = [] {
        std::vector<Param> all(ControllerLayout::kParamCount);
        int32_t nextId = 0;
        size_t nextOffset = kWireDataOffset;
        for (const Run& run : kRuns) {
            // The runs must tile the ids and the data without a gap.
            if (run.firstId != nextId || run.wireOffset != nextOffset)
                TQ_THROW_LOGIC("controller layout: a gap before id " + std::to_string(run.firstId));
            for (int32_t id = run.firstId; id <= run.lastId; ++id) {
                Param& param = all[static_cast<size_t>(id)];
                param.width = run.width;
                param.dataOffset = nextOffset - kWireDataOffset;
                param.defaults = FactoryDefault(id);
                nextOffset += run.width;
            }
            nextId = run.lastId + 1;
        }
        if (nextId != ControllerLayout::kParamCount ||
            nextOffset - kWireDataOffset != ControllerLayout::kDataSize)
            TQ_THROW_LOGIC("controller layout: the runs do not fill one program");
        return all;
    }();
    return params;
}

const Param& ParamOf(int32_t id) {
    if (id < 0 || id >= ControllerLayout::kParamCount)
        TQ_THROW_OUT_OF_RANGE("controller parameter " + std::to_string(id));
    return Params()[static_cast<size_t>(id)];
}

} // namespace

uint32_t ControllerLayout::GetWidth(int32_t id) {
    return ParamOf(id).width;
}

size_t ControllerLayout::GetDataOffset(int32_t id) {
    return ParamOf(id).dataOffset;
}

std::span<const uint8_t> ControllerLayout::GetDefault(int32_t id) {
    const Param& param = ParamOf(id);
    return {param.defaults.data(), param.width};
}

const std::vector<uint8_t>& ControllerLayout::DefaultProgramData() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> all(kDataSize);
        for (int32_t id = 0; id < kParamCount; ++id) {
            const std::span<const uint8_t> bytes = GetDefault(id);
            std::copy(bytes.begin(), bytes.end(),
                      all.begin() + static_cast<std::ptrdiff_t>(GetDataOffset(id)));
        }
        return all;
    }();
    return data;
}

} // namespace TQ::Testing
