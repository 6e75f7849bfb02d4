/*
 * Answers name searches from memory instead of the Sainbin table. Temp triggers on the connection
 * write the ID of each changed row into pyt_name_rows. Before each search, ready() loads the index
 * once, catches up on those IDs, and rebuilds the flat buffer when too many entries sit outside
 * it. Entries live in a name-ordered map; rows point to their entry, and scan merges hits from the
 * flat buffer with the extra entries so results stay in name order. noteRows copies a search's IDs
 * into pyt_name_hits for SQL to join against.
 */
#include "stock/name_index.h"

#include <algorithm>
#include <cstring>

namespace pyt {

// A condition fragment with one parameter, the search text, selecting the rows noteRows wrote for
// it.
const char *const NameIndex::kNotedRows = "ID in (select ID from pyt_name_hits where search=?)";

namespace {

// Entries added since the one-pass buffer was built are searched beside it; past this many the
// buffer is built again.
constexpr size_t kMaxExtra = 512;
// Searches whose rows stay written for the grids that show them.
constexpr int kNotedTexts = 16;

// Every statement uses "if not exists", so running them again on the same connection changes
// nothing; the update trigger records the old ID, plus the new one when the ID itself changed.
const char *const kWatch[] = {
    "create temp table if not exists pyt_name_rows (ID integer)",
    "create temp table if not exists pyt_name_hits (search text, ID integer, "
    "primary key (search, ID)) without rowid",
    "create temp trigger if not exists pyt_name_added after insert on main.Sainbin "
    "begin insert into pyt_name_rows values (new.ID); end",
    "create temp trigger if not exists pyt_name_removed after delete on main.Sainbin "
    "begin insert into pyt_name_rows values (old.ID); end",
    "create temp trigger if not exists pyt_name_changed after update of ID, cName, chensu "
    "on main.Sainbin begin insert into pyt_name_rows values (old.ID); "
    "insert into pyt_name_rows select new.ID where new.ID<>old.ID; end",
};

// As LIKE compares: only the 26 ASCII letters ignore case.
QByteArray folded(QByteArray text)
{
    // Bytes outside A–Z, including every byte of a multibyte UTF-8 character, stay as they are;
    // for example, "AbÇ" becomes "abÇ".
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

void NameIndex::load()
{
    // Refuses to load inside a transaction, where the rows read could still be rolled back.
    if (m_loaded || m_db.inTransaction())
        return;
    // Triggers are created before the full read, so any later change on this connection is noted.
    for (const char *sql : kWatch)
        m_db.exec(QString::fromLatin1(sql));
    m_entries.clear();
    m_rows.clear();
    Statement all(m_db, QStringLiteral("select ID, cName, chensu>0 from Sainbin"));
    while (all.step())
        put(all.integer(0), all.text(1).toUtf8(), all.integer(2) != 0);
    // Changes recorded before the read are already contained in it, so the pending list starts
    // empty.
    m_db.exec(QStringLiteral("delete from pyt_name_rows"));
    rebuildFlat();
    m_loaded = true;
}

bool NameIndex::ready()
{
    // Changes of an open transaction may still be rolled back: the database answers then.
    if (m_db.inTransaction())
        return false;
    load();
    catchUp();
    // Once more than 512 entries wait outside the buffer, the scan merges them back into it.
    if (m_extra.size() > kMaxExtra)
        rebuildFlat();
    return true;
}

void NameIndex::catchUp()
{
    std::vector<qint64> ids;
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select distinct ID from pyt_name_rows")))
        ids.push_back(row.value(0).toLongLong());
    if (ids.empty())
        return;
    Statement row(m_db, QStringLiteral("select cName, chensu>0 from Sainbin where ID=?"));
    for (const qint64 id : ids) {
        row.reset();
        row.bind(1, id);
        // A row that no longer exists was deleted, so its ID leaves the index.
        if (row.step())
            put(id, row.text(0).toUtf8(), row.integer(1) != 0);
        else
            drop(id);
    }
    m_db.exec(QStringLiteral("delete from pyt_name_rows"));
}

void NameIndex::put(qint64 id, const QByteArray &name, bool inStock)
{
    const auto known = m_rows.find(id);
    // A row keeping its name only moves between the stock counts; for example, a row with stock
    // that runs out changes withStock by 0 − 1 = −1.
    if (known != m_rows.end() && known->second.entry->name == name) {
        Entry &e = *known->second.entry;
        e.withStock += int(inStock) - int(known->second.inStock);
        known->second.inStock = inStock;
        return;
    }
    if (known != m_rows.end())
        drop(id);
    // std::map nodes do not move on insertion, so the Entry pointers kept in m_rows, m_extra and
    // m_flatEntries remain valid while other names are added.
    auto [at, added] = m_entries.try_emplace(name);
    Entry &e = at->second;
    if (added) {
        e.name = name;
        e.folded = folded(name);
        m_extra.push_back(&e);
    }
    // Inserting at the lower bound keeps ids ascending, so front() is the lowest ID.
    e.ids.insert(std::lower_bound(e.ids.begin(), e.ids.end(), id), id);
    e.withStock += inStock ? 1 : 0;
    m_rows[id] = {&e, inStock};
}

void NameIndex::drop(qint64 id)
{
    const auto known = m_rows.find(id);
    if (known == m_rows.end())
        return;
    Entry &e = *known->second.entry;
    // The ID is known to be in this entry, because m_rows points here.
    e.ids.erase(std::lower_bound(e.ids.begin(), e.ids.end(), id));
    e.withStock -= known->second.inStock ? 1 : 0;
    m_rows.erase(known);
}

void NameIndex::rebuildFlat()
{
    // Entries left without rows are erased only here, after no row refers to them, and just before
    // every pointer vector is cleared.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.ids.empty() ? m_entries.erase(it) : std::next(it);
    m_flat.clear();
    m_starts.clear();
    m_flatEntries.clear();
    m_extra.clear();
    // Map order makes m_flatEntries name-sorted; for example, names "ab" and "c" give the buffer
    // "ab\0c\0" and starts {0, 3}.
    for (auto &[name, e] : m_entries) {
        m_starts.push_back(int(m_flat.size()));
        m_flatEntries.push_back(&e);
        m_flat += e.folded;
        m_flat += '\0';
        e.inFlat = true;
    }
}

template <class Take> void NameIndex::scan(const QByteArray &needle, Take take)
{
    const auto contains = [&needle](const Entry *e) {
        return needle.isEmpty() || e->folded.contains(needle);
    };
    std::vector<Entry *> extra;
    for (Entry *e : m_extra)
        if (!e->inFlat && contains(e))
            extra.push_back(e);
    // Extra entries are sorted so they can be merged, by name, ahead of each flat hit in turn.
    std::sort(extra.begin(), extra.end(),
              [](const Entry *a, const Entry *b) { return a->name < b->name; });
    size_t next = 0;
    const auto give = [&](Entry *e) {
        while (next < extra.size() && extra[next]->name < e->name)
            if (!take(extra[next++]))
                return false;
        return take(e);
    };

    // An empty needle matches every entry, so the flat entries are walked directly and the search
    // loop below is skipped.
    if (needle.isEmpty()) {
        for (Entry *e : m_flatEntries)
            if (!give(e))
                return;
    }
    const char *base = m_flat.constData();
    const size_t size = size_t(m_flat.size());
    size_t from = needle.isEmpty() ? size : 0;
    while (from < size) {
        const void *hit =
            memmem(base + from, size - from, needle.constData(), size_t(needle.size()));
        if (!hit)
            break;
        const int at = int(static_cast<const char *>(hit) - base);
        // The hit's entry is the last start at or before the hit; for example, a hit at 4 in
        // "ab\0c\0" gives upper_bound = 2, so slot 1, which is "c".
        const size_t slot =
            size_t(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin()) - 1;
        if (!give(m_flatEntries[slot]))
            return;
        // The search resumes at the next name, so an entry matching twice is given once; the
        // needle has no zero byte, so a hit never spans two names.
        from = slot + 1 < m_starts.size() ? size_t(m_starts[slot + 1]) : size;
    }
    // Extra entries named after the last flat hit are given at the end.
    while (next < extra.size())
        if (!take(extra[next++]))
            return;
}

bool NameIndex::names(const QString &text, bool inStockOnly, int limit, std::vector<Match> *out)
{
    const QByteArray needle = folded(text.toUtf8());
    if (needle.contains('\0') || !ready())
        return false;
    out->clear();
    if (limit <= 0)
        return true;
    scan(needle, [&](Entry *e) {
        if (e->ids.empty() || (inStockOnly && e->withStock == 0))
            return true;
        // The lowest ID counts, or with inStockOnly the lowest ID whose row has stock.
        qint64 first = e->ids.front();
        if (inStockOnly)
            for (const qint64 id : e->ids)
                if (m_rows.at(id).inStock) {
                    first = id;
                    break;
                }
        out->push_back({QString::fromUtf8(e->name), first});
        // Stops the scan once `limit` names are collected.
        return int(out->size()) < limit;
    });
    return true;
}

bool NameIndex::rows(const QString &text, std::vector<qint64> *out)
{
    const QByteArray needle = folded(text.toUtf8());
    if (needle.contains('\0') || !ready())
        return false;
    out->clear();
    scan(needle, [&](Entry *e) {
        out->insert(out->end(), e->ids.begin(), e->ids.end());
        return true;
    });
    // Entries come in name order, so their IDs are sorted afterwards to give one ascending list.
    std::sort(out->begin(), out->end());
    return true;
}

bool NameIndex::noteRows(const QString &text)
{
    std::vector<qint64> ids;
    // Runs before the transaction opens, because ready() refuses inside one.
    if (!rows(text, &ids))
        return false;
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from pyt_name_hits where search=?"), {text});
    m_noted.removeAll(text);
    // Drops the oldest texts until fewer than 16 remain, so with this one added at most 16 stay
    // written.
    while (m_noted.size() >= kNotedTexts)
        m_db.exec(QStringLiteral("delete from pyt_name_hits where search=?"),
                  {m_noted.takeFirst()});
    Statement ins(m_db, QStringLiteral("insert into pyt_name_hits values (?, ?)"));
    for (const qint64 id : ids) {
        ins.reset();
        ins.bindAll({text, id});
        ins.exec();
    }
    tx.commit();
    m_noted << text;
    return true;
}

} // namespace pyt
