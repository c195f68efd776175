/*
 * Runs a program as a child with fork and execv, and ends it with SIGTERM and waitpid; handle_
 * keeps the pid, and -1 makes end() do nothing.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "child_process.h"

namespace kweave::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), args.begin(), args.end());
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // A failed exec still counts as running, because the child then exits with 127; end() reaps it
    // like any other child.
    if (child > 0) handle_ = child;
}

ChildProcess::~ChildProcess() { end(); }

void ChildProcess::end() {
    if (handle_ == -1) return;
    const auto child = static_cast<pid_t>(handle_);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    handle_ = -1;
}

}  // namespace kweave::test
