// What an applicant has entered so far, as a plain value. Each page keeps its own copy; none is stored.
#pragma once

#include <QString>

namespace kx {

struct MPRegisterModel {
    static constexpr qint64 female = 1;
    static constexpr qint64 male = 2;

    QString username;  ///< The legal name.
    qint64 gender = 0;
    bool isForeign = false;  ///< Will broadcast from abroad.
    QString qq;
    QString IDNo;
    QString gameId;
    QString gameName;
    QString verifyData;  ///< Of the liveness check, in Base64; absent if that was skipped.
    // The server's references to the three photos.
    QString idcardFront;
    QString idcardBack;
    QString idcardHold;
};

}  // namespace kx
