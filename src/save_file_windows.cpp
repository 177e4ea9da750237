// The file calls of save_file.h on Windows: wide paths, handles shared for
// reading, writing and deleting, and LockFileEx.
#include <process.h>
#include <windows.h>

#include <string>

#include "save_file.h"

const FileHandle noFile = INVALID_HANDLE_VALUE;
const char separator = '\\';
const char gamePlace[] = "window";

namespace {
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
    missing = "LOCALAPPDATA is not set";
    return local != nullptr && local[0] != L'\0' ? narrow(local) + "\\" CHINESE_RINGS_NAME : "";
}

std::string systemProblem()
{
    const DWORD error = GetLastError();
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string problem(text, length);
    problem.erase(problem.find_last_not_of(" .\r\n") + 1);
    return problem.empty() ? "error " + std::to_string(error) : problem;
}

bool makeFolder(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            SetLastError(ERROR_DIRECTORY);
        }
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    return CreateDirectoryW(wide(path).c_str(), nullptr) != 0;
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
    file = openFile(path, GENERIC_READ | FILE_APPEND_DATA, OPEN_EXISTING);
    if (file == noFile && (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT)) {
        unwritable = systemProblem();
        file = openFile(path, GENERIC_READ, OPEN_EXISTING);
    }
    if (file == noFile) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::none : Opened::failed;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        file = noFile;
        return Opened::notRegular;
    }
    return Opened::file;
}

FileHandle createTemporary(const std::string &path)
{
    return openFile(path, GENERIC_READ | FILE_APPEND_DATA, CREATE_ALWAYS);
}

FileHandle openLockFile(const std::string &path)
{
    const FileHandle file =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != noFile && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return noFile;
    }
    return file;
}

// A byte far past the end is locked, so that the lock keeps no one from
// reading the file.
bool lockFile(FileHandle file)
{
    OVERLAPPED where = {};
    where.Offset = 0xffffffff;
    where.OffsetHigh = 0x7fffffff;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0) {
        return true;
    }
    return GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING;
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
    return done;
}

bool writeText(FileHandle file, const std::string &text)
{
    DWORD written = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
           written == text.size();
}

void syncFile(FileHandle file)
{
    FlushFileBuffers(file);
}

void closeFile(FileHandle file)
{
    CloseHandle(file);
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
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void removeFile(const std::string &path)
{
    DeleteFileW(wide(path).c_str());
}

std::string realPathOf(const std::string &path)
{
    return path;
}

int processNumber()
{
    return _getpid();
}