/*
 * Gives tests a running framework service: the certificate authority is built before the service
 * that takes its address, and the service's settings then overlay the process's, so clients have
 * to be made after this.
 */
#include "tests/support/framework/ServiceFixture.h"

#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace test {

ServiceFixture::ServiceFixture() : authority(scratchFolder()), service({.tls = &authority}) {
    platform::settings().overlayText(service.settingsOverlay().dump(), "the framework's service");
}

std::vector<standins::ServiceCall> ServiceFixture::waitForCalls(const std::string& path,
                                                                std::size_t count) const {
    std::ignore = waitUntil([&] { return service.calls(path).size() >= count; });
    return service.calls(path);
}

}  // namespace test
