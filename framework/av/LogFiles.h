// Which of the three log files a new run goes on with. Any thread.
#pragma once

#include "framework/av/net/Common.h"
#include "framework/xplatform/common/Log.h"

namespace KELU::AV {

constexpr std::uint64_t maxLogFileBytes = 5 * 1024 * 1024;

/// The files in `folder`, which is created, starting with the first that has room. If none has, all are
/// removed.
LogPaths ChooseLogFiles(std::string folder);

}  // namespace KELU::AV
