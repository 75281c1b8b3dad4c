/*
 * Starts a program with fork and execve and tracks it until it has been reaped. launch builds argv
 * and the environment as pointer arrays before forking, so the child only sets its parent-death
 * signal and descriptors and then execs. running, waitForExit, stop and the destructor all reap
 * through the one status_ field, so a child is waited for at most once. A moved-from object holds
 * pid -1 and does nothing.
 */
#include "harness/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

extern char** environ;

namespace quillfen {

namespace {
// A wait status as exit code or signal.
ExitStatus decode(int status) {
    // A normal exit gives its code and a signal death gives the signal number; any other status
    // decodes as {false, 0}.
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Name part of a "NAME=value" entry.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The parent's environment with the requested changes, as execve wants it. Built
// before fork so the child only calls async-signal-safe functions.
std::vector<std::string> childEnvironment(const LaunchOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = nameOf(entry);
        bool dropped = false;
        // An inherited entry is dropped when unsetEnv names it or setEnv overrides it: with
        // DISPLAY=:0 inherited and setEnv {"DISPLAY=:5"}, the old entry is skipped here and the
        // new one is appended below.
        for (const std::string& unset : options.unsetEnv) dropped = dropped || unset == name;
        for (const std::string& set : options.setEnv) dropped = dropped || nameOf(set) == name;
        if (!dropped) env.push_back(entry);
    }
    for (const std::string& set : options.setEnv) env.push_back(set);
    return env;
}

// The strings as a null-terminated array for execve; valid while `strings` lives.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    // The pointers point into each string's own buffer, so `strings` must stay unchanged until
    // execve.
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The forked child's side: arrange to die with the parent, then exec.
[[noreturn]] void execChild(pid_t parent, const LaunchOptions& options, char** argv, char** envp) {
    // Dies with the parent; the check closes the race where the parent died before prctl.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    // Clearing the descriptor flags removes close-on-exec, so this one descriptor survives execve.
    if (options.inheritFd >= 0 && fcntl(options.inheritFd, F_SETFD, 0) != 0) _exit(127);
    if (options.silence) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull < 0) _exit(127);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    execve(argv[0], argv, envp);
    _exit(127);
}
}  // namespace

std::string describe(const ExitStatus& status) {
    if (status.exited) return "exited with status " + std::to_string(status.code);
    return "killed by signal " + std::to_string(status.code) + " (" + strsignal(status.code) + ")";
}

std::optional<ChildProcess> ChildProcess::launch(const LaunchOptions& options) {
    // These locals back the pointer arrays; in the child execChild never returns, so they stay
    // valid up to the exec.
    std::vector<std::string> args = options.argv;
    std::vector<std::string> env = childEnvironment(options);
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) execChild(parent, options, argv.data(), envp.data());
    return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child this object held is killed and reaped first, so assigning over a live
        // ChildProcess leaves no process behind.
        killAndReap();
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    killAndReap();
}

bool ChildProcess::running() {
    if (pid_ < 0 || status_) return false;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs and its pid once it has ended; an error
    // (-1) also reports not running but leaves status_ empty.
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) status_ = decode(status);
    return r == 0;
}

std::optional<ExitStatus> ChildProcess::waitForExit(const Deadline& deadline) {
    pollUntil(deadline, [&] { return !running(); });
    return status_;
}

ExitStatus ChildProcess::stop(int signal, Milliseconds grace) {
    if (running()) {
        // A child that has already ended is not signalled. With a zero grace the deadline has
        // already passed, so waitForExit polls just once; killAndReap is a no-op once status_ is
        // set.
        kill(pid_, signal);
        waitForExit(Deadline(grace));
    }
    killAndReap();
    // Without a collected status, such as when waitpid failed, the result is reported as a SIGKILL
    // death.
    return status_.value_or(ExitStatus{false, SIGKILL});
}

long ChildProcess::voluntarySwitches() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    const std::string key = "voluntary_ctxt_switches:";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

bool ChildProcess::waitingInPoll() const {
    const std::string proc = "/proc/" + std::to_string(pid_);
    std::ifstream wchan(proc + "/wchan");
    std::string where;
    wchan >> where;
    if (where.find("poll") != std::string::npos || where.find("select") != std::string::npos)
        return true;
    if (!where.empty() && where != "0") return false;
    // Kernels that hide wchan show "0": settle for "asleep", the state after "(comm)".
    std::ifstream stat(proc + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    // The command name in stat is in parentheses and may itself contain ')', so the last one is
    // used: in "1234 (viewer) S ..." the state letter is two characters after it.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

void ChildProcess::killAndReap() {
    if (pid_ < 0 || status_) return;
    kill(pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) status_ = decode(status);
}

}  // namespace quillfen
