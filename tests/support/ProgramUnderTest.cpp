/*
 * Starts the program in a child process and follows it through a stdout pipe, a stderr file and
 * its pid. The constructor only launches it, so a test calls WaitListening before it uses the port
 * or address. Running is the one place that reaps the child and stores its exit status; WaitExit,
 * Stop and the destructor all go through it.
 */
#include "support/ProgramUnderTest.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::string_view kListening = "listening ";
constexpr int kPollStepMs = 10;

// A deadline that has passed gives 0 and never a negative number, which poll would take as a wait
// without end.
int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

ProgramUnderTest::ProgramUnderTest(const std::string& dataDir,
                                   const std::vector<std::string>& arguments)
    : errorPath_(dataDir + ".stderr.txt") {
    int pipeFds[2];
    // Close-on-exec drops both original pipe ends in the new program; the copy that dup2 puts on
    // stdout does not carry the flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<std::string> args = {OTDR_BINARY, "--headless", "--data", dataDir};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // If fork fails, pid_ stays -1, which Running reports as not running.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int err = ::open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            ::dup2(err, STDERR_FILENO);
        }
        // These pointers lead into the strings of args, which must stay unchanged until execv.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        // execv needs the closing null and returns only when it fails; the child then leaves with
        // status 127, without running the exit handlers copied from the test process.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    stdout_ = pipeFds[0];
}

// The program is stopped before the read end closes, since a write to a pipe without a reader
// could end it with SIGPIPE.
ProgramUnderTest::~ProgramUnderTest() {
    if (Running()) {
        Stop();
    }
    if (stdout_ >= 0) {
        ::close(stdout_);
    }
}

bool ProgramUnderTest::WaitListening(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (stdout_ >= 0) {
        const size_t line = output_.find(kListening);
        const size_t end = line == std::string::npos ? line : output_.find('\n', line);
        if (end != std::string::npos) {
            const size_t from = line + kListening.size();
            const std::string where = output_.substr(from, end - from);
            // The last colon splits off the port, so an address may hold colons itself: "::1:5000"
            // gives "::1" and 5000.
            const size_t colon = where.rfind(':');
            address_ = where.substr(0, colon);
            port_ = static_cast<uint16_t>(std::stoi(where.substr(colon + 1)));
            return true;
        }
        pollfd entry{stdout_, POLLIN, 0};
        const int left = RemainingMs(deadline);
        if (left == 0 || ::poll(&entry, 1, left) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(stdout_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        output_.append(buffer, static_cast<size_t>(got));
    }
    return false;
}

std::string ProgramUnderTest::ErrorOutput() const {
    std::ifstream in(errorPath_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProgramUnderTest::Running() {
    // Once the child is reaped its pid may belong to another process, so waitpid is not called
    // again.
    if (pid_ <= 0 || exited_) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

int ProgramUnderTest::WaitExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (RemainingMs(deadline) == 0) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
    }
    return status_;
}

int ProgramUnderTest::Stop(int graceMs) {
    if (!Running()) {
        return status_;
    }
    ::kill(pid_, SIGTERM);
    // -1 can mean still running or ended by a signal; Running tells the two apart before SIGKILL
    // is sent.
    if (WaitExit(graceMs) == -1 && Running()) {
        ::kill(pid_, SIGKILL);
        WaitExit(graceMs);
    }
    return status_;
}
