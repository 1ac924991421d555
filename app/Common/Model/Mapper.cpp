/*
 * Holds the conversions of the mapper that need no template. Each decode() turns the JSON value
 * into an optional and leaves it to assign() to fill the field or keep it, while encode() and
 * store() together leave absent fields out of the object.
 */
#include "app/Common/Model/Mapper.h"

namespace kx {
namespace {

// Without a value the field is assigned to itself, so a default set in the model survives.
template <typename T>
bool assign(const std::optional<T>& value, T& field) {
    field = value.value_or(field);
    return value.has_value();
}

}  // namespace

Mapper::Mapper(Direction direction, QJsonObject object) : direction_(direction), object_(std::move(object)) {}

bool Mapper::decode(const QJsonValue& json, QString& field) {
    return assign(asText(json), field);
}

bool Mapper::decode(const QJsonValue& json, bool& field) {
    return assign(asBool(json), field);
}

bool Mapper::decode(const QJsonValue& json, double& field) {
    return assign(asDouble(json), field);
}

bool Mapper::decode(const QJsonValue& json, QJsonValue& field) {
    return assign(isEmpty(json) ? std::nullopt : std::optional(json), field);
}

bool Mapper::decode(const QJsonValue& json, QJsonArray& field) {
    // toArray() gives an empty array for other kinds, which would wipe the field, so the kind is
    // tested first.
    return assign(json.isArray() ? std::optional(json.toArray()) : std::nullopt, field);
}

QJsonValue Mapper::encode(const QString& field) {
    // A null QString must become JSON null for store() to skip it; "" is written.
    return field.isNull() ? QJsonValue() : QJsonValue(field);
}

void Mapper::store(const char* key, const QJsonValue& value) {
    if (!isEmpty(value)) {
        object_.insert(QLatin1String(key), value);
    }
}

}  // namespace kx
