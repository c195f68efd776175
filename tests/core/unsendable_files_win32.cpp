#include <windows.h>

#include <fstream>
#include <stdexcept>

#include "unsendable_files.h"

namespace kweave::core {

UnsendableFiles::UnsendableFiles(const std::string& folder) {
    // Another program (an editor, a virus scanner) has it open and shares
    // nothing: opening it fails with a sharing violation.
    const std::string held = folder + "\\held.pkg";
    std::ofstream(held, std::ios::binary) << "0123456789";
    const std::wstring wide(held.begin(), held.end());  // the test's paths are ASCII
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + held);
    held_ = reinterpret_cast<std::intptr_t>(handle);
    files_.push_back({"held by another program", held, ImageProblem::CannotOpen});
}

UnsendableFiles::~UnsendableFiles() {
    if (held_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(held_));
}

}  // namespace kweave::core
