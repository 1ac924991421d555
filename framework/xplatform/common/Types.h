// The framework's names for the standard library's texts, containers and lock.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kelu {

using strutf8 = std::string;
/// Bytes that need not be text.
using stream = std::string;
using CKELULock = std::mutex;

}  // namespace kelu

namespace kelustl {

using std::map;
using std::vector;

}  // namespace kelustl
