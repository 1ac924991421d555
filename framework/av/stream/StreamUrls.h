// Taking stream names and addresses apart, and filling the service's templates. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KELU::AV {

constexpr std::string_view kLocalFilePrefix = "file://";

struct StreamParams {
    std::string id;
    std::string params;  ///< What follows the first '?'.
};

StreamParams CrackStreamParams(std::string_view text);
std::string AddParamsToUrl(const std::string& url, const std::string& params);

/// The name under which the service knows a stream; the test environment keeps its apps apart by a prefix.
std::string ServiceStreamName(const std::string& name, std::uint32_t appID, bool isTest);

/// Nothing for an empty name, or a template without "{STREAM_NAME}".
std::optional<std::string> FormatUrl(std::string urlTemplate, const std::string& name, std::uint32_t appID,
                                     bool isTest);

/// The first segment of a path that has a further one, else empty.
std::string CrackAppNameFromUrl(std::string_view url);

struct DispatchQuery {
    std::string idName;
    std::string appName;
    std::string streamName;
    std::string type;  ///< "push" or "pull".
};

/// The filled template, and then the same path on `host` over plain HTTP. None if the template is empty, or
/// asks for a user and there is none.
std::vector<std::string> GenerateDispatchQueryUrl(std::string urlTemplate, const std::string& host,
                                                  const DispatchQuery& query);

/// The parameter by which a media server checks a publisher, while the service's open-auth switch is on.
std::string ConstructKeluID(std::uint32_t appID, const std::string& streamAlias, const std::string& idName);

}  // namespace KELU::AV
