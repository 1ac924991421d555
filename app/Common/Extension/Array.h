// In-place operations on a std::vector, a QList or a QJsonArray. Any thread.
#pragma once

#include <QRandomGenerator>
#include <algorithm>

namespace kx {

/// Appends, in order, each element that `array` does not hold yet.
template <typename Array>
Array& addObjectWithArrayWithoutDuplicate(Array& array, const Array& additions) {
    for (const auto& element : additions) {
        if (std::find(array.cbegin(), array.cend(), element) == array.cend()) {
            array.push_back(element);
        }
    }
    return array;
}

/// By value, since the standard algorithms cannot swap the elements of a QJsonArray.
template <typename Array>
void exchangeElements(Array& array, qsizetype first, qsizetype second) {
    const auto kept = array.at(first);
    array[first] = array.at(second);
    array[second] = kept;
}

template <typename Array>
Array& reverseArray(Array& array) {
    for (qsizetype front = 0, back = std::ssize(array) - 1; front < back; ++front, --back) {
        exchangeElements(array, front, back);
    }
    return array;
}

template <typename Array>
Array& shuffleArray(Array& array) {
    for (qint64 remaining = std::ssize(array); remaining > 1; --remaining) {
        exchangeElements(array, remaining - 1, QRandomGenerator::global()->bounded(remaining));
    }
    return array;
}

}  // namespace kx
