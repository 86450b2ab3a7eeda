// Processes by executable name: find them over /proc, end them by id or by
// name, start a program in its own folder.
//
// A process's executable name is the basename of /proc/PID/exe (the " (deleted)"
// mark of a removed file dropped), or else the basename of its argv[0]. A
// script answers to its file name too: the interpreter's process whose
// argv[1] or argv[2] names the script and whose comm (the kernel's name of
// the process, cut at 15 characters) is that file name. comm alone is never
// taken as the name.
// A wanted name "X.exe" matches an executable named "X.exe" or "X"; every
// comparison is exact and case-sensitive.
//
// A lookup remembers what it read of each process and reads a process
// again in full during the tenth of a second after it appeared, during its
// first second whenever it runs another program (a launcher's or a shell's
// exec a moment after the start answers at the next lookup), and then
// every two seconds: a process that takes another name later (an exec after
// its first second, its arguments rewritten) answers to it within two
// seconds. Whether a process that answers is alive, and its namespace, are
// read at every lookup.
//
// With FTD_IPC_NAMESPACE set, finding and ending by name see only this
// system's processes: those of this user that were started with the same
// namespace (as read from /proc/PID/environ, compared as
// plat::IpcNamespace() keeps it). So several systems, or test runs, on one
// machine never find or end each other's programs. Unset, every process of
// that name is seen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// True when a process whose executable basename is `actual` answers to the
// wanted name. An empty wanted name matches nothing.
bool ExecutableNameMatches(std::string_view wanted, std::string_view actual);

// Ids of the live processes (zombies excluded) whose executable name matches
// `name` (and, with a namespace set, that are in it), in /proc order, never
// the calling process; at most `max` of them.
// Empty when /proc cannot be read or the name is empty.
std::vector<uint32_t> FindProcessesByName(std::string_view name,
                                          size_t max = static_cast<size_t>(-1));

// True while process `pid` lives and still answers to `name` (the test of
// FindProcessesByName for one id): a cheap check that a process found
// earlier is still there, without listing every process.
bool ProcessStillMatches(uint32_t pid, std::string_view name);

// Ends the process without waiting for it: SIGTERM now, so that it can
// close what it holds (a program removes its named objects on the way out),
// and SIGKILL about kEndGraceMs later when it has not ended by then. The
// call returns at once; a thread of its own watches the process (through a
// pidfd, so a later process with the same id is never hit), for at most
// kEndKillWaitMs more after the SIGKILL, and reaps it when it is a child of
// this process, so no zombie stays behind. Until the process is gone its
// end is pending: the names it answered to when the end began are kept, and
// a start by one of them waits for it (WaitForEndsOf, RunProgram). Id 0 and
// ids that are not a single process id (above INT32_MAX, which kill() would
// read as a process group) are ignored.
inline constexpr uint32_t kEndGraceMs = 2000;
inline constexpr uint32_t kEndKillWaitMs = 5000;
// The longest an end stays pending.
inline constexpr uint32_t kEndOverMs = kEndGraceMs + kEndKillWaitMs;
void EndProcess(uint32_t pid);

// Ends every process FindProcessesByName(name) returns (up to 256 of them),
// as EndProcess does.
void EndProcessesByName(std::string_view name);

// Waits until the ends this process began are over (each process gone, or
// killed after its grace period), at most `timeoutMs`. A program calls it
// before it exits, so that the SIGKILL still follows for a process that
// ignored the SIGTERM. True when none is left.
bool WaitForEndedProcesses(uint32_t timeoutMs);

// Waits until no end this process began is pending for a process that
// answered to `name` (its executable or one of its first arguments, as a
// lookup by name first compares them), at most `timeoutMs`. Ends of
// processes of other names do not hold it up. True when none is left.
// Only the ends begun through this copy of the platform library count: a
// shared library that carries its own copy waits for its own ends.
bool WaitForEndsOf(std::string_view name, uint32_t timeoutMs);

// Splits a command-line parameter text into arguments the way Windows
// programs split theirs: blanks separate, double quotes group, backslashes
// escape a quote. No shell is involved.
std::vector<std::string> SplitCommandLine(std::string_view params);

// The folder part of `path` ("" when it has none) and its file name.
std::string PathFolder(std::string_view path);
std::string PathFileName(std::string_view path);

// Starts `path` with the arguments of `params` (see SplitCommandLine), with
// the program's own folder as working folder (the caller's when the path has
// no folder part; a bare name is then taken from the current folder, or else
// looked up on PATH). When `path` ends in
// ".exe" and no such file exists, the same path without ".exe" is started.
// A program of that file name that this process is ending is gone first:
// the start waits for its pending end (WaitForEndsOf, at most kEndOverMs),
// so the old and the new program never run at the same time.
// The child inherits standard input, output and error and no other
// descriptor. The child is reaped by this library when it exits, so it never stays a
// zombie. Returns 0 and the child's id in *pid_out, or an errno value.
int RunProgram(const std::string& path, std::string_view params,
               uint32_t* pid_out = nullptr);

}  // namespace plat
