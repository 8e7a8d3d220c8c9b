#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// The built program, started for an end-to-end test: `otdr --headless --data DIR` plus the
// test's arguments, with stdout read until its "listening ADDR:PORT" line. Stop ends it by pid
// (SIGTERM, then SIGKILL when it does not go), and the destructor stops it when the test did
// not.
class ProgramUnderTest {
public:
    // `arguments` follow "--headless --data DIR"; they must include --listen.
    ProgramUnderTest(const std::string& dataDir, const std::vector<std::string>& arguments);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // Waits (real time) for the listening line; false when the program ended first or it did
    // not come in time. Then Port() and Address() hold what it printed.
    bool WaitListening(int timeoutMs = 20000);
    uint16_t Port() const { return port_; }
    const std::string& Address() const { return address_; }
    // Everything read from stdout so far.
    const std::string& Output() const { return output_; }
    std::string ErrorOutput() const;

    // Waits for the program to end by itself; its exit status, or -1 when it did not end in
    // time (it is still running) or was killed by a signal.
    int WaitExit(int timeoutMs);
    // SIGTERM, up to `graceMs` for it to end, then SIGKILL. The exit status as WaitExit.
    int Stop(int graceMs = 3000);
    bool Running();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    int status_ = -1;
    bool exited_ = false;
    uint16_t port_ = 0;
    std::string address_;
    std::string output_;
    std::string errorPath_;
};
