// The input limit of the phone forms. Main thread.
#pragma once

#include "ui/controls/TextField.h"

namespace kx {

constexpr qsizetype smsCodeLength = 6;

/// After each edit, cuts the text to that many UTF-16 units.
inline void limitLength(ui::TextField* field, qsizetype limit) {
    field->onChange = [field, limit](const QString& text) {
        if (text.size() > limit) {
            field->setText(text.left(limit));
        }
    };
}

}  // namespace kx
