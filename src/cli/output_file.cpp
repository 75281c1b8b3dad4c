#include "cli/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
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
constexpr char TEMP_MARK[] = ".qf";
constexpr std::size_t TEMP_RANDOM_LENGTH = 6;
constexpr int TEMP_NAME_TRIES = 1000;

// The temporary file of the write in progress, for the signal handler: its directory
// and name are set before the file is created, and `gTempArmed` only while it exists.
// All three change with the handled signals blocked, so the handler sees them whole.
// The name is relative to the directory, so it fits wherever the target's name does,
// however long the path to the directory is.
int gTempDirectory = -1;
char gTempName[NAME_MAX + 1];
volatile sig_atomic_t gTempArmed = 0;

// Every signal a process can catch whose default action ends it (the job-control stops
// and the ignored ones excepted). SIGSTKFLT and SIGPWR are Linux's own.
constexpr int FATAL_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The dispositions the cleanup handler replaced, restored once the file is gone.
struct sigaction gReplaced[NSIG];
bool gIsReplaced[NSIG];

// Removes the temporary file, then lets the signal end the program as it would have:
// the signal is blocked while its handler runs, so the raise takes effect on return.
extern "C" void removeTemporaryAndReraise(int signal) {
    if (gTempArmed) ::unlinkat(gTempDirectory, gTempName, 0);
    gTempArmed = 0;
    struct sigaction restore {};
    restore.sa_handler = SIG_DFL;
    sigemptyset(&restore.sa_mask);
    ::sigaction(signal, &restore, nullptr);
    ::raise(signal);
}

// Calls `visit` for each signal the cleanup handler looks after, the real-time ones
// (whose range the C library decides at run time) included.
template <typename Visit>
void forEachFatalSignal(Visit visit) {
    for (const int s : FATAL_SIGNALS) visit(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) visit(s);
}

sigset_t fatalSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    forEachFatalSignal([&set](int s) { sigaddset(&set, s); });
    return set;
}

// Puts the cleanup handler on every fatal signal that still has its default action; a
// signal the caller ignores or handles itself is left to the caller. Call with the
// signals blocked.
void installCleanupHandlers(const sigset_t& handled) {
    forEachFatalSignal([&handled](int s) {
        struct sigaction old {};
        gIsReplaced[s] = false;
        if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
            (old.sa_flags & SA_SIGINFO) != 0)
            return;
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndReraise;
        action.sa_mask = handled;
        if (::sigaction(s, &action, nullptr) == 0) {
            gReplaced[s] = old;
            gIsReplaced[s] = true;
        }
    });
}

// Gives back the dispositions installCleanupHandlers replaced. Call with the signals
// blocked, so that one already pending meets the default action once they are not.
void restoreDispositions() {
    forEachFatalSignal([](int s) {
        if (gIsReplaced[s]) ::sigaction(s, &gReplaced[s], nullptr);
        gIsReplaced[s] = false;
    });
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

// writeAll with `signal` held back: the signal a write raises itself besides failing
// (SIGPIPE with EPIPE when a pipe's or socket's reader has gone, SIGXFSZ with EFBIG past
// the file-size limit), so that the failure is reported instead of ending the program.
// The signal the write raised is taken back; one sent by someone else meanwhile ends
// the program as usual once it is let through, unless it came together with the raised
// one (two of a kind pending are one). A signal the caller holds back stays its own.
bool writeAllHoldingBack(int fd, std::string_view content, int signal, int raisedWith) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &only, &previous);
    const bool ok = writeAll(fd, content);
    const int code = errno;
    if (!ok && code == raisedWith && !sigismember(&previous, signal)) {
        const struct timespec noWait {};
        ::sigtimedwait(&only, nullptr, &noWait);
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = code;
    return ok;
}

bool writeAllToPipe(int fd, std::string_view content) {
    return writeAllHoldingBack(fd, content, SIGPIPE, EPIPE);
}

bool writeAllToFile(int fd, std::string_view content) {
    return writeAllHoldingBack(fd, content, SIGXFSZ, EFBIG);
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
        writeAllToPipe(fd, content);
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
    bool ok = writeAllToPipe(fd, content);
    code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    return ok;
}

// Letters for the random part of a temporary name: 62^6 names, as mkstemp has.
constexpr char NAME_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The name of the temporary file beside `base`, into gTempName with its random part
// still to fill: ".BASE.qf" when the whole name fits `nameMax`, else ".qf". Returns
// where the random part starts.
std::size_t prepareTemporaryName(const std::string& base, long nameMax) {
    std::string prefix = "." + base + TEMP_MARK;
    if (static_cast<long>(prefix.size() + TEMP_RANDOM_LENGTH) > nameMax ||
        prefix.size() + TEMP_RANDOM_LENGTH >= sizeof gTempName)
        prefix = TEMP_MARK;
    std::memcpy(gTempName, prefix.data(), prefix.size());
    gTempName[prefix.size() + TEMP_RANDOM_LENGTH] = '\0';
    return prefix.size();
}

void fillRandomPart(std::size_t start) {
    unsigned char bytes[TEMP_RANDOM_LENGTH];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet (early boot): the clock and the process differ enough between
        // tries, and O_EXCL settles any clash.
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                                 (static_cast<unsigned long long>(now.tv_sec) << 30) ^
                                 (static_cast<unsigned long long>(::getpid()) << 40);
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(mix >> 56);
        }
    }
    for (std::size_t i = 0; i < TEMP_RANDOM_LENGTH; ++i)
        gTempName[start + i] = NAME_LETTERS[bytes[i] % (sizeof NAME_LETTERS - 1)];
}

// Creates the temporary file in `directory` (with the handled signals blocked) and
// arms the cleanup; returns its descriptor, or -1 with errno set.
int createTemporary(int directory, const std::string& base) {
    long nameMax = ::fpathconf(directory, _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const std::size_t randomStart = prepareTemporaryName(base, nameMax);
    gTempDirectory = directory;
    for (int attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt) {
        fillRandomPart(randomStart);
        const int fd = ::openat(directory, gTempName,
                                O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            gTempArmed = 1;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;  // errno is EEXIST
}

// Writes the temporary file and renames it over `target`. `existing` is the file at
// `target`, or nullptr for a new one. The directory is opened once and both names are
// taken relative to it, so a path as long as the system takes works, and a rename of
// the directory meanwhile cannot put the file elsewhere.
bool replaceByRename(const std::string& target, const struct stat* existing,
                     std::string_view content, int& code) {
    const std::string base = baseNameOf(target);
    const int directory = ::open(directoryOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        code = errno;
        return false;
    }
    const sigset_t handled = fatalSignalSet();
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    installCleanupHandlers(handled);
    const int fd = createTemporary(directory, base);
    code = errno;
    if (fd < 0) restoreDispositions();
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        ::close(directory);
        return false;
    }

    const mode_t mode =
        existing != nullptr ? existing->st_mode & 07777 : CREATE_MODE & ~currentUmask();
    if (existing != nullptr) {
        // Keeping the owner needs privileges the caller may lack; the mode is kept
        // regardless. The owner goes first: a change of owner clears set-id bits.
        [[maybe_unused]] const int owned = ::fchown(fd, existing->st_uid, existing->st_gid);
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAllToFile(fd, content) && ::fsync(fd) == 0;
    code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::renameat(directory, gTempName, directory, base.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    if (!ok) ::unlinkat(directory, gTempName, 0);
    gTempArmed = 0;
    restoreDispositions();
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::close(directory);
    return ok;
}

}  // namespace

bool writeOutputFile(const std::string& path, std::string_view content, std::string& error) {
    int code = 0;
    if (path == "-") {
        if (writeAllToFile(STDOUT_FILENO, content)) return true;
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
