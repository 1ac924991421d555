// Zips the log files and sends them to the service. Lives on "mt"; the archive is made on "log".
#pragma once

#include <string>

#include "framework/av/net/Common.h"
#include "framework/xplatform/common/Scope.h"

namespace KELU::AV {

class Services;

class LogUploader {
public:
    explicit LogUploader(Services& services) : services_(services) {}

    void Init() { isInited_ = true; }
    /// Abandons the steps that are still to come.
    void Uninit();

    /// Without `force` the service is asked first whether it wants this user's logs.
    /// False when the layer is not initialised or the same is already pending.
    bool UploadLogFile(bool force);

private:
    void CheckWhiteList();
    void Upload();
    void Send(const std::string& archive);

    Services& services_;
    bool isInited_ = false;
    bool isChecking_ = false;
    bool isUploading_ = false;
    CScopeSource scope_;
};

}  // namespace KELU::AV
