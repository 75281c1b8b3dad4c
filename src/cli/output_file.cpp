#include "cli/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "curve/scene_text.h"

namespace quillfen {

namespace {

constexpr mode_t CREATE_MODE = 0666;
constexpr int MAX_LINK_HOPS = 40;  // as the kernel's own limit on a chain of links
constexpr std::size_t PATH_ECHO_LIMIT = PATH_MAX;
constexpr char TEMP_SUFFIX[] = ".qfXXXXXX";

// The temporary file of the write in progress, for the signal handler: the path is
// written before the file is created and `gTempArmed` is set only while it exists.
// Both change with the handled signals blocked, so the handler sees them whole.
char gTempPath[PATH_MAX];
volatile sig_atomic_t gTempArmed = 0;

constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary file, then lets the signal end the program as it would have.
extern "C" void removeTemporaryAndReraise(int signal) {
    if (gTempArmed) ::unlink(gTempPath);
    gTempArmed = 0;
    struct sigaction restore {};
    restore.sa_handler = SIG_DFL;
    sigemptyset(&restore.sa_mask);
    ::sigaction(signal, &restore, nullptr);
    ::raise(signal);
}

sigset_t cleanupSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : CLEANUP_SIGNALS) sigaddset(&set, s);
    return set;
}

// Installs the cleanup handler for signals that would otherwise end the program; one
// the caller chose to ignore stays ignored.
void installCleanupHandlers() {
    for (const int s : CLEANUP_SIGNALS) {
        struct sigaction old {};
        ::sigaction(s, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndReraise;
        action.sa_mask = cleanupSignalSet();
        ::sigaction(s, &action, nullptr);
    }
}

// Every byte of `content` to `fd`, resuming after short writes and interrupts.
bool writeAll(int fd, std::string_view content) {
    const char* next = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string failure(const std::string& path, const std::string& reason) {
    return "--svg " + quotedForMessage(path, PATH_ECHO_LIMIT) + ": " + reason;
}

std::string failure(const std::string& path, int code) {
    return failure(path, std::strerror(code));
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a chain of links that ends nowhere would have its file: each relative link is
// read from the directory of the link that holds it. Empty after too many hops.
std::string danglingTarget(std::string path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
        if (length < 0) return {};
        const std::string target(link, static_cast<std::size_t>(length));
        path = !target.empty() && target[0] == '/' ? target : directoryOf(path) + "/" + target;
    }
    errno = ELOOP;
    return {};
}

// Whether the caller may write the existing file `info` describes. The kernel's access
// check lets root write anything, so for root a file with no write bit at all counts
// as read-only, as a file with no execute bit is not executable for root either.
bool mayWrite(const std::string& path, const struct stat& info) {
    if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool writeToSocket(const std::string& path, std::string_view content, int& code) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        code = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        code = errno;
        return false;
    }
    const bool ok =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(fd, content);
    code = errno;
    ::close(fd);
    return ok;
}

// Writes into an existing device or FIFO, opened as a shell redirection would.
bool writeInPlace(const std::string& path, std::string_view content, int& code) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        code = errno;
        return false;
    }
    bool ok = writeAll(fd, content);
    code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    return ok;
}

// The template of the temporary file beside `target`, in gTempPath; false when even
// the short form does not fit.
bool prepareTemporaryName(const std::string& target) {
    const std::string directory = directoryOf(target);
    const std::string base = baseNameOf(target);
    long nameMax = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const std::string longName = "." + base + TEMP_SUFFIX;
    const std::string name =
        static_cast<long>(longName.size()) <= nameMax ? longName : std::string(TEMP_SUFFIX);
    const std::string path = directory + "/" + name;
    if (path.size() >= sizeof gTempPath) return false;
    std::memcpy(gTempPath, path.c_str(), path.size() + 1);
    return true;
}

// Writes the temporary file and renames it over `target`. `existing` is the file at
// `target`, or nullptr for a new one.
bool replaceByRename(const std::string& target, const struct stat* existing,
                     std::string_view content, int& code) {
    if (!prepareTemporaryName(target)) {
        code = ENAMETOOLONG;
        return false;
    }
    installCleanupHandlers();
    const sigset_t handled = cleanupSignalSet();
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    const int fd = ::mkostemp(gTempPath, O_CLOEXEC);
    code = errno;
    gTempArmed = fd >= 0 ? 1 : 0;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) return false;

    const mode_t mode =
        existing != nullptr ? existing->st_mode & 07777 : CREATE_MODE & ~currentUmask();
    if (existing != nullptr) {
        // Keeping the owner needs privileges the caller may lack; the mode is kept
        // regardless. The owner goes first: a change of owner clears set-id bits.
        [[maybe_unused]] const int owned = ::fchown(fd, existing->st_uid, existing->st_gid);
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(gTempPath, target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    if (!ok) ::unlink(gTempPath);
    gTempArmed = 0;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

}  // namespace

bool writeOutputFile(const std::string& path, std::string_view content, std::string& error) {
    int code = 0;
    if (path == "-") {
        if (writeAll(STDOUT_FILENO, content)) return true;
        error = "--svg: writing standard output failed: " + std::string(std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = failure(path, errno);
            return false;
        }
        // Nothing there yet, or a link that points nowhere: create its final target.
        const std::string target = danglingTarget(path);
        if (target.empty()) {
            error = failure(path, errno);
            return false;
        }
        if (!replaceByRename(target, nullptr, content, code)) {
            error = failure(path, code);
            return false;
        }
        return true;
    }
    if (S_ISDIR(info.st_mode)) {
        error = failure(path, "is a directory");
        return false;
    }
    if (S_ISBLK(info.st_mode)) {
        error = failure(path, "is a block device; it is not overwritten");
        return false;
    }
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        if (writeInPlace(path, content, code)) return true;
        error = failure(path, code);
        return false;
    }
    if (S_ISSOCK(info.st_mode)) {
        if (writeToSocket(path, content, code)) return true;
        error = failure(path, code);
        return false;
    }
    // A regular file: replace the file itself, not a link that leads to it.
    char resolved[PATH_MAX];
    struct stat linkInfo {};
    const bool isLink = ::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    if (isLink && ::realpath(path.c_str(), resolved) == nullptr) {
        error = failure(path, errno);
        return false;
    }
    const std::string target = isLink ? std::string(resolved) : path;
    if (!mayWrite(target, info)) {
        error = failure(path, "the file is not writable; it was left as it is");
        return false;
    }
    if (!replaceByRename(target, &info, content, code)) {
        error = failure(path, code);
        return false;
    }
    return true;
}

}  // namespace quillfen
