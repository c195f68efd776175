// hold-file PATH SHARING RELEASE: opens PATH for reading as another program
// would (a text editor, or the original tool keeping its mode file open),
// with the sharing it names, says so on standard output and keeps the file
// open until the file RELEASE exists, then closes it.
//
//   SHARING  read | read-write | read-write-delete | none
//
// Exit: 0 held and released; 1 the file could not be opened (the Win32
// error is printed); 2 usage; 3 RELEASE never appeared within a minute, so
// a script that died cannot leave the file held for good.
#include <windows.h>

#include <cstdio>
#include <string>

#include "wide_args.h"

namespace {

struct SharingWord {
    const wchar_t* word;
    DWORD flags;
};

constexpr SharingWord kSharings[] = {
    {L"read", FILE_SHARE_READ},
    {L"read-write", FILE_SHARE_READ | FILE_SHARE_WRITE},
    {L"read-write-delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    {L"none", 0},
};

constexpr DWORD kReleasePollMs = 20;
constexpr DWORD kGiveUpMs = 60000;

bool exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main() {
    using kweave::wintest::narrow;
    const std::vector<std::wstring> args = kweave::wintest::wideArguments();
    const SharingWord* sharing = nullptr;
    for (const SharingWord& s : kSharings) {
        if (args.size() == 4 && args[2] == s.word) sharing = &s;
    }
    if (sharing == nullptr) {
        std::fprintf(stderr, "usage: hold-file PATH read|read-write|read-write-delete|none RELEASE\n");
        return 2;
    }
    const std::wstring& path = args[1];
    const std::wstring& release = args[3];
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, sharing->flags, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("hold-file: cannot open %s: error %lu\n", narrow(path).c_str(), ::GetLastError());
        return 1;
    }
    std::printf("hold-file: holding %s (sharing %s)\n", narrow(path).c_str(), narrow(sharing->word).c_str());
    std::fflush(stdout);
    DWORD waited = 0;
    while (!exists(release) && waited < kGiveUpMs) {
        ::Sleep(kReleasePollMs);
        waited += kReleasePollMs;
    }
    ::CloseHandle(file);
    if (waited >= kGiveUpMs) {
        std::printf("hold-file: no release within %lu s; closed\n", kGiveUpMs / 1000);
        return 3;
    }
    std::printf("hold-file: released\n");
    return 0;
}
