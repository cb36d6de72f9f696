/*
 * Keeps settings trees in memory and reads and writes typed values in them by key. OpenFile loads
 * a file or starts a new tree, and gives out the address of its record as the handle. Later calls
 * look that handle up under one lock, put the version prefix before the key and work on the node
 * found. Writes only mark the record changed; the tree goes to disk in SaveFile, SaveAndCloseAll
 * or a saving CloseFile. Some operations call others while holding the lock, so the mutex must let
 * the same thread take it again.
 */
#include "TQFramework/System/IniFileManagerProxy.h"

#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/XNode.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace TQ {

struct CIniFileManagerProxy::MemberData {
    // One open file; its address is the handle callers hold.
    struct IniFileInfo {
        std::string path;   // UTF-8
        std::string prefix; // UTF-8, always ending with "."
        std::unique_ptr<XNode> root;
        // Becomes 1 when a value is written and 0 after a good save; Save goes by this alone, not
        // by marks in the tree.
        int32_t dirty = 0;
        // False when the file on disk could be neither read nor moved aside:
        // it is never written over then.
        bool writable = true;
    };

    CIniFileManagerProxy* proxy = nullptr;
    Mutex lock;                                      // guards files
    // Held by pointer so that a record keeps its address, and with it the handle, when the vector
    // grows or an element is erased.
    std::vector<std::unique_ptr<IniFileInfo>> files; // in opening order
    Platform::WriteFailPoint failAt = Platform::WriteFailPoint::None;

    // Compares addresses and does not look through the handle, so one that is null or not in the
    // list gives nullptr.
    IniFileInfo* Lookup(IniFileHandle file) const {
        for (auto info = files.rbegin(); info != files.rend(); ++info) {
            if (reinterpret_cast<IniFileHandle>(info->get()) == file)
                return info->get();
        }
        return nullptr;
    }

    // Removes the record and passes its ownership to the caller, who frees it by dropping the
    // result. The record must be in files, because the slot found is used without a test against
    // the end.
    std::unique_ptr<IniFileInfo> Take(IniFileInfo* info) {
        auto slot =
            std::find_if(files.begin(), files.end(), [info](const auto& f) { return f.get() == info; });
        std::unique_ptr<IniFileInfo> taken = std::move(*slot);
        files.erase(slot);
        return taken;
    }

    // The order of the checks matters: an unchanged file is a success even when it is not
    // writable, while a changed one that is not writable is refused and its changes stay in
    // memory.
    int32_t Save(IniFileInfo& info) const {
        if (info.dirty == 0)
            return kIniOK;
        if (!info.writable)
            return kIniMissing;
        std::string why;
        int32_t error = 0;
        try {
            error = info.root->WriteFile(info.path, 0, &why, failAt);
        } catch (const std::exception& e) {
            why = e.what();
            error = -1;
        }
        // An error leaves dirty set, so a later save tries again. The log prefers the text in why;
        // without it the error number is turned into words.
        if (error != 0) {
            DebugLog("Settings file " + info.path +
                     " not saved: " + (why.empty() ? std::string(std::strerror(error)) : why));
            return kIniMissing;
        }
        info.dirty = 0;
        return kIniOK;
    }
};

namespace {

using IniFileInfo = CIniFileManagerProxy::MemberData::IniFileInfo;

// With the prefix "1_0_0." the key "Skins[2].Name" becomes "1_0_0.Skins[2].Name".
std::string NodePath(const IniFileInfo& info, const WString& key) {
    return info.prefix + key.ToStdString();
}

WString FromUtf8(const std::string& text) {
    return WString(WideFromUTF8(text));
}

// path + ".corrupt." + the UTC time, made unique with "-2", "-3"... when a
// file of that name is there already.
std::string CorruptName(const std::string& path) {
    using namespace std::chrono;
    // Cut to whole seconds, then split: the start of the day gives the date and the remainder the
    // time. 07:08:09 is written as 070809Z, without the colons that Windows file names do not
    // allow.
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char stamp[40];
    std::snprintf(stamp, sizeof(stamp), "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    const std::string base = path + ".corrupt." + stamp;
    std::string name = base;
    for (int n = 2; Platform::FileSystem::FileExists(name) || Platform::FileSystem::FolderExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Reads the file at info.path into info.root. A file that is not there leaves
// root empty. A file that does not parse, or holds no dictionary, is moved
// aside, never overwritten.
void LoadOrMoveAside(IniFileInfo& info) {
    int32_t error = 0;
    const auto bytes = Platform::FileSystem::ReadFile(info.path, &error, XNode::kMaxFileBytes);
    if (!bytes) {
        // A missing file is an ordinary first start: root stays empty, writable stays true and
        // OpenFile makes the tree. With another error a file may well be there, so saving is shut
        // off to keep defaults from replacing it.
        if (error != ENOENT) {
            info.writable = false;
            DebugLog("Settings file " + info.path + " cannot be read (" + std::strerror(error) +
                     "); defaults are used and it is not saved");
        }
        return;
    }
    XNode errorNode;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    info.root = XNode::Parse(text, info.path.c_str(), &errorNode, false);
    if (info.root && info.root->GetType() == XNode::TypeDictionary)
        return;
    // Well-formed XML that is no settings dictionary would be wiped by the
    // first write: it is kept like a corrupt file.
    if (info.root) {
        // The tree is dropped so that OpenFile sees an empty root and makes a new one; errorNode
        // is reused to carry the reason into the log lines below.
        info.root.reset();
        errorNode.SetString("the document holds no settings dictionary");
    }
    const std::string aside = CorruptName(info.path);
    if (Platform::FileSystem::Rename(info.path, aside)) {
        DebugLog("Settings file " + info.path + " is corrupt (" + errorNode.GetText() + "); moved to " +
                 aside + ", defaults are used");
    } else {
        // Read first, because building or writing the log text may change errno.
        const int renameError = errno;
        info.writable = false;
        DebugLog("Settings file " + info.path + " is corrupt (" + errorNode.GetText() +
                 ") and cannot be moved aside (" + std::strerror(renameError) +
                 "); defaults are used and it is not saved");
    }
}

// The tree of a new settings file: a dictionary holding the application's name.
std::unique_ptr<XNode> NewTree(const WString& applicationName) {
    auto root = std::make_unique<XNode>(nullptr, XNode::TypeDictionary);
    XNode* name = new XNode(root.get(), XNode::TypeString);
    name->SetKey("Application");
    name->SetString(applicationName.ToStdString());
    // Building the tree does not count as a change. The record's own dirty starts at 0 as well, so
    // opening a missing file and closing it again writes nothing.
    root->MarkDirty(false);
    return root;
}

// Cuts toward zero and clamps, since converting a float outside the int32_t range is undefined in
// C++. 2.9 gives 2, -2.9 gives -2, 3000000000 gives 2147483647 and NaN gives 0.
int32_t TruncateToInt32(float value) {
    if (std::isnan(value))
        return 0;
    // The bound is 2 to the power 31, which a float holds exactly; 2147483647 has no exact float
    // and would round up to it.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Runs an operation under the lock; an exception (out of memory) is a failure.
template <class Operation>
int32_t Guarded(Mutex& lock, Operation operation) {
    CAutoLock hold(lock);
    try {
        return operation();
    } catch (const std::exception&) {
        return kIniMissing;
    }
}

// Runs an operation on an open file under the lock; a handle that is not open
// is answered kIniNotOpen and the operation is not run.
template <class Operation>
int32_t WithFile(CIniFileManagerProxy::MemberData& data, IniFileHandle file, Operation operation) {
    return Guarded(data.lock, [&]() -> int32_t {
        IniFileInfo* info = data.Lookup(file);
        return info ? operation(*info) : kIniNotOpen;
    });
}

// Reads the node at key of an open file; a key that is not there is answered
// `absent` and the read is not run.
template <class Read>
int32_t ReadNode(CIniFileManagerProxy::MemberData& data, IniFileHandle file, const WString& key,
                 int32_t absent, Read read) {
    return WithFile(data, file, [&](IniFileInfo& info) -> int32_t {
        const XNode* node = info.root->Find(NodePath(info, key));
        return node ? read(*node) : absent;
    });
}

// Writes the node at key of an open file, made when missing; a write that
// succeeds marks the file changed. When `allowed` is false nothing is made and
// the answer is kIniMissing.
template <class Write>
int32_t WriteNode(CIniFileManagerProxy::MemberData& data, IniFileHandle file, const WString& key, Write write,
                  bool allowed = true) {
    return WithFile(data, file, [&](IniFileInfo& info) -> int32_t {
        // Tested before the search, since kFindCreate would leave a new node behind for a call
        // that is then refused. The handle is checked earlier still, so one that is not open
        // answers kIniNotOpen even with a negative index.
        if (!allowed)
            return kIniMissing;
        XNode* node = info.root->Find(NodePath(info, key), XNode::kFindCreate);
        if (!node)
            return kIniMissing;
        const int32_t result = write(*node);
        if (result == kIniOK)
            info.dirty = 1;
        return result;
    });
}

} // namespace

CIniFileManagerProxy::CIniFileManagerProxy() : m_data(std::make_unique<MemberData>()) {
    m_data->proxy = this;
}

CIniFileManagerProxy::~CIniFileManagerProxy() = default;

int32_t CIniFileManagerProxy::Initialize() {
    return kIniOK;
}

int32_t CIniFileManagerProxy::SaveAndCloseAll() {
    CAutoLock hold(m_data->lock);
    while (!m_data->files.empty()) {
        // Taken off the list before the save, so a failed save still closes the file and the loop
        // comes to an end.
        std::unique_ptr<IniFileInfo> info = std::move(m_data->files.back());
        m_data->files.pop_back();
        try {
            m_data->Save(*info);
        } catch (const std::exception&) {
            // The result of each save is not reported; Save has logged it.
        }
    }
    return kIniOK;
}

int32_t CIniFileManagerProxy::OpenFile(const WString& path, const WString& prefix,
                                       const WString& applicationName, IniFileHandle& file) {
    file = nullptr;
    return Guarded(m_data->lock, [&]() -> int32_t {
        const std::string utf8Path = path.ToStdString();
        for (auto open = m_data->files.rbegin(); open != m_data->files.rend(); ++open) {
            // Paths are compared as exact text. On a match the prefix of the first opening stays
            // in force, and the prefix and applicationName of this call are ignored.
            if ((*open)->path == utf8Path) {
                file = reinterpret_cast<IniFileHandle>(open->get());
                return kIniAlreadyOpen;
            }
        }
        auto info = std::make_unique<IniFileInfo>();
        info->path = utf8Path;
        std::string keyPrefix = prefix.ToStdString();
        // Dots separate levels in a key, so they are replaced to keep the version on one level:
        // "1.0.0" becomes "1_0_0", stored as "1_0_0.".
        std::replace(keyPrefix.begin(), keyPrefix.end(), '.', '_');
        info->prefix = keyPrefix + ".";
        LoadOrMoveAside(*info);
        if (!info->root)
            info->root = NewTree(applicationName);
        file = reinterpret_cast<IniFileHandle>(info.get());
        m_data->files.push_back(std::move(info));
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::SaveFile(IniFileHandle file) {
    return WithFile(*m_data, file, [&](IniFileInfo& info) { return m_data->Save(info); });
}

bool CIniFileManagerProxy::KeyExists(IniFileHandle file, const WString& key) {
    // The codes for a handle that is not open and for an exception are negative, so they count as
    // absent, like the 0 for a missing key.
    return ReadNode(*m_data, file, key, 0, [](const XNode&) -> int32_t { return 1; }) == 1;
}

int32_t CIniFileManagerProxy::CloseFile(IniFileHandle file, bool save) {
    CAutoLock hold(m_data->lock);
    IniFileInfo* info = m_data->Lookup(file);
    if (!info)
        return kIniNotOpen;
    int32_t result = kIniOK;
    // SaveFile takes the lock again and looks the handle up a second time, so it must run before
    // Take removes the record. Its result is returned, but the file is closed whatever that result
    // is.
    if (save)
        result = SaveFile(file);
    m_data->Take(info);
    return result;
}

int32_t CIniFileManagerProxy::GetInt(IniFileHandle file, const WString& key, int32_t defaultValue,
                                     int32_t& value) {
    // Set before the lookup: a missing key answers kIniOK with the default, and a handle that is
    // not open leaves the default in value too.
    value = defaultValue;
    return ReadNode(*m_data, file, key, kIniOK, [&](const XNode& node) -> int32_t {
        switch (node.GetType()) {
        case XNode::TypeBoolean:
            value = node.GetBoolean() ? 1 : 0;
            break;
        case XNode::TypeInteger:
            value = node.GetInteger();
            break;
        case XNode::TypeReal:
            value = TruncateToInt32(node.GetReal());
            break;
        default:
            value = 0;
            break;
        }
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::SetInt(IniFileHandle file, const WString& key, int32_t value) {
    return WriteNode(*m_data, file, key, [&](XNode& node) -> int32_t {
        node.SetInteger(value);
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::GetString(IniFileHandle file, const WString& key, const WString& defaultValue,
                                        WString& value) {
    value = defaultValue;
    return ReadNode(*m_data, file, key, kIniOK, [&](const XNode& node) -> int32_t {
        value = FromUtf8(node.GetText());
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::SetString(IniFileHandle file, const WString& key, const WString& value) {
    return WriteNode(*m_data, file, key, [&](XNode& node) -> int32_t {
        node.SetString(value.ToStdString());
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::GetChildCount(IniFileHandle file, const WString& key, int32_t& count) {
    count = 0;
    return ReadNode(*m_data, file, key, kIniMissing, [&](const XNode& node) -> int32_t {
        count = static_cast<int32_t>(node.CountChildren(true));
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::GetChildName(IniFileHandle file, const WString& key, int32_t index,
                                           WString& name) {
    name.Empty();
    return ReadNode(*m_data, file, key, kIniMissing, [&](const XNode& node) -> int32_t {
        // A negative index is refused before the cast, which would turn -1 into 4294967295.
        if (!node.IsContainer() || index < 0)
            return kIniMissing;
        const XNode* child = node.GetChildAt(static_cast<uint32_t>(index));
        if (!child)
            return kIniMissing;
        name = FromUtf8(child->GetKey());
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::GetArrayCount(IniFileHandle file, const WString& key, int32_t& count) {
    count = 0;
    return ReadNode(*m_data, file, key, kIniMissing, [&](const XNode& node) -> int32_t {
        if (node.GetType() != XNode::TypeArray)
            return kIniMissing;
        count = static_cast<int32_t>(node.CountChildren(true));
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::SetArrayCount(IniFileHandle file, const WString& key, int32_t count) {
    return WriteNode(
        *m_data, file, key,
        [&](XNode& node) -> int32_t {
            node.SetType(XNode::TypeArray);
            node.SetArrayCount(static_cast<uint32_t>(count));
            // Gives each slot that has no child an empty text, so that GetArrayString finds an
            // element there. Growing from 1 to 3 leaves element 0 alone and fills 1 and 2.
            for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
                if (!node.GetChildAt(i)) {
                    auto element = std::make_unique<XNode>(nullptr, XNode::TypeString);
                    // The array takes over the element only when SetChildAt accepts it; otherwise
                    // the unique_ptr still frees it.
                    if (node.SetChildAt(i, element.get()))
                        element.release();
                }
            }
            return kIniOK;
        },
        count >= 0);
}

int32_t CIniFileManagerProxy::GetArrayString(IniFileHandle file, const WString& key, int32_t index,
                                             WString& value) {
    value.Empty();
    return ReadNode(*m_data, file, key, kIniMissing, [&](const XNode& node) -> int32_t {
        if (node.GetType() != XNode::TypeArray || index < 0)
            return kIniMissing;
        const XNode* element = node.GetChildAt(static_cast<uint32_t>(index));
        if (!element)
            return kIniMissing;
        value = FromUtf8(element->GetText());
        return kIniOK;
    });
}

int32_t CIniFileManagerProxy::SetArrayString(IniFileHandle file, const WString& key, int32_t index,
                                             const WString& value) {
    return WriteNode(
        *m_data, file, key,
        [&](XNode& node) -> int32_t {
            node.SetType(XNode::TypeArray);
            // Writing index 4 of a two-element array first sets the count to 5: elements 2 and 3
            // become empty texts and 4 gets the value. The nested call locks again and looks up
            // the same file and key.
            if (static_cast<uint32_t>(index) >= node.CountChildren(true)) {
                IIniFileManager& self = *m_data->proxy;
                if (self.SetArrayCount(file, key, index + 1) != kIniOK)
                    return kIniMissing;
            }
            XNode* element = node.GetChildAt(static_cast<uint32_t>(index));
            if (!element)
                return kIniMissing;
            element->SetString(value.ToStdString());
            return kIniOK;
        },
        index >= 0);
}

int32_t CIniFileManagerProxy::RemoveArrayItem(IniFileHandle file, const WString& key, int32_t index) {
    // WriteNode is not used here, as it would create a missing key only to find nothing to remove.
    return WithFile(*m_data, file, [&](IniFileInfo& info) -> int32_t {
        XNode* node = info.root->Find(NodePath(info, key));
        if (!node || node->GetType() != XNode::TypeArray || index < 0 ||
            static_cast<uint32_t>(index) >= node->CountChildren(true))
            return kIniMissing;
        node->RemoveChildAt(static_cast<uint32_t>(index));
        info.dirty = 1;
        return kIniOK;
    });
}

void CIniFileManagerProxy::InjectSaveFailure(Platform::WriteFailPoint failAt) {
    // The setting applies to all files and stays until the next call; the lock keeps it from
    // changing in the middle of a save.
    CAutoLock hold(m_data->lock);
    m_data->failAt = failAt;
}

} // namespace TQ
