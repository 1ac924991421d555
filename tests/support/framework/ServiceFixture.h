// The framework's service over TLS, with the process's settings pointed at it while it lives. Hold it as a
// member, before the clients that use it.
#pragma once

#include "standins/base/CertificateAuthority.h"
#include "standins/service/FrameworkService.h"
#include "tests/support/KeptSettings.h"

namespace test {

struct ServiceFixture {
    static constexpr std::uint32_t appId = standins::FrameworkService::sampleAppId;

    /// First of all, so that the settings are given back once the service has stopped.
    KeptSettings keptSettings;

    ServiceFixture();

    /// Waits for at least `count` calls of a path and returns all so far; fewer only after the time-out.
    std::vector<standins::ServiceCall> waitForCalls(const std::string& path, std::size_t count = 1) const;

    const std::string appSign = standins::FrameworkService::sampleAppSign();
    standins::CertificateAuthority authority;
    standins::FrameworkService service;
};

}  // namespace test
