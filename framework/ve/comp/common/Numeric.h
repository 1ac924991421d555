// Sample formats and the small arithmetic that all of the audio signal processing shares. Any thread.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <span>

namespace AVE {

/// 10 ms at the highest speech rate.
inline constexpr int maxFrameLength = 320;

constexpr bool isSpeechRate(int rateHz) {
    return rateHz == 8000 || rateHz == 16000 || rateHz == 32000;
}

/// The samples in 10 ms.
constexpr int frameLength(int rateHz) {
    return rateHz / 100;
}

template <typename T>
constexpr T saturate(int64_t value) {
    return static_cast<T>(
        std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

/// Clips to 16 bits and truncates; defined for every float.
inline int16_t toSample(float value) {
    return static_cast<int16_t>(std::fmin(std::fmax(value, -32768.0f), 32767.0f));
}

template <typename T>
constexpr T square(T value) {
    return value * value;
}

inline float dot(std::span<const float> a, std::span<const float> b) {
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0f);
}

inline float sum(std::span<const float> values) {
    return std::accumulate(values.begin(), values.end(), 0.0f);
}

inline float mean(std::span<const float> values) {
    return sum(values) / static_cast<float>(values.size());
}

/// One step of a first-order low-pass: `state` takes the share `rate` of `input`.
constexpr void smooth(float& state, float input, float rate) {
    state = (1 - rate) * state + rate * input;
}

inline float powerToDb(float power) {
    return 10 * std::log10(power);
}

inline float dbToPower(float db) {
    return std::pow(10.0f, db / 10);
}

/// Drops the oldest values of `history` and appends `fresh`.
template <typename History, typename Fresh>
void slideIn(History&& history, const Fresh& fresh) {
    std::ranges::copy(fresh, std::shift_left(history.begin(), history.end(), std::ssize(fresh)));
}

/// The table of formula(0), formula(1) and so on; a table of integers holds the nearest ones.
template <typename T, size_t size, typename Formula>
std::array<T, size> makeTable(Formula formula) {
    std::array<T, size> table{};
    for (size_t i = 0; i < size; ++i) {
        const double value = formula(static_cast<int>(i));
        table[i] = static_cast<T>(std::is_integral_v<T> ? std::round(value) : value);
    }
    return table;
}

/// Point `index` of the periodic Hann window of `length` points.
inline double hannWindow(int index, int length) {
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * index / length);
}

}  // namespace AVE
