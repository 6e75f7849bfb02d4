#pragma once

#include "db/database.h"
#include "db/grid_column.h"
#include "db/money.h"
#include "stock/catalogue.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pyt {

// What a count covers. A warehouse count covers every product: the shop does not keep which
// warehouse a product lies in, so the warehouse only names the count and its sheet.
enum class CountScope { Shop = 0, Category = 1, Warehouse = 2 };

struct CountHeader
{
    qint64 id = 0;
    QString number; // PD + date + three digits
    CountScope scope = CountScope::Shop;
    QString code; // category code of a category count
    QString scopeName;
    bool posted = false;
    QString created;
    QString postedAt;
    Money gain;
    Money loss;
};

struct CountLine
{
    qint64 id = 0;
    QString cbiho;
    QString barcode;
    QString cName;
    QString danwei;
    Money price;       // purchase price of the product's newest row when first counted
    qint64 system = 0; // stock when first counted
    qint64 counted = 0;
    qint64 difference() const { return counted - system; }
    Money value() const { return price * difference(); }
};

// A product as the count finds it by barcode or code.
struct CountProduct
{
    QString cbiho;
    QString barcode;
    QString cName;
    QString danwei;
    QString bianma;
};

// A row of the blank count sheet: every product of the scope with its stock.
struct SheetRow
{
    QString cbiho;
    QString cName;
    QString danwei;
    qint64 system = 0;
};

// Stock counts (盘点): a count is opened for a scope, products are counted by scanner or typed
// quantities, and the count is posted once: stock follows the counted quantities, a movement row
// per line, the gains as income and the losses as expense in the ledger.
class Stocktake
{
public:
    Stocktake(Database &db, QString shopLogin, QString user)
        : m_db(db), m_shopLogin(std::move(shopLogin)), m_user(std::move(user))
    {
    }

    // Opens a count; its number is drawn inside the same transaction. Only one count is open at
    // a time: two counts reading the same product would book its difference twice, so opening
    // a second throws CountStillOpen.
    CountHeader open(CountScope scope, const QString &code, const QString &scopeName,
                     const QDateTime &when);
    std::optional<CountHeader> header(const QString &number);
    // The count not yet posted, if any.
    std::optional<CountHeader> openCount();
    // Every count, the newest first.
    std::vector<CountHeader> counts();

    std::optional<CountProduct> find(const QString &typed);
    bool inScope(const CountHeader &count, const QString &cbiho);

    enum class Counted { Counted, Closed, NoCount };
    // Counts a product: `add` adds the quantity (a scan), otherwise it replaces the counted
    // quantity. The system quantity is read when the product is first counted, so sales made
    // while the count goes on are no loss.
    Counted count(const QString &number, const CountProduct &product, qint64 quantity, bool add);
    // Drops an open count with its lines (one opened by mistake); a posted count stays.
    bool discard(const QString &number);
    // Removes a counted line of an open count.
    bool removeLine(const QString &number, qint64 lineId);
    std::vector<CountLine> lines(const QString &number);
    std::vector<SheetRow> sheet(const CountHeader &count);

    struct Posted
    {
        bool ok = false;
        QString error;
        Money gain;
        Money loss;
        int lines = 0;
    };
    // Posts an open count in one transaction; a posted count is refused.
    Posted post(const QString &number, const QDateTime &when);

    // Categories a count may cover: code and name, by code.
    std::vector<std::pair<QString, QString>> categories();

    // The blank count sheet: every product of the scope, an empty column to write the counted
    // quantity in; the system quantity only when asked for.
    BoundQuery sheetQuery(const CountHeader &count);
    static GridColumns sheetColumns(bool withSystem);
    // The difference report: the counted lines whose quantity differs from the books.
    static BoundQuery reportQuery(const QString &number);
    static GridColumns reportColumns();
    static QString scopeText(const CountHeader &count);

    // The ledger codes of gains and losses: the item types of those names, or their default codes.
    int gainCode();
    int lossCode();

private:
    CountHeader headerFrom(const Statement &st);

    Database &m_db;
    QString m_shopLogin;
    QString m_user;
};

class CountStillOpen : public DbError
{
public:
    using DbError::DbError;
};

// A ledger code read from the item type of this name, or `fallback` when there is none.
int itemTypeCode(Database &db, const QString &name, int fallback);

} // namespace pyt
