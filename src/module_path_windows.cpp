#include <cpplocate/cpplocate.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <windows.h>

namespace cpplocate {

// The folder of the running executable, from Windows itself. The narrow string is UTF-8,
// as the C++ library reads it back when it is made a path again.
std::string getModulePath() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
                GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "cannot find the game's own executable");
        }
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return std::filesystem::path(name).parent_path().string();
}

} // namespace cpplocate
