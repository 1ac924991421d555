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
    QNetworkReply* send(QNetworkAccessManager& session, TuvelFile& file) override {
        return session.get(requestFor(file.url));
    }
    QUrl addressOf(const TuvelFile& file) const override { return file.url; }
};

}  // namespace kx
