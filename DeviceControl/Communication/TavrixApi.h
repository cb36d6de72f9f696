/* The C interface of the device-control client library: the shape of its
   fourteen exports, looked up by name. Values cross as packed little-endian
   records (u32 length with the 12-byte header, u32 version, u32 type code,
   payload), never as C++ objects. Declarations only; no state. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A device-kind identifier of the device-kind filter. */
typedef struct VDCI_Guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} VDCI_Guid;

/* A value handed to the library: one packed record, valid for the call only. */
typedef struct VDCI_Value {
    const uint8_t* record;
    uint32_t size;
} VDCI_Value;

/* Where the library hands a value back: it calls put at most once before the
   export returns, with one packed record; the caller copies the bytes. */
typedef struct VDCI_OutValue {
    void* context;
    void (*put)(void* context, const uint8_t* record, uint32_t size);
} VDCI_OutValue;

/* A parameter id with its sub-address (an empty record for a whole parameter). */
typedef struct VDCI_Descriptor {
    int32_t id;
    VDCI_Value subAddress;
} VDCI_Descriptor;

/* Size of the device-information block and the place of its watch flag. */
#define VDCI_DEVICE_INFO_SIZE 256
#define VDCI_DEVICE_INFO_WATCH_FLAG 252

/* The data callback given at connection: the context given with it, a code
   the program ignores, and the received parameter-value list as one packed
   record. The library may call it from any of its threads until the device is
   disconnected. */
typedef void (*VDCI_DataCallback)(void* context, int32_t code, const uint8_t* record, uint32_t size);

/* The exports. Negative results are failures. */
typedef int32_t (*VDCI_FindDevicesFn)(const VDCI_Guid* kinds, uint32_t kindCount,
                                      const VDCI_OutValue* devices);
typedef int32_t (*VDCI_FindRemoteDevicesFn)(const VDCI_Guid* kinds, uint32_t kindCount,
                                            const VDCI_OutValue* devices, int32_t oneShot, int32_t option1,
                                            int32_t option2, int32_t option3, int32_t option4,
                                            int32_t option5);
typedef int32_t (*VDCI_ConnectDeviceFn)(const VDCI_Value* device, VDCI_DataCallback callback, void* context);
typedef int32_t (*VDCI_RequestParamRangesFn)(const VDCI_Value* device, const VDCI_Value* ranges);
typedef int32_t (*VDCI_RequestParamValuesFn)(const VDCI_Value* device, const VDCI_Value* descriptors);
typedef int32_t (*VDCI_GetParamRangesFn)(const VDCI_Value* device, const VDCI_Value* request,
                                         const VDCI_OutValue* ranges);
typedef int32_t (*VDCI_GetParamValuesFn)(const VDCI_Value* device, const VDCI_Value* request,
                                         const VDCI_OutValue* values);
typedef int32_t (*VDCI_GetParamValueFn)(const VDCI_Value* device, const VDCI_Descriptor* descriptor,
                                        const VDCI_OutValue* value);
typedef int32_t (*VDCI_SetParamValueFn)(const VDCI_Value* device, const VDCI_Descriptor* descriptor,
                                        const VDCI_Value* value);
typedef int32_t (*VDCI_SetParamValuesFn)(const VDCI_Value* device, const VDCI_Value* values);
typedef int32_t (*VDCI_DisconnectDeviceFn)(const VDCI_Value* device);
/* 0 means connected. */
typedef int32_t (*VDCI_IsDeviceConnectedFn)(const VDCI_Value* device, int32_t option1, int32_t option2);
/* info has VDCI_DEVICE_INFO_SIZE bytes. */
typedef int32_t (*VDCI_GetDeviceInfoFn)(const VDCI_Value* device, uint8_t* info, int32_t reserved);
/* Called once, when the program lets go of the library. */
typedef void (*VDCI_ReleaseAllFn)(void);

#ifdef __cplusplus
}
#endif
