#pragma once

// Shared by the JXDatabaseHelper_*.cpp files: statements on this thread's connection,
// bound values, logged failures and write transactions.

#include "core/model/StoreRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace StoreSql {

// This thread's connection (opened and migrated on first use); invalid when the
// store cannot be opened.
QSqlDatabase connection();

// A statement prepared on this thread's connection; logs and gives an inactive query
// on failure (exec then fails too).
QSqlQuery prepare(const QString &sql);
// Runs a prepared statement; a failure is logged with its error.
bool exec(QSqlQuery &query);
// Prepares and runs a statement without values.
bool run(const QString &sql);

QVariant value(const StoreText &text);
inline QVariant value(const QString &text)
{
    return value(StoreText(text));
}
StoreText text(const QSqlQuery &query, int column);

// A number read from the front of a text as the stored numbers are written ("%f");
// anything that does not start like a number reads as 0.
double leadingDouble(const StoreText &text);
// "%f", six decimals, whatever the locale.
QString fixed(double number);

// "a, b, c" of a column table's names, in table order.
template<typename Columns> QString columnList(const Columns &columns)
{
    QStringList names;
    for (const auto &column : columns)
        names << QLatin1String(column.name);
    return names.join(QLatin1String(", "));
}

// A row read from a query that selected columnList(columns), in the same order.
template<typename Row, typename Columns> Row readRow(const QSqlQuery &query, const Columns &columns)
{
    Row row;
    int index = 0;
    for (const auto &column : columns)
        row.*column.field = text(query, index++);
    Q_ASSERT_X(!query.isValid() || index == query.record().count(), "StoreSql::readRow",
               "the row's fields and the selected columns differ");
    return row;
}

// A write transaction that takes the write lock at once (BEGIN IMMEDIATE), so a
// writer waits for another instead of failing half-way; rolled back unless committed.
class WriteTransaction
{
public:
    WriteTransaction();
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    bool m_active = false;
};

} // namespace StoreSql
