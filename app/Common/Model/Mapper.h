// Turns JSON objects into models and back. Any thread.
//
// A model names its fields once, for both directions:
//
//     struct KXGameItem {
//         QString ID;
//         QString name_;
//         qint64 weight = 0;
//
//         void map(Mapper& field) {
//             field("id", ID);
//             field("name", name_, [this](const QString& name) { setName(name); });
//             field("weight", weight);
//         }
//     };
//
//     std::optional<KXGameItem> game = fromJson<KXGameItem>(value);
//
// Fields are filled in the order of map(), whatever the order of the JSON. A value that is missing, null
// or of an unusable kind leaves the field as it is; numbers and texts convert both ways. On the way out,
// absent fields (a null QString, an empty optional) are left out.
//
// A field may be a QString, a boolean, a number, an enum, a QJsonValue or QJsonArray (kept as it came), a
// model, or a std::optional or std::vector of those.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "app/Common/Extension/Json.h"

namespace kx {

class Mapper;

template <typename T>
concept Model = requires(T model, Mapper& mapper) {
    model.map(mapper);
};

class Mapper {
public:
    template <typename T>
    void operator()(const char* key, T& field) {
        (*this)(key, field, [&field](T value) { field = std::move(value); });
    }

    /// For a field with a setter: reading calls `set` in place of assigning.
    template <typename T, typename Setter>
    void operator()(const char* key, const T& field, Setter set) {
        if (direction_ == Direction::toJson) {
            store(key, encode(field));
        } else if (T value{}; decode(object_.value(QLatin1String(key)), value)) {
            set(std::move(value));
        }
    }

    /// Each returns false, and leaves `field` alone, for a value that does not fit.
    static bool decode(const QJsonValue& json, QString& field);
    static bool decode(const QJsonValue& json, bool& field);
    static bool decode(const QJsonValue& json, double& field);
    static bool decode(const QJsonValue& json, QJsonValue& field);
    static bool decode(const QJsonValue& json, QJsonArray& field);

    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    static bool decode(const QJsonValue& json, T& field) {
        const auto value = asInteger(json);
        field = value ? static_cast<T>(*value) : field;
        return value.has_value();
    }

    template <Model T>
    static bool decode(const QJsonValue& json, T& field) {
        Mapper mapper(Direction::fromJson, json.toObject());
        field.map(mapper);
        return json.isObject();
    }

    template <typename T>
    static bool decode(const QJsonValue& json, std::optional<T>& field) {
        T value{};
        if (!decode(json, value)) {
            return false;
        }
        field = std::move(value);
        return true;
    }

    template <typename T>
    static bool decode(const QJsonValue& json, std::vector<T>& field) {
        for (const QJsonValue element : json.toArray()) {
            if (T value{}; decode(element, value)) {
                field.push_back(std::move(value));
            }
        }
        return json.isArray();
    }

    /// Null for an absent field.
    static QJsonValue encode(const QString& field);
    static QJsonValue encode(bool field) { return field; }
    static QJsonValue encode(double field) { return field; }
    static QJsonValue encode(const QJsonValue& field) { return field; }
    static QJsonValue encode(const QJsonArray& field) { return field; }

    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    static QJsonValue encode(T field) { return static_cast<qint64>(field); }

    /// Takes a copy, because map() serves both directions and so is not const.
    template <Model T>
    static QJsonValue encode(T field) {
        Mapper mapper(Direction::toJson, {});
        field.map(mapper);
        return mapper.object_;
    }

    template <typename T>
    static QJsonValue encode(const std::optional<T>& field) {
        return field ? encode(*field) : QJsonValue();
    }

    template <typename T>
    static QJsonValue encode(const std::vector<T>& field) {
        QJsonArray array;
        for (const T& element : field) {
            array.append(encode(element));
        }
        return array;
    }

private:
    enum class Direction { fromJson, toJson };

    Mapper(Direction direction, QJsonObject object);
    void store(const char* key, const QJsonValue& value);

    Direction direction_;
    QJsonObject object_;
};

/// Nothing unless `json` is an object.
template <Model T>
std::optional<T> fromJson(const QJsonValue& json) {
    std::optional<T> model;
    Mapper::decode(json, model);
    return model;
}

/// Null unless `json` is an object.
template <Model T>
std::shared_ptr<T> sharedFromJson(const QJsonValue& json) {
    auto model = fromJson<T>(json);
    return model ? std::make_shared<T>(std::move(*model)) : nullptr;
}

/// One model for each object of the array; empty for anything but an array.
template <Model T>
std::vector<T> listFromJson(const QJsonValue& json) {
    std::vector<T> models;
    Mapper::decode(json, models);
    return models;
}

template <Model T>
QJsonObject toJson(const T& model) {
    return Mapper::encode(model).toObject();
}

}  // namespace kx
