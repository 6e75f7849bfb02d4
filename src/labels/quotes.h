#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace pyt {

// One part of a computer configuration quote (a row of `danlaobeizidan`).
struct QuoteLine
{
    qint64 id = 0;
    QString danNAME;  // part name
    QString xinghao;  // model
    Money danjain;    // quoted unit price
    Money bifajain;   // wholesale price
    QString outDanHo; // quote name
    QString baodin;   // print name of the quote
    QString zaoDate;
    qint64 JIANXIAN = 0; // position within the quote
};

// The quotes: every row with the same `outDanHo` belongs to one quote, listed by position.
class Quotes
{
public:
    // The tree's root; lines added while it is selected go to a quote of this name.
    static const QString kRootName;
    // The width of the name column.
    static constexpr int kMaxNameLength = 16;

    explicit Quotes(Database &db) : m_db(db) {}

    QStringList names();
    // A line from a row of the lines statement (columns by name).
    static QuoteLine fromRecord(const QVariantMap &row);
    // The statement the grid shows: every line (no name) or the lines of one quote by position.
    static QString linesSql(const std::optional<QString> &name);
    static QVariantList linesParams(const std::optional<QString> &name);
    std::vector<QuoteLine> lines(const std::optional<QString> &name);
    // 毛利 of a quote: its unit prices less its wholesale prices.
    Money margin(const QString &name);
    // The print name stored with the quote's first line, when there is one.
    std::optional<QString> printName(const QString &name);

    // Stores a new line dated `day` under line.outDanHo; returns its ID.
    qint64 add(const QuoteLine &line, const QDate &day);
    // Writes every field but the quote name into row `id`, dated `day`.
    void modify(qint64 id, const QuoteLine &line, const QDate &day);
    void removeLine(qint64 id);
    void rename(const QString &from, const QString &to);
    void removeQuote(const QString &name);
    // Stores copies of the lines under a new quote name, every copy at position 1 and dated
    // `when`; all or nothing.
    void copy(const std::vector<QuoteLine> &source, const QString &to, const QDateTime &when);

    // A quote name the column can hold; the "提示：" message otherwise (empty when fine).
    static QString checkName(const QString &name);

private:
    Database &m_db;
};

// Columns a text takes in the fixed-width clipboard layout: two for characters above U+00FF.
int quoteColumns(const QString &text);
// The text followed by the spaces that bring it to the next column of the layout.
QString quotePadded(const QString &text);
// "品名…型号" and one line per part, each ending in CR LF.
QString quoteClipboardText(const std::vector<QuoteLine> &lines);

} // namespace pyt
