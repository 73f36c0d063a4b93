#pragma once

#include "platform/app_folders.h"

#include <QString>
#include <optional>
#include <utility>

namespace zorvik {

// Reads a ČNB cache file once at start-up. No location or no file: nothing to do, true.
// A file that cannot be read within `maxBytes` or decoded gives false, and the caller starts
// empty with its sentence; otherwise `apply` takes what `decode` gave.
template <typename Decode, typename Apply>
bool loadCNBCacheFile(const std::optional<QString> &file, qint64 maxBytes, Decode decode, Apply apply)
{
    if (!file)
        return true;
    const FileRead read = readFileWithLimit(*file, maxBytes);
    if (read.status == FileRead::Status::Missing)
        return true;
    auto disk = read.ok() ? decode(read.data) : decltype(decode(read.data))();
    if (!disk)
        return false;
    apply(std::move(*disk));
    return true;
}

} // namespace zorvik
