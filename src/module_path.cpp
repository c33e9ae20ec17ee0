/*
 * Resolves Linux's /proc/self/exe link to the executable's folder, throwing on failure.
 */
#include <cpplocate/cpplocate.h>
#include <filesystem>

namespace cpplocate {

std::string getModulePath() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

} // namespace cpplocate
