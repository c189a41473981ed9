// The platform's C run-time streams and directory calls, on Windows paths (through the
// drive mapping), and a replacement: a file written whole beside another and then put
// in its place. Each returns its result as the run-time does: fopen none on failure,
// fprintf the bytes written or a negative value, fwrite the items written, fgets none
// at the end or on error, fclose/chdir/mkdir/rename/remove 0 on success and -1 on
// failure.
#pragma once

#include <cstddef>
#include <string>

namespace Crt {

struct FILE;  // a buffered stream

// Modes as the run-time takes them ("w+t", "r+t", ...). In text mode each LF written
// becomes CR LF and each CR read is dropped.
//
// Every call here reaches its file or folder one component at a time and follows a
// symbolic link on the way, or at the entry itself (on Windows a reparse point: a
// symbolic link or a junction), only when the link belongs to the user the program runs
// as (the effective user; the token's user or its default owner): another user's gives
// EACCES, and nothing behind it is read, renamed, removed or made. rename and remove act
// on a link at the entry itself, never on what it leads to.
//
// As on Windows, whoever the program runs as (root and administrators included):
// - only a file on the disk is opened; a folder, a FIFO, a device or a socket is refused
//   with EACCES, at once (the open never waits for a FIFO's other end);
// - a mode that writes ("w", "a", "r+") refuses an existing file that is read-only (no
//   write bit for anyone; FILE_ATTRIBUTE_READONLY) with EACCES, before emptying it.
FILE *fopen(const char *path, const char *mode);
int fprintf(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
std::size_t fwrite(const void *buffer, std::size_t size, std::size_t count, FILE *stream);
char *fgets(char *buffer, int size, FILE *stream);
// From now on the stream reads no more than the bytes its file holds now: its end is
// there, however the file grows or however long its reads would go on (a kernel's
// /proc/kmsg is a file of size 0 whose reads wait for the next message). The size, or -1
// with errno (the stream then reads as before). For a stream that has only read so far.
long long freadlimit(FILE *stream);
// The bytes that fgets calls would give one after another up to and with the next LF,
// but at most `most` of them, into `line` at once (a long file is read faster this way
// than in small pieces). False, as fgets gives none, at the end with nothing read and on
// error.
bool fgetline(FILE *stream, std::string &line, std::size_t most);
int feof(FILE *stream);
int ferror(FILE *stream);
int fflush(FILE *stream);
int fclose(FILE *stream);

int chdir(const char *path);
int mkdir(const char *path);
// Gives `from` the name `to`. As the run-time does, never replaces: when `to` exists
// (in any letter case) the result is -1 with EACCES and both stay as they were.
int rename(const char *from, const char *to);
// Removes a file. As the run-time does, a read-only file is refused with EACCES, as is a
// folder; a link at the entry is removed itself.
int remove(const char *path);

// ---- A replacement ------------------------------------------------------------------
//
// A file that replaces another (its target) is written whole to a new file of its own
// in the target's folder and moved over the target only once all of it is on the disk.
// So the target is always the old file or the new one, each whole, whatever fails: a
// disk, the power, or a second instance replacing the same target at the same time.
// Nothing is written through an entry that stands in the folder, whoever put it there.
//
//     Crt::FILE *f = Crt::fopenreplacement("C:\\Kavru\\czenkai.txt", "w+t");
//     if (f == nullptr) ...                   // the file cannot be created
//     Crt::fprintf(f, ...);                   // as on any stream
//     if (Crt::freplace(f) != 0) {            // nothing replaced
//         bool notWritten = Crt::ferror(f);   // else it cannot be put in place
//         Crt::fdiscard(f);
//     }
//
// Each step calls the tests' hook first (Testing.hpp, FileStep), with `path` as given
// to fopenreplacement: Create, then Write for each hand-over of the buffer to the file,
// Sync, Replace, SyncFolder.

// A stream on a new, empty file that is to replace `path`. `mode` writes: "w" or "w+",
// with "t" (the default) or "b"; any other mode gives EINVAL.
// - The folders of `path` are found as every path is (each component exactly, else
//   without regard to case). A folder on the way that is a symbolic link (on Windows a
//   reparse point: a symbolic link or a junction) is followed only when the link
//   belongs to the user the program runs as (the effective user; the owner SID of the
//   process's token); any other gives EACCES. No folder: ENOENT.
// - The target, the entry that `path` names in that folder (found in any letter case),
//   may be missing. It must not be a folder, nor a regular file that is read-only
//   (no write bit for anyone; FILE_ATTRIBUTE_READONLY), checked by the platform itself
//   and so also for root and administrators: either gives EACCES. A link at the target
//   counts as an entry of its own, whatever it points to: it is replaced, never
//   followed.
// - First the stale new files of the folder go: files named as new files are (below),
//   of any target, regular and no links, the user's own, that no live writer holds
//   (Linux: an exclusive flock taken without waiting; Windows: an open for deletion,
//   which a live writer's open without share-delete refuses), and whose name still
//   leads to the file held. Nothing else is removed.
// - On Linux the new file is made without a name (O_TMPFILE) where the file system
//   makes such files, locked (flock), and given its name only at freplace, linked
//   through /proc/self/fd; a crash before then leaves nothing. Where the file system
//   refuses (EOPNOTSUPP, EISDIR, EINVAL: ntfs-3g), and on Windows, it is made with its
//   name and exclusive creation, never opening an entry that exists (O_CREAT | O_EXCL |
//   O_NOFOLLOW, then locked, made again if its name no longer leads to it; CREATE_NEW
//   with FILE_FLAG_OPEN_REPARSE_POINT, DELETE access without FILE_SHARE_DELETE, and
//   marked for deletion (FileDispositionInfo) until freplace, so that a killed writer
//   leaves nothing). Its name is the target's name, ".", eight random lower-case letters
//   or digits, ".tmp" (czenkai.txt.k3v9q0zt.tmp). A name that is taken (by any entry: a
//   dangling link, a file left by a power cut, another instance's new file) is passed
//   over for another; after 100 taken names, EEXIST.
// None on failure, with errno; nothing is then made.
FILE *fopenreplacement(const char *path, const char *mode);

// All that was written to the stream goes to its file and the file's bytes to the disk
// (fsync; FlushFileBuffers). 0, or EOF with ferror set. On any stream.
int fsync(FILE *stream);

// Puts a stream of fopenreplacement in its target's place, in this order: fsync unless
// nothing was written since the last one; the target checked again as
// fopenreplacement checks it; the new file moved over the target in one step
// (Linux: a file without a name is first linked beside it under its name, then
// rename(2); Windows: the deletion mark cleared, then a rename by the same handle,
// FileRenameInfo replacing what exists, and FlushFileBuffers),
// which replaces a link or a hard link at the target as an entry and leaves whatever it
// pointed to untouched; the folder flushed to the disk (fsync of the folder; its
// failure is not reported, as the target is by then the old file or the new one, each
// whole, whatever a power cut does); the stream closed.
// 0 when the new file is in place: the stream no longer exists.
// EOF when it is not: the target and its folder are as they were, and the stream is
// still open, for fdiscard. ferror(stream) is then set when the bytes could not be
// written to the disk, and clear when the target could not be replaced (errno EACCES
// for a read-only target or a folder, else the host's own).
int freplace(FILE *stream);

// Closes a stream of fopenreplacement and removes its new file, unless freplace put it
// in place. None is accepted. 0. fclose on such a stream does the same.
int fdiscard(FILE *stream);

}  // namespace Crt
