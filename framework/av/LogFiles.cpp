#include "framework/av/LogFiles.h"

#include <algorithm>

namespace KELU::AV {

LogPaths ChooseLogFiles(std::string folder) {
    namespace fs = std::filesystem;
    if (folder.ends_with('\\')) {
        folder.pop_back();
    }
    const fs::path base = folder;
    std::error_code ignored;  // Without the folder there is no log, which stops nothing else.
    fs::create_directories(base, ignored);

    LogPaths paths{base / "keluavlog1.txt", base / "keluavlog2.txt", base / "keluavlog3.txt"};
    const auto current = std::ranges::find_if(paths, [](const fs::path& path) {
        std::error_code missing;
        return fs::file_size(path, missing) < maxLogFileBytes || missing;
    });
    if (current == paths.end()) {
        for (const auto& path : paths) {
            fs::remove(path, ignored);
        }
    } else {
        std::rotate(paths.begin(), current, paths.end());  // ranges::rotate fails to build with clang 14.
    }
    return paths;
}

}  // namespace KELU::AV
