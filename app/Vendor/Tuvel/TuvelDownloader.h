// Times a GET of each of its files' addresses; the bytes go to no one. See TuvelTransfer.
#pragma once

#include "app/Vendor/Tuvel/TuvelTransfer.h"

namespace kx {

class TuvelDownloader final : public TuvelTransfer {
public:
    Succeeded& DownloadOneFileSucceeded = succeeded_;
    Failed& DownloadOneFileFailed = failed_;
    /// Counts the bytes sent, of which a GET has none.
    Progressed& DownloadOneFileProgress = progressed_;
    Completed& DownloadAllFilesComplete = completed_;

    bool startDownload() { return start(); }
    bool cancelAllDownloadTask() { return cancel(); }
    void stopDownload() { stop(); }

private:
    bool takesLongReplies() const override { return true; }
    ui::WebRequest::Head headFor(TuvelFile& file) override {
        return ui::WebRequest::Head{.url = QUrl(file.url)};
    }
};

}  // namespace kx
