// The settings manager's interface: open settings files by path, then read
// and write typed values by key. Keys are wide texts; dots and bracketed
// indices in a key walk into dictionaries and arrays ("Skins[2].Name").
// Implemented by LIniFileManager (the application's) and CIniFileManagerProxy.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// An open settings file as callers see it: a token handed out by OpenFile and
// never dereferenced by them.
struct IniFileToken;
using IniFileHandle = const IniFileToken*;

// Results of the settings operations.
inline constexpr int32_t kIniOK = 0;
inline constexpr int32_t kIniAlreadyOpen = 1; // OpenFile: the same handle again
inline constexpr int32_t kIniMissing = -1;    // missing key or element, wrong kind, failed save
inline constexpr int32_t kIniNotOpen = -3;    // a handle that is not open

class IIniFileManager {
public:
    virtual ~IIniFileManager() = default;

    // Does nothing; answers 0.
    virtual int32_t Initialize() = 0;
    // Saves every changed file (results ignored) and closes every file, newest first.
    virtual int32_t SaveAndCloseAll() = 0;
    // Opens path, or answers the handle of the file already open with that
    // path (result 1). prefix is the settings version ("1_0_0"): every key
    // lives below it. applicationName is stored under "Application" in a new
    // file. A file that does not exist or does not parse is replaced in
    // memory by a new tree; nothing is written until a save.
    virtual int32_t OpenFile(const WString& path, const WString& prefix, const WString& applicationName,
                             IniFileHandle& file) = 0;
    // Writes the file when it changed since it was opened or last saved.
    virtual int32_t SaveFile(IniFileHandle file) = 0;
    virtual bool KeyExists(IniFileHandle file, const WString& key) = 0;
    // Closes the file for every holder; with save, saves it first (that result is the answer).
    virtual int32_t CloseFile(IniFileHandle file, bool save) = 0;

    // Reads answer 0 with the default for a missing key, and never create keys.
    // A boolean reads as 0 or 1, a real cut toward zero, any other kind as 0.
    virtual int32_t GetInt(IniFileHandle file, const WString& key, int32_t defaultValue, int32_t& value) = 0;
    virtual int32_t SetInt(IniFileHandle file, const WString& key, int32_t value) = 0;
    // A node that is neither text nor data reads as the empty text.
    virtual int32_t GetString(IniFileHandle file, const WString& key, const WString& defaultValue,
                              WString& value) = 0;
    virtual int32_t SetString(IniFileHandle file, const WString& key, const WString& value) = 0;

    // Children of a dictionary or an array.
    virtual int32_t GetChildCount(IniFileHandle file, const WString& key, int32_t& count) = 0;
    virtual int32_t GetChildName(IniFileHandle file, const WString& key, int32_t index, WString& name) = 0;

    // Arrays of texts.
    virtual int32_t GetArrayCount(IniFileHandle file, const WString& key, int32_t& count) = 0;
    // Makes the key an array of count elements; new elements are empty texts.
    virtual int32_t SetArrayCount(IniFileHandle file, const WString& key, int32_t count) = 0;
    virtual int32_t GetArrayString(IniFileHandle file, const WString& key, int32_t index, WString& value) = 0;
    // Grows the array to index + 1 elements when needed.
    virtual int32_t SetArrayString(IniFileHandle file, const WString& key, int32_t index,
                                   const WString& value) = 0;
    // Later elements move down by one.
    virtual int32_t RemoveArrayItem(IniFileHandle file, const WString& key, int32_t index) = 0;
};

} // namespace TQ
