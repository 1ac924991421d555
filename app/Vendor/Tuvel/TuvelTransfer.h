// What the uploader and the downloader share: one request for each file, one after another, each timed.
//
// Each request has a connection of its own (ui::WebRequest), which a time-out, a cancel or an over-long
// reply closes on the spot. A request may go a minute without progress and four minutes in all, counted from
// when it leaves the queue of its host's connections. An upload succeeds only if the whole body went out
// and the server then answered; the bytes it reports are those the connection took. Of a reply
// only the first mebibyte is kept, for the error's text: an upload's reply, or an error body, that is longer
// ends the run as a transport failure whose code is the status.
//
// Main thread; callbacks never come from inside a call. Make one with std::make_shared: a run keeps it alive.
#pragma once

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "app/Vendor/Tuvel/TuvelFile.h"
#include "ui/core/WebRequest.h"

namespace kx {

struct TuvelError {
    static constexpr auto serviceDomain =
        "TuvelService";  ///< Its code is the HTTP status, its description the reply.
    static constexpr auto networkDomain = "TuvelNetwork";

    QString domain;
    int code = 0;
    QString description;

    bool isTransportError() const { return domain == networkDomain; }
};

struct TuvelProgress {
    qint64 totalUnitCount = 0;
    qint64 completedUnitCount = 0;
};

class TuvelTransfer : public std::enable_shared_from_this<TuvelTransfer> {
public:
    virtual ~TuvelTransfer() = default;

    void addFile(std::shared_ptr<TuvelFile> file) { files_.push_back(std::move(file)); }
    void addFiles(const std::vector<std::shared_ptr<TuvelFile>>& files) {
        files_.insert(files_.end(), files.begin(), files.end());
    }

    /// Stays true after a transport error, which ends the run without the all-done call, until it is stopped.
    bool isRunning() const { return isRunning_; }

protected:
    /// Only status 200 is a success.
    using Succeeded = std::function<void(int index, qint64 totalBytes, double seconds)>;
    using Failed = std::function<void(int index, const TuvelError& error, double seconds)>;
    using Progressed = std::function<void(int index, const TuvelProgress& progress, double seconds)>;
    using Completed = std::function<void()>;

    /// False while running, and without files.
    bool start();
    /// Drops the callbacks; the requests go on.
    void stop();
    bool cancel();

    /// The request for that file. Over HTTPS it trusts what the app's other clients trust.
    virtual ui::WebRequest::Head headFor(TuvelFile& file) = 0;
    /// Whether a successful reply may be of any length; it is read and dropped.
    virtual bool takesLongReplies() const { return false; }

    Succeeded succeeded_;
    Failed failed_;
    Progressed progressed_;
    Completed completed_;

private:
    struct Step;

    void runStep(int index);
    void finishStep(int index, const ui::WebRequest& request, const Step& step);
    std::optional<TuvelError> transportError(const ui::WebRequest& request, const Step& step) const;

    std::vector<std::shared_ptr<TuvelFile>> files_;
    QPointer<ui::WebRequest> currentTask_;
    bool isRunning_ = false;
    bool isCancelled_ = false;
};

}  // namespace kx
