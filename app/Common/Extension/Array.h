// In-place operations on a std::vector, a QList or a QJsonArray. Each returns its container.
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

template <typename Array>
Array& reverseArray(Array& array) {
    std::reverse(array.begin(), array.end());
    return array;
}

template <typename Array>
Array& shuffleArray(Array& array) {
    std::shuffle(array.begin(), array.end(), *QRandomGenerator::global());
    return array;
}

}  // namespace kx
