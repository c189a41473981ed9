// The host calls the run-time's streams (Stdio.cpp) stand on. Each host folder implements
// them once on its own calls (platform/host/<host>/Stdio.cpp), with its own checks behind
// the call that needs them; the buffers, the text mode, the results and the order of the
// file steps stay in Stdio.cpp, alike for every host. Only the platform includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace StdioHost {

// An open file: a POSIX descriptor or a Win32 HANDLE, held as the run-time's
// _get_osfhandle gives a handle.
using Handle = std::intptr_t;
constexpr Handle NoHandle = -1;

// What a mode of fopen asks of the file.
struct Access {
    bool read = false;
    bool write = false;
    bool create = false;  // made where missing ("w", "a")
    bool append = false;  // every write at the end ("a")
    bool empty = false;   // emptied, once known to be a file that may be written ("w")
};

// Opens the file at the Windows path `path` (through the drives). Only a regular file on
// the disk is opened: a folder, a FIFO, a device or a socket gives EACCES at once (the
// open never waits for a FIFO's other end), and so does a read-only file (no write bit;
// FILE_ATTRIBUTE_READONLY) when `access` writes, whoever the program runs as. ENOENT where
// no drive holds the path. NoHandle with errno on failure.
Handle Open(const char *path, const Access &access);

// The size of the file's bytes now (fstat; GetFileSizeEx), or -1 with errno.
long long Size(Handle file);
// The size of the blocks in which a stream reads ahead.
std::size_t ReadBlock();
// Up to `size` bytes into `buffer`: their count, 0 at the end, or -1 with errno.
long long Read(Handle file, char *buffer, std::size_t size);
// All `size` bytes; false with errno when not all of them went.
bool Write(Handle file, const char *bytes, std::size_t size);
// Moves the file position `count` bytes back, over bytes read ahead and not taken.
void SeekBack(Handle file, std::size_t count);
// The file's bytes to the disk (fsync; FlushFileBuffers); false with errno.
bool Sync(Handle file);
// False with errno when the host reports a failure; the handle is gone either way.
bool Close(Handle file);

// ---- A replacement --------------------------------------------------------------------

// The folder of a replacement's target, held open so that every later step acts on that
// very folder, with the target's name in it and, once made, the new file's name. The
// host's own.
struct Folder;

// Opens the folder of the target that the Windows path `path` names, following a link
// on the way only when it is the user's own (else EACCES). EACCES for a target name that
// names no entry ("", ".", ".."), ENOENT where the folder is missing. None with errno.
Folder *OpenFolder(const char *path);
// True when the target may be replaced: it is missing, or an entry that is neither a
// folder nor a read-only file (a link counts as an entry of its own). False with errno
// (EACCES) otherwise.
bool MayReplace(Folder &folder);
// Removes the folder's stale new files: entries named as new files are (IsNewFileName),
// regular files on the disk and no links, that belong to the user the program runs as,
// that no one holds open as a new file (POSIX: an exclusive flock taken without waiting;
// Win32: an open without share-delete) and whose name, once that is held, still leads to
// the file held. A live writer's file is never removed. Failures are passed over.
void RemoveStale(Folder &folder);
// Makes the new file in the folder, for writing and, with `read`, reading, held for this
// writer alone until it is closed (see RemoveStale). Its name, when it gets one, is the
// target's name followed by a suffix that `suffix` gives, taken anew where one is taken:
// the new file is made with exclusive creation that never opens an entry that exists (a
// link included). A host may make it without a name first and give it one only at
// Replace (Linux: O_TMPFILE), so that a crash before then leaves nothing behind. NoHandle
// with errno, EEXIST when 100 names were taken.
Handle CreateNew(Folder &folder, std::string (*suffix)(), bool read);
// Moves the new file over the target in one step; false with errno.
bool Replace(Folder &folder);
// Flushes the folder's entries to the disk where the host has such a flush; a failure is
// not reported (the target is by then the old file or the new one, each whole).
void SyncFolder(Folder &folder);
// Removes the new file, after its handle is closed.
void RemoveNew(Folder &folder);
// Closes the folder and frees `folder`.
void CloseFolder(Folder *folder);

// True for a name that a new file is given: any name, ".", eight lower-case letters or
// digits, ".tmp" (czenkai.txt.k3v9q0zt.tmp). Shared by the hosts.
bool IsNewFileName(std::string_view name);

// Fills `bytes` from the host's source of random numbers; false where it has none.
bool RandomBytes(unsigned char *bytes, std::size_t count);
// What still varies without one: the clock's finest count and the process's number.
unsigned long long ClockTicks();
unsigned long long ProcessId();

// The errno the run-time gives for the host's errno `error`: POSIX's EISDIR, a folder
// where a file is wanted, is the run-time's EACCES; a Win32 host maps its errors already.
int RunTimeError(int error);

}  // namespace StdioHost
