#pragma once

#include <string>

namespace cpplocate {

// The directory that holds the running executable, symbolic links resolved.
std::string getModulePath();

} // namespace cpplocate
