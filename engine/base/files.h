// Files of the documents folder, read and written so that nothing a crash,
// a kill or a power cut does can leave half a file or an empty one behind,
// and nothing a stranger put there can make the app read for ever.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Writes `text` to a temporary file beside `path`, syncs it to the disk, renames it
// over `path` and syncs the folder: a reader then sees the old file whole or the new
// one whole. On failure the old file is left as it was and `error` says why.
bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);

// Whether the file can be opened for reading.
bool fileOpens(const std::string& path);

// Makes `path` and any folder above it that is missing, each readable by its owner
// alone (the data folder holds a child's voice); folders already there are left as
// they are. False when the folder is not there afterwards.
bool makePrivateFolders(const std::string& path);

enum class ReadStatus { Ok, Missing, TooBig, Unreadable };

// The whole file when it holds at most `maxBytes`; nothing otherwise (a bigger
// file is not read at all).
std::optional<std::string> readFileCapped(const std::string& path, size_t maxBytes, ReadStatus* status = nullptr);

}  // namespace eng
