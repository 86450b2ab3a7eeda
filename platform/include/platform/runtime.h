// The port's runtime folder and the mapping of Windows object names to POSIX
// names.
//
// Settings:
//   FTD_RUNTIME_DIR    folder of lock files; default $XDG_RUNTIME_DIR/ftd,
//                      else /tmp/ftd-<uid>. Created with mode 0700 on demand.
//   FTD_IPC_NAMESPACE  optional prefix that keeps a group of processes (for
//                      example one test run) apart from every other user of
//                      the same object names. Processes that share named
//                      objects must use the same value. Only letters, digits,
//                      '_' and '-' are kept; at most 32 characters. It also
//                      scopes finding and ending processes by name (see
//                      platform/process.h).
#pragma once
#include <string>
#include <string_view>

namespace plat {

// The runtime folder's path (not created).
std::string RuntimeDir();

// Creates the runtime folder (and missing parents) with mode 0700 when it is
// missing. False, with errno set, when it cannot be made or when it exists but
// is not a folder owned by this user.
bool EnsureRuntimeDir();

// The sanitized FTD_IPC_NAMESPACE, empty when unset.
std::string IpcNamespace();

// A namespace value as IpcNamespace() keeps it: letters, digits, '_' and '-'
// only, at most 32 characters.
std::string SanitizeIpcNamespace(std::string_view raw);

// Maps a Windows object name ("Global\\{...}", "_ElecLoadShareMemory_",
// "__StrandelMutex_") to a POSIX shared object name:
//   "/ftd." [namespace "."] kind "." name ["~" hash]
// Letters, digits, '_' and '-' of the name are kept; any other character
// becomes '_'. When a character was replaced or the name was cut to 120
// characters, "~" and a 64-bit hash of the whole original name in hex follow,
// so that names differing only in replaced characters stay apart. The result
// is deterministic and always a valid name for shm_open and sem_open. `kind`
// keeps different object types of the same Windows name apart (letters only).
std::string PosixObjectName(std::string_view kind, std::string_view windowsName);

// A file name (no folder) for a per-name file in the runtime folder: the
// POSIX object name without its leading '/', with `suffix` appended.
std::string RuntimeFileName(std::string_view kind, std::string_view windowsName, std::string_view suffix);

}  // namespace plat
