// Winsock's error numbers as the platform's error kinds; for the Win32
// sources only.
#pragma once

#include <winsock2.h>

#include "net_types.h"
#include "socket.h"

namespace kweave::platform::win32 {

inline NetError errorFrom(int code) {
    switch (code) {
        case 0: return {};
        case WSAEWOULDBLOCK: return {NetErrorKind::WouldBlock, code};
        case WSAEINPROGRESS: return {NetErrorKind::InProgress, code};
        case WSAECONNABORTED: return {NetErrorKind::ConnectionAborted, code};
        case WSAETIMEDOUT: return {NetErrorKind::TimedOut, code};
        // A port another socket holds exclusively refuses the bind with
        // WSAEACCES rather than WSAEADDRINUSE.
        case WSAEADDRINUSE:
        case WSAEACCES: return {NetErrorKind::AddressInUse, code};
        case WSAEMFILE:
        case WSAENOBUFS:
        case WSA_NOT_ENOUGH_MEMORY: return {NetErrorKind::OutOfResources, code};
        default: return {NetErrorKind::Other, code};
    }
}

inline NetError lastError() { return errorFrom(WSAGetLastError()); }

// A SOCKET is an unsigned pointer-sized number and INVALID_SOCKET all ones,
// which a SocketHandle holds as kNoSocket.
inline SOCKET socketOf(SocketHandle handle) { return static_cast<SOCKET>(handle); }
inline SocketHandle handleOf(SOCKET socket) { return static_cast<SocketHandle>(socket); }

}  // namespace kweave::platform::win32
