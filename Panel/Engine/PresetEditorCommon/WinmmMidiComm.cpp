/*
 * Turns port names into open, listed ports and routes sends to them. An open takes one device
 * listing, numbers its duplicate names, refuses a name that fits several of them, and then either
 * reuses the listed port asked for by the same name or makes, opens, starts and lists a new one.
 * Opening, removal and counting run under m_portLock; sends do not take it and reach the render
 * port directly. The name helpers keep no state, and opening and device selection number the names
 * by the same rule, so both read a numbered name alike.
 */
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"

#include "Panel/Engine/PresetEditorCommon/WinmmMidiCapturePort.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiRenderPort.h"
#include "Platform/DebugLineFoldSink.h"
#include "Platform/MidiAlsaBackend.h"
#include "Platform/MidiStreamParser.h"
#include "TQFramework/System/DebugOutput.h"
#include "Version.h"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace TQ {

namespace {

// One port name of a listing and the device it stands for.
struct NumberedName {
    WString name;
    size_t device = 0;
};

// The listing's names, duplicates numbered (see NumberDuplicatePortNames).
std::vector<NumberedName> NumberNames(const std::vector<WString>& names) {
    // Names are grouped at their first occurrence, so the result can be in another order than the
    // devices, and each entry carries its device index. A, B, A gives "A (1)" for device 0, "A
    // (2)" for device 2, then B for device 1.
    std::vector<NumberedName> numbered;
    std::vector<bool> done(names.size(), false);
    for (size_t i = 0; i < names.size(); ++i) {
        if (done[i])
            continue;
        std::vector<size_t> same;
        // The scan starts at i itself, so the group holds at least one index; marking the later
        // ones done keeps them from starting a group of their own.
        for (size_t j = i; j < names.size(); ++j) {
            if (!done[j] && names[j] == names[i]) {
                same.push_back(j);
                done[j] = true;
            }
        }
        if (same.size() == 1) {
            numbered.push_back(NumberedName{names[i], i});
            continue;
        }
        for (size_t k = 0; k < same.size(); ++k) {
            const WString name = WString::Format(L"%ls (%d)", names[i].GetString(), static_cast<int>(k + 1));
            numbered.push_back(NumberedName{name, same[k]});
        }
    }
    return numbered;
}

std::vector<WString> DeviceNames(const std::vector<Platform::MidiDeviceInfo>& devices) {
    std::vector<WString> names;
    names.reserve(devices.size());
    for (const Platform::MidiDeviceInfo& device : devices)
        names.emplace_back(device.name);
    return names;
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool EndsWith(const WString& text, const WString& suffix) {
    // An empty suffix would match every text, which is why SelectDevice turns away an empty base
    // before it calls this.
    const std::wstring_view view = text.View();
    const std::wstring_view end = suffix.View();
    return view.size() >= end.size() && view.substr(view.size() - end.size()) == end;
}

// The process's ALSA back end, shared by every communication made without a
// service of its own and released with the last of them.
std::shared_ptr<Platform::MidiPortService> DefaultPortService() {
    // Both objects are allocated and never deleted, so they remain usable while other static
    // objects are destroyed at exit. The weak pointer lets the back end go with its last user; a
    // later call then makes a new one under the lock.
    static std::mutex* const lock = new std::mutex();
    static std::weak_ptr<Platform::MidiPortService>* const shared =
        new std::weak_ptr<Platform::MidiPortService>();
    std::lock_guard<std::mutex> hold(*lock);
    std::shared_ptr<Platform::MidiPortService> service = shared->lock();
    if (!service) {
        // A device may send malformed MIDI without end: its lines are
        // folded, a kind at most one a second.
        service = std::make_shared<Platform::MidiAlsaBackend>(
            WString(BuildInfo::kProductName).ToStdString(),
            Platform::DebugLineFoldSink::Folding("MIDI", [](std::string_view line) { DebugLog(line); }));
        *shared = service;
    }
    return service;
}

// The two overloads let the OpenPort template treat both kinds of port alike: a capture port has
// to be started before it delivers, a render port has nothing to start.
HRESULT StartPort(LWinmmMidiCapturePort& port) {
    return port.Start();
}
HRESULT StartPort(LWinmmMidiRenderPort&) {
    return S_OK;
}

} // namespace

RCPtr<LMidiCommInterface> LWinmmMidiComm::Create() {
    return Create(DefaultPortService());
}

RCPtr<LMidiCommInterface> LWinmmMidiComm::Create(std::shared_ptr<Platform::MidiPortService> service) {
    if (!service)
        return nullptr;
    return RCPtr<LMidiCommInterface>(new LWinmmMidiComm(std::move(service)));
}

LWinmmMidiComm::LWinmmMidiComm(std::shared_ptr<Platform::MidiPortService> service)
    : m_service(std::move(service)) {
    // The Create functions answer null for a null service before they get here; this guards direct
    // construction, since GetPortService dereferences the pointer unchecked.
    if (!m_service)
        TQ_THROW_INVALID_ARG("no MIDI port service");
}

// The ports hold the communication, so both lists are empty by now.
LWinmmMidiComm::~LWinmmMidiComm() = default;

WString LWinmmMidiComm::ToString() const {
    return WString(L"LWinmmMidiComm");
}

void LWinmmMidiComm::ToPortNames(const std::vector<Platform::MidiDeviceInfo>& devices, StringArray& names) {
    names.RemoveAll();
    for (const NumberedName& entry : NumberNames(DeviceNames(devices)))
        names.Add(entry.name);
}

HRESULT LWinmmMidiComm::GetCaptureDeviceNames(StringArray& names) {
    ToPortNames(m_service->ListInputs(), names);
    return S_OK;
}

HRESULT LWinmmMidiComm::GetRenderDeviceNames(StringArray& names) {
    ToPortNames(m_service->ListOutputs(), names);
    return S_OK;
}

void LWinmmMidiComm::NumberDuplicatePortNames(StringArray& names) {
    std::vector<WString> plain;
    // The names are copied out first because the same array is both input and output and is
    // emptied before it is refilled.
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        plain.push_back(*names.GetAt(i));
    names.RemoveAll();
    for (const NumberedName& entry : NumberNames(plain))
        names.Add(entry.name);
}

void LWinmmMidiComm::SplitNumberedPortName(const WString& name, WString& base, int32_t& occurrence) {
    const std::wstring_view text = name.View();
    const size_t length = text.size();
    // "x (N)" and "x (NN)": the four or five last characters.
    for (const size_t tail : {size_t(4), size_t(5)}) {
        if (length < tail || text[length - tail + 1] != L'(' || text[length - 1] != L')')
            continue;
        // For "Pad (12)" the length is 8 and the tail 5: the bracket is at index 4, the digits are
        // the 2 characters from index 5, the base is the first 3 characters and the occurrence is
        // 11. "Pad (2)" matches with tail 4 and gives occurrence 1.
        const std::wstring_view digits = text.substr(length - tail + 2, tail - 3);
        int32_t number = 0;
        bool valid = true;
        for (const wchar_t c : digits) {
            valid = valid && IsDigit(c);
            number = number * 10 + (c - L'0');
        }
        // Numbering starts at 1: "(0)" and non-digits are part of a plain name.
        if (!valid || number < 1)
            continue;
        base = WString(text.substr(0, length - tail));
        occurrence = number - 1;
        return;
    }
    base = name;
    occurrence = 0;
}

void LWinmmMidiComm::FindPortName(const StringArray& names, const WString& name, int32_t& count,
                                  int32_t& position) {
    count = 0;
    position = -1;
    const WString wanted = name.ToLower();
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        const WString candidate = names.GetAt(i)->ToLower();
        if (candidate.Find(wanted) < 0)
            continue;
        // An exact match overrides partial matches counted before it, so a name that is also part
        // of longer names can still be opened. Without one, "keys" against "Keys (1)" and "Keys
        // (2)" gives count 2 and position 0, which OpenPort refuses as ambiguous.
        if (candidate == wanted) {
            count = 1;
            position = static_cast<int32_t>(i);
            return;
        }
        if (position < 0)
            position = static_cast<int32_t>(i);
        ++count;
    }
}

int32_t LWinmmMidiComm::SelectDevice(const std::vector<Platform::MidiDeviceInfo>& devices,
                                     const WString& portName) {
    const std::vector<WString> names = DeviceNames(devices);
    const WString wanted = portName.ToLower();
    if (wanted.IsEmpty())
        return -1;
    // A name of the listing itself: that very device, even when other
    // devices' names also end with its base.
    for (const NumberedName& entry : NumberNames(names)) {
        if (entry.name.ToLower() == wanted)
            return static_cast<int32_t>(entry.device);
    }
    // Reached when the listing does not hold the name as written, for instance a numbered name
    // whose duplicates are no longer all present, or the tail of a longer product name.
    WString base;
    int32_t occurrence = 0;
    SplitNumberedPortName(portName, base, occurrence);
    const WString wantedBase = base.ToLower();
    if (wantedBase.IsEmpty())
        return -1;
    int32_t seen = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!EndsWith(names[i].ToLower(), wantedBase))
            continue;
        // The occurrence counts only devices whose names end with the base. With devices "USB Pad"
        // and "Pad", the name "Pad (2)" has base "pad" and occurrence 1: the first device is
        // passed over and index 1 is returned. "Pad (3)" runs out of matches and gives -1.
        if (seen == occurrence)
            return static_cast<int32_t>(i);
        ++seen;
    }
    return -1;
}

// The caller holds m_portLock throughout, so the search of the list and the adding of a new port
// are one step, and two threads opening the same listed name cannot both add a port for it. The
// listing is passed in because inputs and outputs come from different service calls.
template <class Port>
HRESULT LWinmmMidiComm::OpenPort(const WString& name, RCPtr<LRefCountedObject>& out,
                                 RCPtrArray<Port, 1, 0>& list,
                                 const std::vector<Platform::MidiDeviceInfo>& devices) {
    StringArray names;
    ToPortNames(devices, names);
    int32_t count = 0;
    int32_t position = -1;
    FindPortName(names, name, count, position);
    if (count > 1)
        return E_INVALIDARG;

    // A count of 0 is not refused: Open makes its own selection, which can match where the listing
    // did not, as "Pad (2)" does with devices "USB Pad" and "Pad".
    RCPtr<Port> candidate;
    if (count == 1) {
        const WString wanted = name.ToLower();
        for (uint32_t i = 0; i < list.GetCount() && !candidate; ++i) {
            const RCPtr<Port>& port = *list.GetAt(i);
            if (port && port->GetRequestedName().ToLower() == wanted)
                candidate = port;
        }
    }
    if (candidate) {
        // A device that went away and came back is opened again in place.
        // Open answers a positive code too (no matching device): only S_OK opens.
        if (!candidate->IsDevicePresent()) {
            if (candidate->Open() != S_OK)
                return E_FAIL;
            if (FAILED(StartPort(*candidate))) {
                // Closing makes IsDevicePresent false, so the next open of this name tries again
                // instead of handing out a port that was never started.
                candidate->Close();
                return E_FAIL;
            }
        }
        out = RCPtr<LRefCountedObject>(candidate.Get());
        return S_OK;
    }

    const RCPtr<Port> port = Port::Create(name, RCPtr<LWinmmMidiComm>(this));
    if (!port || port->Open() != S_OK)
        return E_FAIL;
    if (FAILED(StartPort(*port))) {
        port->Close();
        return E_FAIL;
    }
    // From here the list holds the port and the port holds the communication, a circle that lasts
    // until the port is taken off the list. The entry is counted only after it is added, so a port
    // that failed to open or start has no such reference to drop.
    list.Add(port);
    port->CountListEntry();
    out = RCPtr<LRefCountedObject>(port.Get());
    return S_OK;
}

uint64_t LWinmmMidiComm::GetDeviceChangeCount() {
    return m_service->DeviceChangeCount();
}

HRESULT LWinmmMidiComm::OpenCapturePorts(const WString& name, RCPtr<LRefCountedObject>& port) {
    CAutoLock hold(m_portLock);
    // Cleared first, so a failed open leaves the caller with null and not with an earlier port.
    port = nullptr;
    return OpenPort(name, port, m_capturePorts, m_service->ListInputs());
}

HRESULT LWinmmMidiComm::OpenRenderPorts(const WString& name, RCPtr<LRefCountedObject>& port) {
    CAutoLock hold(m_portLock);
    port = nullptr;
    return OpenPort(name, port, m_renderPorts, m_service->ListOutputs());
}

namespace {

// The list's reference is handed out through removed instead of being dropped here, so the caller
// decides when the port may be destroyed.
template <class Port>
HRESULT RemoveFromList(RCPtrArray<Port, 1, 0>& list, Port* port, RCPtr<Port>& removed) {
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(i)->Get() == port) {
            list.RemoveItem(i, removed);
            return S_OK;
        }
    }
    return E_FAIL;
}

} // namespace

// The order of the two locals matters: they are destroyed in reverse, so the lock is left first.
// If the removed reference was the last one, the port's destructor closes the device and waits for
// a running callback, and that wait must not hold up other opens.
HRESULT LWinmmMidiComm::RemoveCapturePort(LWinmmMidiCapturePort* port) {
    RCPtr<LWinmmMidiCapturePort> removed; // released after the lock is left
    CAutoLock hold(m_portLock);
    return RemoveFromList(m_capturePorts, port, removed);
}

HRESULT LWinmmMidiComm::RemoveRenderPort(LWinmmMidiRenderPort* port) {
    // Declared before the lock for the same reason as in RemoveCapturePort.
    RCPtr<LWinmmMidiRenderPort> removed;
    CAutoLock hold(m_portLock);
    return RemoveFromList(m_renderPorts, port, removed);
}

uint32_t LWinmmMidiComm::GetCapturePortCount() const {
    CAutoLock hold(m_portLock);
    return m_capturePorts.GetCount();
}

uint32_t LWinmmMidiComm::GetRenderPortCount() const {
    CAutoLock hold(m_portLock);
    return m_renderPorts.GetCount();
}

int32_t LWinmmMidiComm::SendBuffer(const RCPtr<LRefCountedObject>& port, const IBuffer& buffer) {
    return SendMidiMessage(port, static_cast<const uint8_t*>(buffer.GetRawData()), buffer.GetSize());
}

int32_t LWinmmMidiComm::SendBytes(const RCPtr<LRefCountedObject>& port, std::span<const uint8_t> bytes) {
    return SendMidiMessage(port, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int32_t LWinmmMidiComm::SendMidiMessage(const RCPtr<LRefCountedObject>& port, const uint8_t* data,
                                        uint32_t length) {
    // The ports derive virtually from LRefCountedObject, so a static_cast could not make this
    // conversion. The dynamic one also gives null for a null port or a capture port, which are
    // then refused.
    auto* render = dynamic_cast<LWinmmMidiRenderPort*>(port.Get());
    if (render == nullptr || length == 0 || data == nullptr)
        return E_INVALIDARG;
    const std::span<const uint8_t> bytes(data, length);
    // The first byte picks the path: 90 3C 40 goes out as a short message, while F0, F7 or a data
    // byte such as 3C leads to the whole-SysEx test below.
    const uint8_t status = data[0];
    if (status >= 0x80 && status != 0xF0 && status != 0xF7)
        return render->SendShortMessage(bytes);
    // Anything else must be one whole SysEx message: the service sends no
    // loose bytes.
    if (!Platform::MidiStreamParser::IsWholeSysEx(bytes))
        return E_INVALIDARG;
    // This can block for up to kSendTimeoutMs; as m_portLock is not held, ports can be opened and
    // removed meanwhile.
    return render->SendSysExMessage(bytes, kSendTimeoutMs);
}

} // namespace TQ
