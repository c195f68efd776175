// A program a test runs beside itself (a hostile neighbour, a second copy),
// ended by the test when it is done with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kweave::test {

class ChildProcess {
public:
    // Starts program with args; running() tells whether that worked.
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    // Ends it if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return handle_ != -1; }
    // Ends it at once and waits until it is gone.
    void end();

private:
    std::intptr_t handle_ = -1;  // a process id (POSIX) or a process handle (Windows)
};

}  // namespace kweave::test
