// The named values of a query or form, as texts in the order in which they were set.
//
//     Parameters form{{"title", title}, {"gameId", 65}};   // an absent title is left out
#pragma once

#include <QString>
#include <concepts>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kx {

/// A text or a number; a boolean goes out as 1 or 0.
struct ParameterValue {
    ParameterValue(QString value) : text(std::move(value)) {}
    ParameterValue(const char* value) : text(value) {}
    ParameterValue(std::integral auto value) : text(QString::number(static_cast<qint64>(value))) {}
    ParameterValue(double value);

    QString text;
};

class Parameters {
public:
    using Entry = std::pair<QString, QString>;

    Parameters() = default;
    Parameters(std::initializer_list<std::pair<QString, ParameterValue>> entries);

    /// Replaces an earlier value of the key. Does nothing when the key or the value is absent.
    void safeSetValue(const QString& key, const ParameterValue& value);
    /// Sets each entry of `other`.
    void merge(const Parameters& other);

    /// Absent without such a key.
    QString value(const QString& key) const;

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool isEmpty() const { return entries_.empty(); }

    /// "a=1&b=2" with every reserved character escaped.
    QByteArray formEncoded() const;

    bool operator==(const Parameters&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace kx
