// The framework's service over TLS, with the process's settings pointed at it. Hold it as a member, before
// the clients that use it.
#pragma once

#include "standins/base/CertificateAuthority.h"
#include "standins/service/FrameworkService.h"

namespace test {

struct ServiceFixture {
    static constexpr std::uint32_t appId = standins::FrameworkService::sampleAppId;

    ServiceFixture();

    /// Waits for at least `count` calls of a path and returns all so far; fewer only after the time-out.
    std::vector<standins::ServiceCall> waitForCalls(const std::string& path, std::size_t count = 1) const;

    const std::string appSign = standins::FrameworkService::sampleAppSign();
    standins::CertificateAuthority authority;
    standins::FrameworkService service;
};

}  // namespace test
