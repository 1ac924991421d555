// An owner-only SQLite file. Any thread; statements and transactions run one at a time.
#pragma once

#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace kx {

class Database {
public:
    using Argument = std::variant<QString, qint64, double>;
    /// Each row holds its columns as texts; NULL is an absent one.
    using Rows = std::vector<QStringList>;

    /// Creates the file if need be. A damaged one is set aside, under a name that the console tells, and
    /// an empty one takes its place. If none can be opened, every statement fails.
    explicit Database(const std::filesystem::path& file);

    /// Runs one statement, with `arguments` bound to its "?". Nothing if it fails; a change that fails also
    /// gives a line.
    std::optional<Rows> execute(const QString& sql, const std::vector<Argument>& arguments = {});

    /// Runs the statements that `change` executes, on this thread, as one: a crash keeps all of their
    /// changes or none. Other threads wait. False, with nothing changed and one line, if one of them failed
    /// or it could not be committed; the changes that it asks for after a failure are not run.
    bool transaction(const std::function<void()>& change);

private:
    struct Closer {
        void operator()(sqlite3* handle) const;
    };

    void open(const std::filesystem::path& file);
    bool isDamaged();
    void notWritten(const std::string& reason);

    std::filesystem::path file_;
    std::recursive_mutex mutex_;
    std::unique_ptr<sqlite3, Closer> handle_;
    bool inTransaction_ = false;
    /// Why the first change of the transaction under way failed.
    std::optional<std::string> failure_;
};

}  // namespace kx
