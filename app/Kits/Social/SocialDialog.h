// The one question that a social network asks before it signs somebody in or shares a page. Main thread.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kx {

struct SocialDialog {
    QString title;
    QString explanation;
    QString placeholder;
    QString actionTitle;
    bool needsText = false;

    /// `answered` gets what was typed, or nothing when the user has closed the dialog.
    void open(std::function<void(const std::optional<QString>& text)> answered) const;
};

}  // namespace kx
