// The compiled-in menu description: the lines of the files of menus/ joined
// by the build (menus/CMakeLists.txt), ended by a null entry.
#pragma once

namespace vergol {
const char* const* CompiledMenuLines();
}  // namespace vergol
