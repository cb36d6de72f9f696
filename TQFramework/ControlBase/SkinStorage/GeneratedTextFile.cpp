/*
 * Brings generated files on disk up to date with texts held in memory. WriteIfChanged runs Compare
 * first and goes on to Write only for a missing or different file. WriteAll makes no such
 * comparison and replaces a group of files in one step. Failures come back as return values, with
 * the explanation in reason where the caller gave one.
 */
#include "TQFramework/ControlBase/SkinStorage/GeneratedTextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace TQ::GeneratedTextFile {

State Compare(const std::string& path, const std::string& text, Extent extent, std::string* reason,
              std::vector<uint8_t>* bytes) {
    int32_t error = 0;
    std::optional<std::vector<uint8_t>> old = Platform::FileSystem::ReadFile(path, &error);
    if (!old) {
        // ENOTDIR means that a name in the middle of the path is not a folder, so no file can lie
        // at path either.
        if (error == ENOENT || error == ENOTDIR)
            return State::Missing;
        if (reason != nullptr)
            *reason = "cannot read \"" + path + "\": " + std::strerror(error);
        return State::Unreadable;
    }
    auto end = old->end();
    if (extent == Extent::UpToFirstZero)
        end = std::find(old->begin(), old->end(), uint8_t{0});
    // The lengths must match first, as std::equal reads as many characters from text as there are
    // old bytes. With UpToFirstZero, the bytes "ab", 0, "c" match the text "ab".
    const bool same = static_cast<size_t>(end - old->begin()) == text.size() &&
                      std::equal(old->begin(), end, text.begin(),
                                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    // Moved out only after the comparison, which still needs the old bytes. The caller gets all of
    // them, also those after the first zero.
    if (bytes != nullptr)
        *bytes = std::move(*old);
    return same ? State::Same : State::Different;
}

bool Write(const std::string& path, const std::string& text, std::string* reason,
           Platform::WriteFailPoint failAt, Platform::WriteSync sync) {
    const std::string folder = Platform::FileSystem::FolderOf(path);
    if (!Platform::FileSystem::CreateFolders(folder)) {
        if (reason != nullptr)
            *reason = "cannot create the folder \"" + folder + "\"";
        return false;
    }
    std::string why;
    if (!Platform::FileSystem::WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), &why,
                                               failAt, sync)) {
        if (reason != nullptr)
            *reason = "cannot write \"" + path + "\": " + why;
        return false;
    }
    return true;
}

bool WriteAll(const std::vector<Content>& files, std::string* reason, Platform::WriteFault fault,
              Platform::WriteSync sync) {
    std::vector<Platform::FileSystem::FileContent> contents;
    std::string madeFolder;
    for (const Content& file : files) {
        const std::string folder = Platform::FileSystem::FolderOf(file.path);
        // Only the previous folder is remembered: a/x, a/y, b/z need two calls, while a/x, b/z,
        // a/y need three.
        if (folder != madeFolder && !Platform::FileSystem::CreateFolders(folder)) {
            if (reason != nullptr)
                *reason = "cannot create the folder \"" + folder + "\"";
            return false;
        }
        madeFolder = folder;
        contents.push_back({file.path, std::vector<uint8_t>(file.text.begin(), file.text.end())});
    }
    std::string why;
    // Reached only when every folder exists, so a folder failure returns before any file is
    // touched.
    if (!Platform::FileSystem::WriteFilesAtomic(contents, &why, fault, sync)) {
        if (reason != nullptr)
            *reason = why;
        return false;
    }
    return true;
}

HRESULT WriteIfChanged(const std::string& path, const std::string& text, Extent extent, std::string* reason,
                       Platform::WriteFailPoint failAt) {
    // Compare fills reason for Unreadable, so that case needs no text of its own.
    switch (Compare(path, text, extent, reason)) {
    case State::Same:
        return S_FALSE;
    case State::Unreadable:
        return E_FAIL;
    case State::Missing:
    case State::Different:
        break;
    }
    return Write(path, text, reason, failAt) ? S_OK : E_FAIL;
}

} // namespace TQ::GeneratedTextFile
