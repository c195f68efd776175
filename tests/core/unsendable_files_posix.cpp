/*
 * Creates, inside the given folder, up to three entries that exist but cannot be read as ordinary
 * files: a named pipe with no writer, a bound Unix socket, and a file with mode 0. Each one is
 * stored with the ImageProblem it is expected to cause. The socket's descriptor stays in held_
 * until the destructor closes it.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "unsendable_files.h"

namespace kweave::core {

UnsendableFiles::UnsendableFiles(const std::string& folder) {
    const std::string fifo = folder + "/pipe";
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    files_.push_back({"pipe without writer", fifo, ImageProblem::NotAFile});

    const std::string socketPath = folder + "/sock";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The last byte of sun_path is never copied into, and address was value-initialized, so a path
    // that is too long gets cut short but stays terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        throw std::runtime_error("cannot bind a socket in " + folder);
    }
    held_ = sock;
    files_.push_back({"socket", socketPath, ImageProblem::NotAFile});

    const std::string unreadable = folder + "/locked.pkg";
    std::ofstream(unreadable, std::ios::binary) << "0123456789";
    ::chmod(unreadable.c_str(), 0);
    // Root reads it anyway: then it is no case.
    if (::access(unreadable.c_str(), R_OK) != 0) files_.push_back({"unreadable", unreadable, ImageProblem::CannotOpen});
}

UnsendableFiles::~UnsendableFiles() {
    if (held_ >= 0) ::close(static_cast<int>(held_));
}

}  // namespace kweave::core
