#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace pyt {

class Database;

// Sees each table as its rows go over (rows done of the table's total); false stops the copy,
// which then leaves the server as it was.
using CopyProgress = std::function<bool(const QString &table, qint64 done, qint64 total)>;

struct TableRowCount
{
    QString table;
    qint64 local = 0;
    qint64 server = -1; // -1: the server has no such table
};

struct CopyResult
{
    enum class Outcome { Copied, Refused, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    // The sentence for the user: what was copied, or why nothing was.
    QString message;
    // After a copy: every table's rows in the local file and on the server.
    std::vector<TableRowCount> counts;
    // The tables whose counts differ ("表 X：本地 3 行，服务器 2 行").
    QStringList differences;
};

// Copies every table of the open local shop file into the open server database in one server
// transaction: the tables are made there, the rows keep their IDs, new rows start after them.
// A server that already holds the shop's rows is refused; the local file is only read.
// Afterwards the row counts of every table are compared.
CopyResult copyToServer(Database &local, Database &server, const CopyProgress &progress = {});

// Opens the shop file of a program folder with the key its settings keep, as the start does,
// but never creates, upgrades or rekeys it. Empty on success, else the sentence why not.
QString openShopFileForCopy(Database &local, const QString &programDir);

} // namespace pyt
