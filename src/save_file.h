// The calls on files that a save kept in a file needs, the ones that differ
// by platform: save_file_posix.cpp and save_file_windows.cpp each define all
// of them, and the build picks one. Only save_store_file.cpp, the store of a
// save in a file, uses them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#ifdef _WIN32
using FileHandle = void *;  // a HANDLE
#else
using FileHandle = int;
#endif
extern const FileHandle noFile;
extern const char separator;  // between a path's folders
// Where else a game is played, as the platform's users call it: "another
// terminal", or "another window" on Windows; marked for the catalogue.
extern const char gamePlace[];

// What opening a file that may be there found.
enum class Opened { file, none, notRegular, failed };

// The folder the save goes in (XDG_STATE_HOME's, or LOCALAPPDATA's), or an
// empty text with missing saying why there is none.
std::string stateFolder(std::string &missing);

// The failure of the last call here that failed, in words: its error as
// that call met it, whatever came after.
std::string systemProblem();

// Makes the one folder path unless it is there already; false if it cannot
// be, or what is there is no folder.
bool makeFolder(const std::string &path);

// Opens a file that may be there, for reading and, where it may be written,
// appending; a FIFO, a device or a folder is notRegular. One that may only
// be read is opened so, with unwritable saying why it cannot be written.
Opened openExisting(const std::string &path, FileHandle &file, std::string &unwritable);

// Whether the file that path names was made read-only by its user (the
// read-only attribute on Windows, no write permission for its owner on
// POSIX), as looked at here rather than left to what an open or a rename
// happens to do (root writes any file, a rename replaces a read-only one,
// Windows removes none): systemProblem then says that it may not be written.
bool markedReadOnly(const std::string &path);

// Creates (or empties) a file to be written whole and renamed in.
FileHandle createTemporary(const std::string &path);

// Opens the lock file, made where it is missing; noFile where it cannot be.
FileHandle openLockFile(const std::string &path);

// What locking a file for this process, without waiting, came to.
enum class Locked {
    taken,
    held,     // another process holds a lock on it
    notKept,  // the file system keeps no locks (as some network file systems do)
    failed,   // it could not be locked, for another reason (systemProblem says which)
};
Locked lockFile(FileHandle file);

// Whether the file opened is still the one that path names.
bool sameFile(FileHandle file, const std::string &path);

bool readSome(FileHandle file, char *into, size_t room, size_t &got);

// Writes text whole at the file's end in one write: a limit on the file's
// size is an error like any other.
bool writeText(FileHandle file, const std::string &text);

// Each false where it failed.
bool syncFile(FileHandle file);
bool closeFile(FileHandle file);

// Renames from over to; replaced is the open file that to names now, which
// the platform may have to let go of first.
bool replaceFile(const std::string &from, const std::string &to, FileHandle &replaced);

// False where it failed; a file that is not there is no failure.
bool removeFile(const std::string &path);

// Makes what was renamed into the folder last through a power cut, where the
// platform needs the folder itself written for that: false where it failed.
bool syncFolder(const std::string &folder);

// The names of the files in folder (no folders' paths, only the names).
std::vector<std::string> namesIn(const std::string &folder);

// Whether the process numbered so has ended (false where it may still run).
bool processEnded(int number);

// Where a symbolic link points, so that the link stays and its file is
// written: the file's own path, or the path itself where it names nothing.
std::string realPathOf(const std::string &path);

int processNumber();
