/*
 * Starts a child program with fork and exec, sends its stdout and stderr to a temporary log file,
 * and follows it until its exit status is collected. The constructor waits on a pipe until exec
 * has either succeeded or failed, so a program that cannot be run shows up as an exception there
 * and not as an odd exit code later. Polling, waiting and terminating all go through reap, which
 * alone calls waitpid and stores the result. Once the result is stored, the pid is neither waited
 * for nor signalled again. The free functions at the end gather diagnostics, one of them by
 * running gdb as such a child.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace brindel::e2e {

namespace {

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        // Only the first '=' splits, so "A=b=c" gives the name A and the value "b=c". An entry
        // without '=' is dropped.
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : extra)
        merged[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : merged)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the strings' own buffers, so the vector passed in must stay alive and
// unchanged until exec. The closing null marks the end of the list for exec.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Process::Process(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, int inheritFd)
{
    std::string logTemplate = "/tmp/brindel-e2e-XXXXXX.log";
    // The 4 is the length of ".log", the suffix after the X's. The call writes the real name into
    // logTemplate.
    const int logFd = mkostemps(logTemplate.data(), 4, O_CLOEXEC);
    if (logFd < 0)
        throw std::runtime_error("cannot create a log file: " + std::string(std::strerror(errno)));
    m_outputPath = logTemplate;

    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = mergedEnvironment(env);
    std::vector<char*> argv = pointersTo(argvStrings);
    std::vector<char*> envp = pointersTo(envStrings);

    // The child writes errno here if exec fails; a close-on-exec pipe reads EOF when exec succeeds.
    int execStatus[2];
    if (pipe2(execStatus, O_CLOEXEC) != 0) {
        close(logFd);
        throw std::runtime_error("pipe2 failed: " + std::string(std::strerror(errno)));
    }

    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // A test runner killed by a ctest timeout must not leave Xvfb or the game behind.
        // SIGTERM lets Xvfb remove its lock file. The death signal follows the forking
        // thread, so start processes from the test's main thread.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(logFd, 1);
        // Both streams are copies of one descriptor and share its file offset, so their output
        // lands in the order written instead of overwriting each other.
        dup2(logFd, 2);
        if (inheritFd >= 0)
            fcntl(inheritFd, F_SETFD, fcntl(inheritFd, F_GETFD) & ~FD_CLOEXEC);
        execvpe(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] auto ignored = write(execStatus[1], &error, sizeof error);
        _exit(127);
    }
    const int forkError = errno;
    // The parent's copy of the write end has to go before the read below, which would otherwise
    // never see EOF after a successful exec.
    close(execStatus[1]);
    close(logFd);
    if (m_pid < 0) {
        close(execStatus[0]);
        throw std::runtime_error("fork failed: " + std::string(std::strerror(forkError)));
    }

    int childError = 0;
    ssize_t got;
    do {
        got = read(execStatus[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(execStatus[0]);
    // A whole int means exec failed, while EOF gives 0 bytes. The destructor does not run when a
    // constructor throws, so the child is collected and the log removed here.
    if (got == sizeof childError) {
        reap(true);
        unlink(m_outputPath.c_str());
        throw std::runtime_error("cannot run " + program + ": " + std::strerror(childError));
    }
}

Process::~Process()
{
    if (m_pid > 0)
        terminate();
    unlink(m_outputPath.c_str());
}

// Returns true once the exit code is known. Without block, waitpid gives 0 for a child still
// running, which counts as false. The code is kept because a child's status can be collected only
// once.
bool Process::reap(bool block)
{
    if (m_exitCode)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result != m_pid)
        return false;
    if (WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_exitCode = 128 + WTERMSIG(status);
    return m_exitCode.has_value();
}

bool Process::running()
{
    return !reap(false);
}

std::optional<int> Process::waitExit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_exitCode;
}

int Process::terminate(std::chrono::milliseconds grace)
{
    if (!reap(false)) {
        // The child has not been collected yet, so its pid cannot have passed to another process,
        // even if it has just exited.
        kill(m_pid, SIGTERM);
        if (!waitExit(grace)) {
            kill(m_pid, SIGKILL);
            reap(true);
        }
    }
    return m_exitCode.value_or(-1);
}

std::string Process::output() const
{
    std::ifstream in(m_outputPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string threadStacks(int pid)
{
    try {
        Process gdb("gdb", {"-nx", "-batch", "-iex", "set debuginfod enabled off", "-p", std::to_string(pid), "-ex",
                            "thread apply all bt"});
        // If gdb runs past the limit it is ended, and what it had written by then is still
        // returned.
        if (!gdb.waitExit(std::chrono::seconds(120)))
            gdb.terminate();
        return gdb.output();
    } catch (const std::exception& e) {
        return std::string("no stacks: ") + e.what();
    }
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace brindel::e2e
