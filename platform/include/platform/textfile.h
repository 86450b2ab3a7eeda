// Text files as the system writes them: CRLF line ends, replaced atomically.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// "\n" becomes "\r\n" (an existing "\r\n" is kept as it is).
std::string ToCrlf(std::string_view text);

// Writes the bytes to a temporary file beside `path` (created exclusively
// under a random name, never through a link; it takes the old file's mode
// and, where allowed, its owner), flushes it, renames it over `path` and
// flushes the folder. False (and the old file untouched) on any failure.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// What every WriteFileAtomic goes through while one is set (tests: a disk
// that takes its time, or a write that fails): it gets the path, the bytes
// and `write`, which makes the write itself and returns its result, and
// returns what WriteFileAtomic returns. It may be called on several threads
// at once.
using FileWriteSeam =
    std::function<bool(const std::string& path, std::string_view bytes, const std::function<bool()>& write)>;
// Sets the seam (empty: none) for the writes that begin from now on and
// returns the one it replaces.
FileWriteSeam SetFileWriteSeam(FileWriteSeam seam);

// WriteFileAtomic(path, ToCrlf(text)).
bool WriteTextFileCrlf(const std::string& path, std::string_view text);

// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace plat
