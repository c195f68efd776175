#include <windows.h>

#include "child_process.h"

namespace kweave::test {
namespace {

// One argument as the C runtime of the child splits its command line: in
// quotes, with the quotes and the backslashes before them escaped.
std::wstring quoted(const std::string& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));  // the tests' arguments are ASCII
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    std::wstring commandLine = quoted(program);
    for (const std::string& arg : args) commandLine += L" " + quoted(arg);
    const std::wstring path(program.begin(), program.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return;
    ::CloseHandle(process.hThread);
    handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
}

ChildProcess::~ChildProcess() { end(); }

void ChildProcess::end() {
    if (handle_ == -1) return;
    const auto process = reinterpret_cast<HANDLE>(handle_);
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, INFINITE);
    ::CloseHandle(process);
    handle_ = -1;
}

}  // namespace kweave::test
