#include "save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr long largestSave = 64L * 1024 * 1024;  // far more than any game's history

#ifdef _WIN32
constexpr char separator = '\\';

std::string stateFolder()
{
    const char *local = getenv("LOCALAPPDATA");
    return local != nullptr && local[0] != '\0' ? std::string(local) + "\\" CHINESE_RINGS_NAME : "";
}

constexpr char folderVariables[] = "LOCALAPPDATA";

bool makeFolder(const std::string &path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return true;
    }
    return _mkdir(path.c_str()) == 0;
}

std::string replaceFile(const std::string &from, const std::string &to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
        return "";
    }
    remove(from.c_str());
    return "cannot replace " + to + " (error " + std::to_string(GetLastError()) + ")";
}

int processNumber()
{
    return _getpid();
}
#else
constexpr char separator = '/';

// XDG_STATE_HOME counts only as an absolute path, as the XDG rules say.
std::string stateFolder()
{
    const char *state = getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/" CHINESE_RINGS_NAME;
    }
    const char *home = getenv("HOME");
    return home != nullptr && home[0] != '\0' ? std::string(home) + "/.local/state/" CHINESE_RINGS_NAME : "";
}

constexpr char folderVariables[] = "XDG_STATE_HOME and HOME";

bool makeFolder(const std::string &path)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) == 0) {
        errno = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(info.st_mode);
    }
    return mkdir(path.c_str(), 0700) == 0;
}

std::string replaceFile(const std::string &from, const std::string &to)
{
    if (rename(from.c_str(), to.c_str()) == 0) {
        return "";
    }
    std::string problem = "cannot replace " + to + ": " + strerror(errno);
    remove(from.c_str());
    return problem;
}

int processNumber()
{
    return static_cast<int>(getpid());
}
#endif

// Makes the folder and every folder above it that is missing.
std::string makeFolders(const std::string &folder)
{
    for (size_t end = folder.find(separator, 1);; end = folder.find(separator, end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!makeFolder(part)) {
            return "cannot make " + part + ": " + strerror(errno);
        }
        if (end == std::string::npos) {
            return "";
        }
    }
}

std::string writeWhole(const std::string &path, const std::string &text)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return "cannot write " + path + ": " + strerror(errno);
    }
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    const int error = errno;
    if (fclose(file) != 0 || !written) {
        remove(path.c_str());
        return "cannot write " + path + ": " + strerror(written ? errno : error);
    }
    return "";
}

}  // namespace

std::string savedGamePath()
{
    const std::string folder = stateFolder();
    return folder.empty() ? "" : folder + separator + "game";
}

SaveFound loadSavedGame(std::string &text, std::string &problem)
{
    const std::string path = savedGamePath();
    FILE *file = path.empty() ? nullptr : fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (path.empty() || errno == ENOENT || errno == ENOTDIR) {
            return SaveFound::none;
        }
        problem = strerror(errno);
        return SaveFound::unreadable;
    }
    text.clear();
    char chunk[4096];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0 && static_cast<long>(text.size()) <= largestSave) {
        text.append(chunk, got);
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed || static_cast<long>(text.size()) > largestSave) {
        problem = failed ? "it cannot be read" : "it is far too large for a saved game";
        return SaveFound::unreadable;
    }
    return SaveFound::read;
}

std::string storeSavedGame(const std::string &text)
{
    const std::string path = savedGamePath();
    if (path.empty()) {
        return std::string("there is no folder for it (") + folderVariables + " not set)";
    }
    std::string problem = makeFolders(path.substr(0, path.rfind(separator)));
    const std::string temporary = path + "." + std::to_string(processNumber()) + ".new";
    if (problem.empty()) {
        problem = writeWhole(temporary, text);
    }
    return problem.empty() ? replaceFile(temporary, path) : problem;
}

void removeSavedGame()
{
    const std::string path = savedGamePath();
    if (!path.empty()) {
        remove(path.c_str());
    }
}
