/*
 * Appends each console message and a line break to one text under a mutex, since writers and
 * readers may be on different threads.
 */
#include "tests/support/app/ConsoleCapture.h"

#include "app/Common/Log/Logger.h"

namespace test {

ConsoleCapture::ConsoleCapture()
    : subscription_(kx::watchConsole([this](const QString& message) {
          const std::lock_guard lock(mutex_);
          text_ += message.toStdString() + '\n';
      })) {}

std::string ConsoleCapture::text() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

}  // namespace test
