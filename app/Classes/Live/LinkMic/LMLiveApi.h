// The app's one link-mic service object: whether the platform offers link-mic at this hour. Main thread.
#pragma once

#include <QString>

namespace kx {

class LMLiveApi {
public:
    /// Any other status means on at any time.
    static constexpr qint64 serviceOff = 0;
    static constexpr qint64 serviceInDailyWindow = 1;

    static LMLiveApi& shareInstance();

    /// Does not wait. Without a good answer the three values below stay as they are.
    void reqServiceStatus();
    bool serviceAvailable() const;
    /// Whether now lies between these two times of today. A time that does not parse closes the window.
    static bool isTimeBetween(const QString& start, const QString& end);

    qint64 serviceStatus = serviceInDailyWindow;
    QString startTime = "00:00:00";
    QString endTime = "23:59:59";

private:
    LMLiveApi() = default;
};

}  // namespace kx
