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
    const platform::SetAside aside = platform::setAsideDamaged(file, "The database");
    logError(QString::fromStdString(aside.line));
    return aside.done;
}

}  // namespace

void Database::Closer::operator()(sqlite3* handle) const {
    sqlite3_close(handle);
}

Database::Database(const std::filesystem::path& file) : file_(file) {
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
    // SQLite may have given up the whole transaction at the failure already; a change run now would be
    // committed on its own.
    if (inTransaction_ && failure_ && !sqlite3_stmt_readonly(prepared)) {
        return std::nullopt;
    }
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
    if (status == SQLITE_DONE) {
        return rows;
    }
    if (!sqlite3_stmt_readonly(prepared)) {
        notWritten(sqlite3_errmsg(handle_.get()));
    }
    return std::nullopt;
}

bool Database::transaction(const std::function<void()>& change) {
    const std::lock_guard lock(mutex_);
    if (!execute("BEGIN IMMEDIATE")) {
        if (handle_) {
            notWritten(sqlite3_errmsg(handle_.get()));
        }
        return false;
    }
    inTransaction_ = true;
    failure_.reset();
    change();
    inTransaction_ = false;
    // A change that failed halfway must not be committed with the rest, which would be a state that never
    // was.
    if (!failure_ && execute("COMMIT")) {
        return true;
    }
    const std::string reason = failure_.value_or(sqlite3_errmsg(handle_.get()));
    failure_.reset();
    execute("ROLLBACK");
    notWritten(reason);
    return false;
}

void Database::notWritten(const std::string& reason) {
    if (inTransaction_) {
        // The transaction tells, once for all of its statements.
        failure_ = failure_.value_or(reason);
        return;
    }
    logError(QString::fromStdString("The database " + file_.string() + " cannot be written: " + reason));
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
