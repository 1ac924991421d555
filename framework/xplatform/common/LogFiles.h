// Three scrambled files, written in rotation. One thread at a time.
//
// A file is filled to its last byte, even in the middle of a line, so that a later run tells a full file
// from the current one by its size alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/xplatform/common/Log.h"
#include "platform/core/UniqueHandle.h"

namespace kelu {

/// XOR with the repeated key, for bytes that begin at `offset` of their file. It is its own inverse.
std::string ScrambleLog(std::string bytes, std::string_view key, std::uint64_t offset = 0);

class LogFiles {
public:
    LogFiles(LogPaths paths, std::uint64_t maxFileBytes, std::string key);

    const LogPaths& GetPaths() const { return paths_; }

    /// What cannot be written is lost.
    void Write(std::string_view text);

private:
    void Open(int flags);

    const LogPaths paths_;
    const std::uint64_t maxFileBytes_;
    const std::string key_;
    std::size_t current_ = 0;
    std::uint64_t size_ = 0;
    platform::FileDescriptor file_;
};

}  // namespace kelu
