// The file in which a local kit notes its calls, one JSON object a line: caches/kits/<kit>.jsonl.
// Main thread.
#pragma once

#include <QJsonObject>
#include <filesystem>

namespace kx {

class CallRecord {
public:
    explicit CallRecord(const std::string& kit);

    const std::filesystem::path& file() const { return file_; }

    /// Adds "call" and "time" to `arguments`.
    void write(const char* call, QJsonObject arguments) const;

    /// Tells keys apart without giving them away.
    static QString fingerprint(const QString& key);

private:
    std::filesystem::path file_;
};

}  // namespace kx
