#pragma once

#include "db/database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <unordered_map>
#include <vector>

namespace pyt {

// The product names of `Sainbin` in memory, so a name box does not read every name at each
// keystroke. Loaded once per connection; triggers of the connection note, inside the
// transactions that make them, the rows added, removed, renamed or changed in stock, and each
// search first takes those rows in. A search gives the names and rows that
// "cName like '%text%' escape '\'" gives: ASCII letters in either case, every other character
// (%, _ and \ included) as itself.
class NameIndex : public DatabaseExtension
{
public:
    explicit NameIndex(Database &db) : m_db(db) {}

    // Reads every name (the first search does it when nothing did before).
    void load();
    bool loaded() const { return m_loaded; }

    struct Match
    {
        QString name;
        qint64 firstId; // the lowest ID among the rows counted
    };
    // Up to `limit` distinct names containing `text`, ordered as "group by cName" orders them;
    // `inStockOnly` counts only rows with stock. False when the index cannot answer now (a
    // transaction is open): the caller asks the database instead.
    bool names(const QString &text, bool inStockOnly, int limit, std::vector<Match> *out);
    // IDs of every row whose name contains `text`, ascending; false as above.
    bool rows(const QString &text, std::vector<qint64> *out);
    // Writes those rows where a statement can read them, as kNotedRows bound to the text; the
    // rows of the last few texts stay. False as above.
    bool noteRows(const QString &text);
    static const char *const kNotedRows;

private:
    struct Entry
    {
        QByteArray name;         // UTF-8, as stored
        QByteArray folded;       // the name with ASCII letters in lower case
        std::vector<qint64> ids; // its rows, ascending
        int withStock = 0;       // how many of them have stock
        bool inFlat = false;
    };
    using Entries = std::map<QByteArray, Entry>; // by the name's UTF-8 bytes, as SQLite sorts
    struct Row
    {
        Entry *entry;
        bool inStock;
    };

    bool ready();
    void catchUp();
    void put(qint64 id, const QByteArray &name, bool inStock);
    void drop(qint64 id);
    void rebuildFlat();
    // Calls `take` with every live entry whose folded name contains the needle, in name order,
    // until it returns false.
    template <class Take> void scan(const QByteArray &needle, Take take);

    Database &m_db;
    bool m_loaded = false;
    Entries m_entries;
    std::unordered_map<qint64, Row> m_rows;
    // The folded names, each ended by a zero byte, searched in one pass; entries added since it
    // was built are searched beside it.
    QByteArray m_flat;
    std::vector<int> m_starts;
    std::vector<Entry *> m_flatEntries;
    std::vector<Entry *> m_extra;
    QStringList m_noted; // texts whose rows are written, oldest first
};

} // namespace pyt
