#pragma once

#include "db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pyt {

// Raised when a name the table needs is missing; the text is for the user.
class NameRefused : public std::runtime_error
{
public:
    explicit NameRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Units of measure (`sandan`): the names the stock-in and order windows offer.
class UnitStore
{
public:
    explicit UnitStore(Database &db) : m_db(db) {}

    static QString listSql() { return QStringLiteral("select * from sandan"); }
    QStringList names();
    // Stores the name as typed; a blank name is refused with NameRefused.
    qint64 add(const QString &name);
    void remove(qint64 id);

private:
    Database &m_db;
};

// Warehouses (`canku`) with their manager.
class WarehouseStore
{
public:
    explicit WarehouseStore(Database &db) : m_db(db) {}

    static QString listSql() { return QStringLiteral("select * from canku"); }
    QStringList names();
    // Employee names the manager list offers.
    QStringList managerNames();
    // A blank name is refused with NameRefused; a database refusal throws DbError.
    qint64 add(const QString &name, const QString &manager, const QDateTime &since,
               const QString &shopLogin);
    void remove(qint64 id);

private:
    Database &m_db;
};

} // namespace pyt
