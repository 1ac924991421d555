/*
 * Keeps the named texts of a query or form in a vector, where a key is found by linear search. The
 * list constructor and merge() both go through safeSetValue(), which keeps keys unique and drops
 * absent ones, and formEncoded() writes the pairs in the order of the vector.
 */
#include "app/Common/Extension/Parameters.h"

#include <QByteArrayList>
#include <QLocale>
#include <algorithm>

namespace kx {

ParameterValue::ParameterValue(double value)
    : text(QString::number(value, 'f', QLocale::FloatingPointShortest)) {}

Parameters::Parameters(std::initializer_list<std::pair<QString, ParameterValue>> entries) {
    for (const auto& [key, value] : entries) {
        safeSetValue(key, value);
    }
}

void Parameters::safeSetValue(const QString& key, const ParameterValue& value) {
    // Only null counts as absent: an empty text is stored and goes out as "a=".
    if (key.isNull() || value.text.isNull()) {
        return;
    }
    if (const auto entry = std::ranges::find(entries_, key, &Entry::first); entry != entries_.end()) {
        // Overwriting in place keeps the order: after a, b and a again, a still comes first.
        entry->second = value.text;
    } else {
        entries_.emplace_back(key, value.text);
    }
}

void Parameters::merge(const Parameters& other) {
    for (const auto& [key, text] : other) {
        safeSetValue(key, text);
    }
}

QString Parameters::value(const QString& key) const {
    const auto entry = std::ranges::find(entries_, key, &Entry::first);
    return entry == entries_.end() ? QString() : entry->second;
}

QByteArray Parameters::formEncoded() const {
    QByteArrayList pairs;
    for (const auto& [key, text] : entries_) {
        pairs.append(key.toUtf8().toPercentEncoding() + '=' + text.toUtf8().toPercentEncoding());
    }
    return pairs.join('&');
}

}  // namespace kx
