// Where the process keeps its files. Any thread.
//
// The writable folders lie below "KXAnchorTool" in the XDG folders. Each is created, for its owner only,
// when it is asked for.
#pragma once

#include <filesystem>

namespace platform::folders {

std::filesystem::path documents();  ///< $XDG_DATA_HOME/KXAnchorTool/Documents
std::filesystem::path caches();     ///< $XDG_CACHE_HOME/KXAnchorTool/caches
std::filesystem::path temporary();  ///< $XDG_CACHE_HOME/KXAnchorTool/tmp
std::filesystem::path config();     ///< $XDG_CONFIG_HOME/KXAnchorTool

/// The read-only folder that holds resources/ and config/: $KX_ROOT, else the checkout that was built.
std::filesystem::path installation();
std::filesystem::path resources();

}  // namespace platform::folders
