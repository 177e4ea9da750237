// The file calls of save_file.h on Windows: wide paths, handles shared for
// reading, writing and deleting, and LockFileEx.
#include <process.h>
#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "catalogue.h"
#include "save_file.h"

const FileHandle noFile = INVALID_HANDLE_VALUE;
const char separator = '\\';
const char gamePlace[] = N_("another window");

namespace {

DWORD lastError = 0;  // the error of the last call here that failed, taken as it failed

// Keeps the error that made a call fail: false, for the call to return.
bool failedWith(DWORD error)
{
    lastError = error;
    return false;
}

std::wstring wide(const std::string &text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &result[0], length);
    result.resize(result.size() - 1);
    return result;
}

std::string narrow(const wchar_t *text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], length, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

}  // namespace

std::string stateFolder(std::string &missing)
{
    const wchar_t *local = _wgetenv(L"LOCALAPPDATA");
    missing = tr("LOCALAPPDATA is not set");
    return local != nullptr && local[0] != L'\0' ? narrow(local) + "\\" CHINESE_RINGS_NAME : "";
}

std::string systemProblem()
{
    const DWORD error = lastError;
    // In UTF-16 and then UTF-8, as the console is written: the A form gives the
    // ANSI code page's bytes (GBK on a Chinese Windows), which UTF-8 garbles.
    wchar_t text[256] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, static_cast<DWORD>(std::size(text)), nullptr);
    std::string problem = narrow(std::wstring(text, length).c_str());
    problem.erase(problem.find_last_not_of(" .\r\n") + 1);
    return problem.empty() ? "error " + std::to_string(error) : problem;
}

bool makeFolder(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || failedWith(ERROR_DIRECTORY);
    }
    if (CreateDirectoryW(wide(path).c_str(), nullptr) != 0) {
        return true;
    }
    // Another game may make it between the look and the call: a folder there is as good.
    const DWORD error = GetLastError();
    const DWORD made = GetFileAttributesW(wide(path).c_str());
    return (error == ERROR_ALREADY_EXISTS && made != INVALID_FILE_ATTRIBUTES &&
            (made & FILE_ATTRIBUTE_DIRECTORY) != 0) ||
           failedWith(error);
}

namespace {

// Shared for reading, writing and deleting, so that another game can see
// the lock, and a rename can replace the file while it is open.
FileHandle openFile(const std::string &path, DWORD access, DWORD disposition)
{
    return CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// One that refuses writing (read-only, or on a medium that is) is opened
// to be read, as on POSIX, so that its game is taken up and played unsaved.
Opened openExisting(const std::string &path, FileHandle &file, std::string &unwritable)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Opened::notRegular;
    }
    if (markedReadOnly(path)) {
        unwritable = systemProblem();
        file = openFile(path, GENERIC_READ, OPEN_EXISTING);
    } else {
        file = openFile(path, GENERIC_READ | FILE_APPEND_DATA, OPEN_EXISTING);
        if (file == noFile && (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT)) {
            failedWith(GetLastError());
            unwritable = systemProblem();
            file = openFile(path, GENERIC_READ, OPEN_EXISTING);
        }
    }
    if (file == noFile) {
        failedWith(GetLastError());
        return lastError == ERROR_FILE_NOT_FOUND || lastError == ERROR_PATH_NOT_FOUND ? Opened::none : Opened::failed;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        file = noFile;
        return Opened::notRegular;
    }
    return Opened::file;
}

bool markedReadOnly(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0 && !failedWith(ERROR_ACCESS_DENIED);
}

FileHandle createTemporary(const std::string &path)
{
    const FileHandle file = openFile(path, GENERIC_READ | FILE_APPEND_DATA, CREATE_ALWAYS);
    if (file == noFile) {
        failedWith(GetLastError());
    }
    return file;
}

FileHandle openLockFile(const std::string &path)
{
    const FileHandle file =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == noFile) {
        failedWith(GetLastError());
    } else if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        failedWith(ERROR_BAD_FILE_TYPE);
        return noFile;
    }
    return file;
}

// A byte far past the end is locked, so that the lock keeps no one from
// reading the file.
Locked lockFile(FileHandle file)
{
    OVERLAPPED where = {};
    where.Offset = 0xffffffff;
    where.OffsetHigh = 0x7fffffff;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0) {
        return Locked::taken;
    }
    failedWith(GetLastError());
    if (lastError == ERROR_LOCK_VIOLATION || lastError == ERROR_IO_PENDING) {
        return Locked::held;
    }
    return lastError == ERROR_NOT_SUPPORTED || lastError == ERROR_INVALID_FUNCTION ? Locked::notKept : Locked::failed;
}

bool sameFile(FileHandle file, const std::string &path)
{
    const FileHandle other = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION mine = {};
    BY_HANDLE_FILE_INFORMATION theirs = {};
    const bool known = other != noFile && GetFileInformationByHandle(file, &mine) != 0 &&
                       GetFileInformationByHandle(other, &theirs) != 0;
    if (other != noFile) {
        CloseHandle(other);
    }
    return known && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
           mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

bool readSome(FileHandle file, char *into, size_t room, size_t &got)
{
    DWORD read = 0;
    const bool done = ReadFile(file, into, static_cast<DWORD>(room), &read, nullptr) != 0;
    got = read;
    return done || failedWith(GetLastError());
}

bool writeText(FileHandle file, const std::string &text)
{
    DWORD written = 0;
    if (WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0) {
        return failedWith(GetLastError());
    }
    return written == text.size() || failedWith(ERROR_DISK_FULL);
}

bool syncFile(FileHandle file)
{
    return FlushFileBuffers(file) != 0 || failedWith(GetLastError());
}

bool closeFile(FileHandle file)
{
    return CloseHandle(file) != 0 || failedWith(GetLastError());
}

// The file replaced is let go of first: Windows replaces no file that is
// open. The new one is locked already, so that the save is held again at
// once.
bool replaceFile(const std::string &from, const std::string &to, FileHandle &replaced)
{
    if (replaced != noFile) {
        CloseHandle(replaced);
        replaced = noFile;
    }
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
           failedWith(GetLastError());
}

bool removeFile(const std::string &path)
{
    return DeleteFileW(wide(path).c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND || failedWith(GetLastError());
}

// MOVEFILE_WRITE_THROUGH has the rename written before it returns: no
// folder of Windows is written on its own.
bool syncFolder(const std::string & /*folder*/)
{
    return true;
}

std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found = {};
    const HANDLE listing = FindFirstFileW(wide(folder + "\\*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) {
        failedWith(GetLastError());
        return names;
    }
    do {
        names.push_back(narrow(found.cFileName));
    } while (FindNextFileW(listing, &found) != 0);
    FindClose(listing);
    return names;
}

// A process that cannot be opened for want of rights is there; one whose
// number names none has ended (ERROR_INVALID_PARAMETER), as has one that
// has exited and is only still held open by another.
bool processEnded(int number)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(number));
    if (process == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

std::string realPathOf(const std::string &path)
{
    return path;
}

int processNumber()
{
    return _getpid();
}