// Posts each of its files as a form of its own, streamed from its source. See TuvelTransfer.
#pragma once

#include "app/Vendor/Tuvel/TuvelTransfer.h"

namespace kx {

class TuvelUploader final : public TuvelTransfer {
public:
    Succeeded& uploadOneFileSucceeded = succeeded_;
    Failed& uploadOneFileFailed = failed_;
    Progressed& uploadOneFileProgress = progressed_;
    Completed& uploadAllFilesComplete = completed_;

    bool startUploadWithURL(const QUrl& url);
    bool startUpload() { return start(); }
    bool cancelAllUploadTask() { return cancel(); }
    void stopUpload() { stop(); }

private:
    ui::WebRequest::Head headFor(TuvelFile& file) override;

    QUrl uploadUrl_;
};

}  // namespace kx
