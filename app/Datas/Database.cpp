#include "app/Datas/Database.h"

#include <sqlite3.h>

#include "app/Common/Log/Logger.h"
#include "platform/core/UniqueHandle.h"
#include "platform/storage/Files.h"

namespace kx {
namespace {

constexpr int busyTimeoutMs = 2000;

using Statement = platform::UniqueHandle<sqlite3_stmt, sqlite3_finalize>;

int bind(sqlite3_stmt* statement, int index, const Database::Argument& argument) {
    if (const auto* text = std::get_if<QString>(&argument)) {
        const QByteArray bytes = text->toUtf8();
        return sqlite3_bind_text64(statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    if (const auto* whole = std::get_if<qint64>(&argument)) {
        return sqlite3_bind_int64(statement, index, *whole);
    }
    return sqlite3_bind_double(statement, index, std::get<double>(argument));
}

QStringList currentRow(sqlite3_stmt* statement) {
    QStringList row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        row.append(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    }
    return row;
}

/// Renames the file to a name that is not taken. Returns whether that worked.
bool setAside(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path aside = file.string() + ".damaged";
    for (int number = 2; std::filesystem::exists(aside, error); ++number) {
        aside = file.string() + ".damaged" + std::to_string(number);
    }
    std::filesystem::rename(file, aside, error);
    const std::string outcome =
        error ? "it cannot be set aside: " + error.message() : "it is now " + aside.string();
    logError(QString::fromStdString("The database " + file.string() + " is damaged; " + outcome));
    return !error;
}

}  // namespace

void Database::Closer::operator()(sqlite3* handle) const {
    sqlite3_close(handle);
}

Database::Database(const std::filesystem::path& file) {
    open(file);
    if (handle_ && isDamaged()) {
        handle_.reset();
        if (setAside(file)) {
            open(file);
        }
    }
}

std::optional<Database::Rows> Database::execute(const QString& sql, const std::vector<Argument>& arguments) {
    const std::lock_guard lock(mutex_);
    sqlite3_stmt* prepared = nullptr;
    if (!handle_ ||
        sqlite3_prepare_v2(handle_.get(), sql.toUtf8().constData(), -1, &prepared, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    const Statement statement(prepared);
    int index = 0;
    for (const Argument& argument : arguments) {
        if (bind(prepared, ++index, argument) != SQLITE_OK) {
            return std::nullopt;
        }
    }
    Rows rows;
    int status = SQLITE_OK;
    while ((status = sqlite3_step(prepared)) == SQLITE_ROW) {
        rows.push_back(currentRow(prepared));
    }
    return status == SQLITE_DONE ? std::optional(std::move(rows)) : std::nullopt;
}

bool Database::transaction(const std::function<void()>& change) {
    const std::lock_guard lock(mutex_);
    if (!execute("BEGIN IMMEDIATE")) {
        return false;
    }
    change();
    if (execute("COMMIT")) {
        return true;
    }
    execute("ROLLBACK");
    return false;
}

void Database::open(const std::filesystem::path& file) {
    // SQLite would create the file readable by everyone.
    if (std::error_code error; !std::filesystem::exists(file, error) && !error) {
        platform::writeFile(file, "");
    }
    sqlite3* opened = nullptr;
    const int status =
        sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    handle_.reset(opened);
    if (status != SQLITE_OK) {
        handle_.reset();
        logError(QString("The database %1 cannot be opened: %2").arg(file.c_str(), sqlite3_errstr(status)));
        return;
    }
    sqlite3_busy_timeout(opened, busyTimeoutMs);
}

bool Database::isDamaged() {
    if (const auto findings = execute("PRAGMA quick_check")) {
        return *findings != Rows{{"ok"}};
    }
    const int status = sqlite3_errcode(handle_.get());
    return status == SQLITE_NOTADB || status == SQLITE_CORRUPT;
}

}  // namespace kx
