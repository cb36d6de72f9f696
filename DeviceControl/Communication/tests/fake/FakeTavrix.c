/* A stand-in client library for the binding tests: each export logs one line
   (values as the hex of their records), answers the result the test set and
   hands back the test's out record; release and unload are marked in a buffer
   of the test's. One test thread at a time, except FakeTavrix_Deliver. */
#include "DeviceControl/Communication/TavrixApi.h"

#include <stdio.h>
#include <string.h>

/* Each device call takes the same path: the export appends its name and arguments to the shared
   log, then Finish ends the line, looks up the slot stored under that export's name, hands back
   the slot's record and returns its result. A test fills slots with FakeTavrix_SetResult and
   FakeTavrix_SetOut before the call and reads FakeTavrix_Log after it. Log, slots and data
   callback are file-wide and take no lock, and they carry over between tests until
   FakeTavrix_Reset. The event buffer is separate: a reset leaves it alone, so it can still record
   the unload. */
#define FAKE_EXPORT __attribute__((visibility("default")))

/* Enum constants, because C needs constant expressions for the sizes of file-scope arrays. The 16
   slots are enough for the 13 export names that Finish looks up. */
enum { kLogCapacity = 1 << 16, kRecordCapacity = 4096, kSlotCount = 16 };

/* What a test has set for one export. An empty name marks a free slot. */
typedef struct Slot {
    /* Holds 39 characters and the terminator. A longer name would be stored cut and no longer
       match in FindSlot. */
    char name[40];
    int32_t result;
    uint8_t out[kRecordCapacity];
    uint32_t outSize;
    /* Kept apart from outSize so that an empty record (hasOut 1, outSize 0) is still handed back,
       while hasOut 0 makes no call to put. */
    int hasOut;
} Slot;

static char g_log[kLogCapacity];
/* Index of the terminating zero in g_log, so at most kLogCapacity - 1. */
static size_t g_logLength;
static Slot g_slots[kSlotCount];
/* Set by the latest VDCI_ConnectDevice. VDCI_DisconnectDevice and VDCI_ReleaseAll leave it in
   place; only another connection or a reset changes it. */
static VDCI_DataCallback g_callback;
static void* g_callbackContext;
/* Owned by the test and written to as late as the unload, so it must outlive the loaded library. */
static char* g_events;
static uint32_t g_eventCapacity;

/* Returns the slot of that name, or NULL when it is absent and create is 0, or when the table is
   full. */
static Slot* FindSlot(const char* name, int create) {
    for (int i = 0; i < kSlotCount; ++i)
        if (strcmp(g_slots[i].name, name) == 0)
            return &g_slots[i];
    if (!create)
        return NULL;
    /* A free slot is taken only after the whole table was searched for the name, so a name never
       gets two slots. */
    for (int i = 0; i < kSlotCount; ++i) {
        if (g_slots[i].name[0] == 0) {
            snprintf(g_slots[i].name, sizeof g_slots[i].name, "%s", name);
            return &g_slots[i];
        }
    }
    return NULL;
}

static void Append(const char* text) {
    size_t n = strlen(text);
    /* Text that does not fit is cut and the terminator keeps its place. With 65530 characters
       logged, a text of 10 gives n = 65536 - 1 - 65530 = 5; after that each append adds nothing. */
    if (g_logLength + n + 1 > kLogCapacity)
        n = kLogCapacity - 1 - g_logLength;
    memcpy(g_log + g_logLength, text, n);
    g_logLength += n;
    g_log[g_logLength] = 0;
}

static void AppendHex(const uint8_t* bytes, uint32_t size) {
    static const char kDigits[] = "0123456789abcdef";
    char pair[3] = {0, 0, 0};
    /* A null pointer reads "null" and an empty record reads as nothing, so a test can tell
       "device=null" from "device=". */
    if (!bytes) {
        Append("null");
        return;
    }
    for (uint32_t i = 0; i < size; ++i) {
        /* High half first: byte 0x3f becomes "3f". The third element of pair stays 0 and ends the
           string. */
        pair[0] = kDigits[bytes[i] >> 4];
        pair[1] = kDigits[bytes[i] & 15];
        Append(pair);
    }
}

/* A null value and a value whose record pointer is null give the same text. */
static void AppendValue(const char* label, const VDCI_Value* value) {
    Append(" ");
    Append(label);
    Append("=");
    if (value)
        AppendHex(value->record, value->size);
    else
        Append("null");
}

/* long long holds both int32_t and uint32_t arguments without changing their value. */
static void AppendNumber(const char* label, long long number) {
    char text[64];
    snprintf(text, sizeof text, " %s=%lld", label, number);
    Append(text);
}

static void AppendDescriptor(const VDCI_Descriptor* descriptor) {
    if (!descriptor) {
        Append(" descriptor=null");
        return;
    }
    AppendNumber("id", descriptor->id);
    AppendValue("sub", &descriptor->subAddress);
}

/* The count is logged even when kinds is null. Two kinds read " kinds=2:0000000a,0000000b", a null
   array with count 2 only " kinds=2". Just data1 of each is written, so kinds that differ
   elsewhere look alike. */
static void AppendKinds(const VDCI_Guid* kinds, uint32_t count) {
    AppendNumber("kinds", count);
    for (uint32_t i = 0; kinds && i < count; ++i) {
        char text[32];
        snprintf(text, sizeof text, "%s%08x", i == 0 ? ":" : ",", kinds[i].data1);
        Append(text);
    }
}

/* Ends the line of a call and answers its result, handing back its out record. */
static int32_t Finish(const char* name, const VDCI_OutValue* out) {
    /* Ended before put runs, so a call made from inside put starts on its own log line. */
    Append("\n");
    /* Looks up without creating: an export the test has not set answers 0 and hands back nothing. */
    const Slot* slot = FindSlot(name, 0);
    if (slot && slot->hasOut && out && out->put)
        out->put(out->context, slot->out, slot->outSize);
    return slot ? slot->result : 0;
}

/* Appends at the current end of the text, so the test must pass a zero-terminated buffer. With
   capacity 3, two events fit beside the terminator and a third is dropped. */
static void Event(char event) {
    if (!g_events || g_eventCapacity == 0)
        return;
    size_t n = strlen(g_events);
    if (n + 1 < g_eventCapacity) {
        g_events[n] = event;
        g_events[n + 1] = 0;
    }
}

/* Runs when the library is unloaded, or at process exit if it is still loaded then. */
__attribute__((destructor)) static void Unloaded(void) {
    Event('U');
}

/* ---- the library's exports ---- */

FAKE_EXPORT int32_t VDCI_FindDevices(const VDCI_Guid* kinds, uint32_t kindCount,
                                     const VDCI_OutValue* devices) {
    Append("VDCI_FindDevices");
    AppendKinds(kinds, kindCount);
    return Finish("VDCI_FindDevices", devices);
}

FAKE_EXPORT int32_t VDCI_FindRemoteDevices(const VDCI_Guid* kinds, uint32_t kindCount,
                                           const VDCI_OutValue* devices, int32_t oneShot, int32_t option1,
                                           int32_t option2, int32_t option3, int32_t option4,
                                           int32_t option5) {
    char text[96];
    Append("VDCI_FindRemoteDevices");
    AppendKinds(kinds, kindCount);
    snprintf(text, sizeof text, " oneShot=%d options=%d,%d,%d,%d,%d", oneShot, option1, option2, option3,
             option4, option5);
    Append(text);
    return Finish("VDCI_FindRemoteDevices", devices);
}

FAKE_EXPORT int32_t VDCI_ConnectDevice(const VDCI_Value* device, VDCI_DataCallback callback, void* context) {
    Append("VDCI_ConnectDevice");
    AppendValue("device", device);
    /* Only presence is logged, as addresses differ from run to run and could not be compared with
       expected text. */
    Append(callback ? " callback=set" : " callback=null");
    Append(context ? " context=set" : " context=null");
    /* Stored whatever result the slot answers, so FakeTavrix_Deliver also works after a connection
       set to fail. */
    g_callback = callback;
    g_callbackContext = context;
    return Finish("VDCI_ConnectDevice", NULL);
}

FAKE_EXPORT int32_t VDCI_RequestParamRanges(const VDCI_Value* device, const VDCI_Value* ranges) {
    Append("VDCI_RequestParamRanges");
    AppendValue("device", device);
    AppendValue("ranges", ranges);
    /* With no out value passed to Finish, a record set for this export is ignored; only its result
       counts. */
    return Finish("VDCI_RequestParamRanges", NULL);
}

FAKE_EXPORT int32_t VDCI_RequestParamValues(const VDCI_Value* device, const VDCI_Value* descriptors) {
    Append("VDCI_RequestParamValues");
    AppendValue("device", device);
    AppendValue("descriptors", descriptors);
    return Finish("VDCI_RequestParamValues", NULL);
}

FAKE_EXPORT int32_t VDCI_GetParamRanges(const VDCI_Value* device, const VDCI_Value* request,
                                        const VDCI_OutValue* ranges) {
    Append("VDCI_GetParamRanges");
    AppendValue("device", device);
    AppendValue("request", request);
    return Finish("VDCI_GetParamRanges", ranges);
}

FAKE_EXPORT int32_t VDCI_GetParamValues(const VDCI_Value* device, const VDCI_Value* request,
                                        const VDCI_OutValue* values) {
    Append("VDCI_GetParamValues");
    AppendValue("device", device);
    AppendValue("request", request);
    return Finish("VDCI_GetParamValues", values);
}

FAKE_EXPORT int32_t VDCI_GetParamValue(const VDCI_Value* device, const VDCI_Descriptor* descriptor,
                                       const VDCI_OutValue* value) {
    Append("VDCI_GetParamValue");
    AppendValue("device", device);
    AppendDescriptor(descriptor);
    return Finish("VDCI_GetParamValue", value);
}

FAKE_EXPORT int32_t VDCI_SetParamValue(const VDCI_Value* device, const VDCI_Descriptor* descriptor,
                                       const VDCI_Value* value) {
    Append("VDCI_SetParamValue");
    AppendValue("device", device);
    AppendDescriptor(descriptor);
    AppendValue("value", value);
    return Finish("VDCI_SetParamValue", NULL);
}

FAKE_EXPORT int32_t VDCI_SetParamValues(const VDCI_Value* device, const VDCI_Value* values) {
    Append("VDCI_SetParamValues");
    AppendValue("device", device);
    AppendValue("values", values);
    return Finish("VDCI_SetParamValues", NULL);
}

FAKE_EXPORT int32_t VDCI_DisconnectDevice(const VDCI_Value* device) {
    Append("VDCI_DisconnectDevice");
    AppendValue("device", device);
    return Finish("VDCI_DisconnectDevice", NULL);
}

FAKE_EXPORT int32_t VDCI_IsDeviceConnected(const VDCI_Value* device, int32_t option1, int32_t option2) {
    Append("VDCI_IsDeviceConnected");
    AppendValue("device", device);
    AppendNumber("option1", option1);
    AppendNumber("option2", option2);
    return Finish("VDCI_IsDeviceConnected", NULL);
}

FAKE_EXPORT int32_t VDCI_GetDeviceInfo(const VDCI_Value* device, uint8_t* info, int32_t reserved) {
    Append("VDCI_GetDeviceInfo");
    AppendValue("device", device);
    AppendNumber("reserved", reserved);
    /* The information goes into a plain caller buffer, not through put, so it is copied here and
       Finish gets no out value. The copy stops at VDCI_DEVICE_INFO_SIZE; a shorter record leaves
       the rest of info untouched. */
    const Slot* slot = FindSlot("VDCI_GetDeviceInfo", 0);
    if (slot && slot->hasOut && info)
        memcpy(info, slot->out,
               slot->outSize < VDCI_DEVICE_INFO_SIZE ? slot->outSize : VDCI_DEVICE_INFO_SIZE);
    return Finish("VDCI_GetDeviceInfo", NULL);
}

FAKE_EXPORT void VDCI_ReleaseAll(void) {
    /* Writes its own newline, since a void export has no result to fetch through Finish. */
    Append("VDCI_ReleaseAll\n");
    Event('R');
}

/* ---- what the tests use ---- */

/* Every call since the last clear, one line each. */
FAKE_EXPORT const char* FakeTavrix_Log(void) {
    return g_log;
}

FAKE_EXPORT void FakeTavrix_ClearLog(void) {
    /* Slots and the callback stay, so a test can drop the log of its setup and keep its settings. */
    g_logLength = 0;
    g_log[0] = 0;
}

/* Forgets the log, every result and out record, and the data callback. */
FAKE_EXPORT void FakeTavrix_Reset(void) {
    FakeTavrix_ClearLog();
    /* Zeroing the names also frees every slot. */
    memset(g_slots, 0, sizeof g_slots);
    g_callback = NULL;
    g_callbackContext = NULL;
}

/* The result the export answers from now on. */
FAKE_EXPORT void FakeTavrix_SetResult(const char* exportName, int32_t result) {
    /* Creates the slot if needed. With the table full the setting is dropped silently. */
    Slot* slot = FindSlot(exportName, 1);
    if (slot)
        slot->result = result;
}

/* The record the export hands back from now on (the information block for
   VDCI_GetDeviceInfo); a null record hands back nothing. */
FAKE_EXPORT void FakeTavrix_SetOut(const char* exportName, const uint8_t* record, uint32_t size) {
    Slot* slot = FindSlot(exportName, 1);
    if (!slot)
        return;
    /* A record above kRecordCapacity counts as none: 4096 bytes are handed back, 4097 are not. The
       result set earlier is kept. */
    slot->hasOut = record != NULL && size <= kRecordCapacity;
    slot->outSize = slot->hasOut ? size : 0;
    if (slot->hasOut && size > 0)
        memcpy(slot->out, record, size);
}

/* Calls the data callback given at connection: 0, or -1 when there is none. */
FAKE_EXPORT int32_t FakeTavrix_Deliver(int32_t code, const uint8_t* record, uint32_t size) {
    if (!g_callback)
        return -1;
    /* Runs on the calling thread and returns after the callback does. Nothing is logged, and
       record is passed on uncopied. */
    g_callback(g_callbackContext, code, record, size);
    return 0;
}

/* A buffer of the test's, to which 'R' (VDCI_ReleaseAll) and 'U' (unload)
   are appended, kept zero-terminated. */
FAKE_EXPORT void FakeTavrix_Observe(char* events, uint32_t capacity) {
    /* The buffer is not cleared, so events follow any text already in it. A null buffer or
       capacity 0 turns recording off. */
    g_events = events;
    g_eventCapacity = capacity;
}
