// A stable identifier of 40 hexadecimal digits that the user's apps share. Main thread.
//
// The app keeps its own copy in its user defaults. Further copies lie in up to 100 slots outside its
// folders, which every app of this scheme reads; a new app adopts the value that most of them hold.
#pragma once

#include <QString>
#include <filesystem>

namespace kx::KXDeviceID {

constexpr auto errorDomain = "org.DeviceID";

enum class ErrorCode { none = 0, optedOut = 1, compromised = 2 };

/// The code is for information: there is an identifier in every case.
struct Answer {
    QString value;
    ErrorCode code = ErrorCode::none;
    QString description;
};

QString value();
Answer valueWithError();

/// While the user has opted out, the identifier is forty zeros. Returns whether the choice could be saved;
/// when it could not, the identifier stays as it was.
bool setOptOut(bool optOut);

/// The file of a slot, 0 to 99.
std::filesystem::path slotFile(int index);

}  // namespace kx::KXDeviceID
