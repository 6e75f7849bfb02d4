/*
 * Reads and writes two name lists, units in sandan and warehouses in canku; each add refuses a
 * blank name before any insert and returns the new row's ID.
 */
#include "stock/name_lists.h"

#include "db/textfmt.h"

namespace pyt {

// Returns the first column of every row, as text.
static QStringList column(Database &db, const QString &sql)
{
    QStringList out;
    for (const QVariantList &row : db.rows(sql))
        out << row.at(0).toString();
    return out;
}

QStringList UnitStore::names()
{
    return column(m_db, QStringLiteral("select ZanMuName from sandan"));
}

qint64 UnitStore::add(const QString &name)
{
    // A name made only of blanks counts as blank, but a name that passes is stored untrimmed.
    if (name.trimmed().isEmpty())
        throw NameRefused(QStringLiteral("请输入商品单位！"));
    m_db.exec(QStringLiteral("insert into sandan (ZanMuName) values (?)"), {name});
    return m_db.lastInsertId();
}

void UnitStore::remove(qint64 id)
{
    m_db.execute(QStringLiteral("delete from sandan where ID=?"), {id});
}

QStringList WarehouseStore::names()
{
    return column(m_db, QStringLiteral("select ZanMuName from canku"));
}

QStringList WarehouseStore::managerNames()
{
    return column(m_db, QStringLiteral("select cName from Jibenxing"));
}

qint64 WarehouseStore::add(const QString &name, const QString &manager, const QDateTime &since,
                           const QString &shopLogin)
{
    if (name.trimmed().isEmpty())
        throw NameRefused(QStringLiteral("请输入仓库名称！"));
    // The start date is stored as text through dateTimeText.
    m_db.exec(QStringLiteral("insert into canku (ZanMuName, caiwali, zuDate, YesDenLuMi) "
                             "values (?, ?, ?, ?)"),
              {name, manager, dateTimeText(since), shopLogin});
    return m_db.lastInsertId();
}

void WarehouseStore::remove(qint64 id)
{
    m_db.execute(QStringLiteral("delete from canku where ID=?"), {id});
}

} // namespace pyt
