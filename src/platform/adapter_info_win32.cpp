// The adapters from GetAdaptersAddresses: the adapter's own type number
// tells Ethernet, Wi-Fi and loopback apart, and its friendly name ("Ethernet
// 2") is the name a person gives to --interface.
#include <winsock2.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "adapter_info.h"

namespace kweave::platform {
namespace {

// Two calls: the first asks for the size, which with length -1 counts the terminating null; the
// second fills the string, and the null is cut off. L"Ethernet 2" gives size 11 and ten bytes of
// text. Null, empty or failed input (size 0) gives the empty string.
std::string utf8Of(const wchar_t* wide) {
    if (wide == nullptr || *wide == L'\0') return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

Ipv4Bytes maskOfLength(unsigned length) {
    // A prefix length becomes a mask with its highest bits set: 24 gives 0xFFFFFF00, that is
    // {255,255,255,0}. Lengths 0 and 32 or more are handled apart, because shifting a 32-bit value
    // by 32 is undefined.
    const std::uint32_t mask = length == 0 ? 0 : length >= 32 ? 0xFFFFFFFFu : ~std::uint32_t{0} << (32 - length);
    return {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
            static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
}

}  // namespace

std::optional<std::vector<AdapterInfo>> systemAdapters() {
    // Anycast, multicast and DNS server lists are skipped; only unicast addresses are read.
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    // On ERROR_BUFFER_OVERFLOW the call writes the size it needs into size, and the next try
    // resizes the buffer to it.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list may grow between the call that sizes it and the one that reads it.
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = ::GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                        reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    // No adapters at all is an empty list, not a failure; any other error, including an overflow
    // still left after four tries, gives nothing.
    if (result == ERROR_NO_DATA) return std::vector<AdapterInfo>{};
    if (result != NO_ERROR) return std::nullopt;
    std::vector<AdapterInfo> adapters;
    // Every adapter is kept, including down ones and ones without IPv4.
    for (auto* it = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); it != nullptr; it = it->Next) {
        AdapterInfo& adapter = adapters.emplace_back();
        adapter.name = it->AdapterName != nullptr ? it->AdapterName : "";
        adapter.friendlyName = utf8Of(it->FriendlyName);
        // Without a friendly name, the adapter's GUID name stands in.
        if (adapter.friendlyName.empty()) adapter.friendlyName = adapter.name;
        adapter.ifType = static_cast<int>(it->IfType);
        adapter.kind = kindOfIfType(adapter.ifType);
        adapter.up = it->OperStatus == IfOperStatusUp;
        for (auto* unicast = it->FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (address == nullptr || address->sa_family != AF_INET) continue;
            AdapterAddress& entry = adapter.ipv4.emplace_back();
            // Each address is labelled with the adapter's friendly name; Windows has no labelled
            // extra addresses.
            entry.label = adapter.friendlyName;
            std::memcpy(entry.address.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
            // The netmask is always set, built from the on-link prefix length.
            entry.netmask = maskOfLength(unicast->OnLinkPrefixLength);
        }
    }
    return adapters;
}

}  // namespace kweave::platform
