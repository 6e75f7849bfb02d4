/*
 * Builds the queries and the one edit behind the stock-in bill views. Bill rows live in
 * saozizhongtable, limited by sztype=kLedgerStockInExpense and keyed by jioutDanHo. Product lines
 * live in Sainbin and are keyed by DanHo. A DateTreeKey picked in the date tree becomes a period
 * condition through linesPeriod or billsPeriod, which append their bound values to the caller's
 * params list so placeholders and values stay in the same order. Queries come back as BoundQuery
 * pairs, or are run directly for totals. deleteLine is the only writer: it lowers the bill amount,
 * logs the stock movement and removes the line inside one transaction.
 */
#include "stock/stock_bills.h"

#include "db/bill_numbers.h"
#include "db/period.h"
#include "db/textfmt.h"
#include "finance/ledger.h"
#include "finance/ledger_posting.h"
#include "stock/stock_moves.h"

namespace pyt {

// The tree is grouped from the bill rows' cExOutdate and jioutDanHo, with the same sztype
// parameter that billRows and header use, so every bill in the tree can be fetched by them.
DateTreeSource StockBills::treeSource()
{
    DateTreeSource s;
    s.table = QStringLiteral("saozizhongtable");
    s.dateColumn = QStringLiteral("cExOutdate");
    s.billColumn = QStringLiteral("jioutDanHo");
    s.where = QStringLiteral("sztype=?");
    s.params = {kLedgerStockInExpense};
    return s;
}

DateTreeNode StockBills::tree() const
{
    return DateTreeQuery(m_db, treeSource()).build(QStringLiteral("商品进货单"));
}

// Lets a bill number appear in the tree before any ledger row holds it. A recursive search first
// refuses a number already present at any depth. The year and month nodes are then looked up by
// their display text, or created, and the bill is appended as a Bill leaf. For example, a day in
// March of a year already shown reuses that year node, creates a node titled monthNodeText(3) if
// none exists, and puts the bill under it.
bool StockBills::addPendingBill(DateTreeNode &root, const QString &bill, const QDate &day)
{
    // Matches on display text only, so existing year and month nodes are found only when their
    // text has exactly the form built below.
    auto find = [](DateTreeNode &parent, const QString &text) -> DateTreeNode * {
        for (DateTreeNode &c : parent.children)
            if (c.text == text)
                return &c;
        return nullptr;
    };
    // The lambda is passed to itself in order to recurse, because a lambda cannot name itself. It
    // visits every level, so the same number filed under another month also blocks the add.
    auto hasBill = [&](auto &self, const DateTreeNode &node) -> bool {
        if (node.key.level == DateTreeKey::Bill && node.key.bill == bill)
            return true;
        for (const DateTreeNode &c : node.children)
            if (self(self, c))
                return true;
        return false;
    };
    if (hasBill(hasBill, root))
        return false;
    // The key is filled step by step: the year is set before a year node is pushed and the month
    // before a month node, so each new node's key carries its ancestors' parts as well as its own
    // level.
    DateTreeKey key;
    key.year = day.year();
    DateTreeNode *year = find(root, QString::number(day.year()));
    if (!year) {
        key.level = DateTreeKey::Year;
        root.children.push_back({key, QString::number(day.year()), {}});
        year = &root.children.back();
    }
    key.month = day.month();
    DateTreeNode *month = find(*year, monthNodeText(day.month()));
    if (!month) {
        key.level = DateTreeKey::Month;
        year->children.push_back({key, monthNodeText(day.month()), {}});
        month = &year->children.back();
    }
    key.level = DateTreeKey::Bill;
    key.bill = bill;
    month->children.push_back({key, bill, {}});
    return true;
}

namespace {

// Turns a tree level into a period condition on `column`. A year key covers the whole year; month,
// day and bill keys all cover their month, so a day is not narrowed further. The bound values are
// appended to `params`. Any other level returns an empty string so that callers skip the clause.
// `numbers` is passed on to periodCondition to say whether the column holds numeric dates.
QString periodOf(const DateTreeKey &key, QVariantList &params, const QString &column, bool numbers)
{
    SqlCondition period;
    switch (key.level) {
    case DateTreeKey::Year:
        period = periodCondition(column, PeriodKind::Year, key.year, 1, 1, numbers);
        break;
    case DateTreeKey::Month:
    case DateTreeKey::Day:
    case DateTreeKey::Bill:
        period = periodCondition(column, PeriodKind::Month, key.year, key.month, 1, numbers);
        break;
    default:
        return {};
    }
    params << period.params;
    return period.sql;
}

// Nearly every row has stock: "+chensu" keeps the planner from walking the stock index.
const QString kInStock = QStringLiteral("+chensu>0");

// Adds "where" only when at least one condition exists, so an unfiltered list stays valid SQL.
// `params` must already be in the order the joined parts use their placeholders.
BoundQuery linesWhere(QStringList parts, QVariantList params)
{
    QString sql = QStringLiteral("select * from Sainbin");
    if (!parts.isEmpty())
        sql += QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    return {sql, params};
}

} // namespace

// The root has no period. holdsNumberDates is checked on Sainbin at each call, so the condition
// matches how cinputdate is stored there.
QString StockBills::linesPeriod(const DateTreeKey &key, QVariantList &params)
{
    if (key.level == DateTreeKey::Root)
        return {};
    const QString date = QStringLiteral("cinputdate");
    return periodOf(key, params, date, holdsNumberDates(m_db, QStringLiteral("Sainbin"), date));
}

// The date-storage check only looks at rows of the stock-in type, so rows of other ledger types do
// not decide how the period is written.
QString StockBills::billsPeriod(const DateTreeKey &key, QVariantList &params)
{
    if (key.level == DateTreeKey::Root)
        return {};
    const QString date = QStringLiteral("cExOutdate");
    return periodOf(key, params, date,
                    holdsNumberDates(m_db, QStringLiteral("saozizhongtable"), date,
                                     QStringLiteral("sztype=?"), {kLedgerStockInExpense}));
}

// Sums price times remaining quantity over lines that still hold stock. total() gives 0.0 when no
// line matches, and the cast makes that 0, so an empty node is worth zero. Example: 1234 fen per
// unit with 3 units left adds 3702, which Money::fromFen reads back.
Money StockBills::stockValue(const DateTreeKey &key)
{
    QVariantList params;
    // Each line valued from its price on whole fen, as the stock-in booked it.
    QString sql = QStringLiteral("select cast(total(%1*chensu) as integer) from Sainbin where ")
                      .arg(fenSql(QStringLiteral("cinpujian"))) +
                  kInStock;
    const QString period = linesPeriod(key, params);
    if (!period.isEmpty())
        sql += QStringLiteral(" and ") + period;
    return Money::fromFen(m_db.scalar(sql, params).toLongLong());
}

// One query returns the line count, the three footer sums and the stock value. With `all`, the
// literal "1" takes the place of kInStock, so " and period" can be appended either way. The
// stock-value column always counts only lines with chensu>0, whatever `all` is, so it agrees with
// stockValue. The three sums are fen totals, divided by 100 back into units.
StockBills::NodeTotals StockBills::nodeTotals(const DateTreeKey &key, bool all)
{
    QVariantList params;
    QString sql = QStringLiteral("select count(*), total(%1), total(%2), total(%3), "
                                 "cast(total(case when chensu>0 then %4*chensu end) as integer) "
                                 "from Sainbin where ")
                      .arg(fenSql(QStringLiteral("cinputsu")), fenSql(QStringLiteral("zhoncinpu")),
                           fenSql(QStringLiteral("chensu")), fenSql(QStringLiteral("cinpujian"))) +
                  (all ? QStringLiteral("1") : kInStock);
    const QString period = linesPeriod(key, params);
    if (!period.isEmpty())
        sql += QStringLiteral(" and ") + period;
    NodeTotals t;
    Statement st(m_db, sql);
    st.bindAll(params);
    if (st.step()) {
        t.lines = st.integer(0);
        t.cinputsu = st.number(1) / 100.0;
        t.zhoncinpu = st.number(2) / 100.0;
        t.chensu = st.number(3) / 100.0;
        t.stockValue = Money::fromFen(st.integer(4));
    }
    return t;
}

// For a bill key, the line's own bill number and its month both apply. The DanHo value is pushed
// before linesPeriod appends its values, which matches the order in which the parts are joined.
BoundQuery StockBills::productLines(const DateTreeKey &key, bool all)
{
    QStringList parts;
    QVariantList params;
    if (!all)
        parts << kInStock;
    if (key.level == DateTreeKey::Bill) {
        parts << QStringLiteral("DanHo=?");
        params << key.bill;
    }
    const QString period = linesPeriod(key, params);
    if (!period.isEmpty())
        parts << period;
    return linesWhere(parts, params);
}

// Year, month and day keys append their period on cExOutdate. A bill key matches the number alone,
// with no period. The root, and any other level, lists every stock-in bill row.
BoundQuery StockBills::billRows(const DateTreeKey &key)
{
    QString sql = QStringLiteral("select * from saozizhongtable where sztype=?");
    QVariantList params{kLedgerStockInExpense};
    switch (key.level) {
    case DateTreeKey::Year:
    case DateTreeKey::Month:
    case DateTreeKey::Day:
        sql += QStringLiteral(" and ") + billsPeriod(key, params);
        break;
    case DateTreeKey::Bill:
        sql += QStringLiteral(" and jioutDanHo=?");
        params << key.bill;
        break;
    default:
        break;
    }
    return {sql, params};
}

// The bill comes separately from the tree node, so a bill picked from the bill list while a year
// or month is selected shows only its lines within that node's period.
BoundQuery StockBills::billLines(const DateTreeKey &node, const QString &bill, bool all)
{
    QStringList parts;
    QVariantList params;
    if (!all)
        parts << kInStock;
    parts << QStringLiteral("DanHo=?");
    params << bill;
    const QString period = linesPeriod(node, params);
    if (!period.isEmpty())
        parts << period;
    return linesWhere(parts, params);
}

// Reads the first matching row only. It returns nullopt when the bill has no stock-in row yet, for
// example a number only added to the tree by addPendingBill.
std::optional<StockInHeader> StockBills::header(const QString &bill)
{
    Statement st(m_db, QStringLiteral("select gongdan, gongdanHao, feigauhao from saozizhongtable "
                                      "where sztype=? and jioutDanHo=?"));
    st.bindAll({kLedgerStockInExpense, bill});
    if (!st.step())
        return std::nullopt;
    return StockInHeader{st.text(0), st.text(1), st.text(2)};
}

// Steps: read the line, compute its booked amount, take that amount off the bill's zizufei
// (rounded to 2 places), record the negative remaining stock, delete the row, then commit. The
// movement is written before the delete because recordRow reads cbiho and cName from the row. Any
// early return or DbError leaves the transaction uncommitted.
bool StockBills::deleteLine(qint64 id)
{
    try {
        Transaction tx(m_db);
        Statement line(m_db,
                       QStringLiteral("select cinputsu, cinpujian, DanHo from Sainbin where ID=?"));
        line.bind(1, id);
        if (!line.step())
            return false;
        // The whole quantity taken in leaves the bill, whatever part of it was sold; the amount
        // is the one the line was booked with.
        TSainbin taken;
        taken.cinputsu = line.integer(0);
        taken.cinpujian = Money::fromStored(line.value(1));
        const std::optional<Money> amount = taken.amount();
        const QString bill = line.text(2);
        // Ends the read on Sainbin before the writes that follow.
        line.reset();
        // A line whose amount cannot be computed returns before any write.
        if (!amount)
            return false;
        m_db.exec(QStringLiteral("Update saozizhongtable set zizufei=round(zizufei-?,2) "
                                 "where jioutDanHo=? and sztype=?"),
                  {amount->toSql(), bill, kLedgerStockInExpense});
        // Example: 10 units were taken in and 7 sold, so 3 are left. The bill loses the full 10 ×
        // price, while the movement is −3, bringing the product's history balance down to what the
        // stock will be once the row is gone. A row with no stock left writes no movement.
        const qint64 left =
            m_db.scalar(QStringLiteral("select chensu from Sainbin where ID=?"), {id}).toLongLong();
        if (left != 0)
            StockMoves(m_db, QString())
                .recordRow(id, -left, StockMoveKind::StockIn, bill, QStringLiteral("删除"));
        m_db.exec(QStringLiteral("delete from Sainbin where ID=?"), {id});
        tx.commit();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

QString StockBills::newBillNumber(const QDateTime &when)
{
    return BillNumbers(m_db).nextStockIn(when);
}

// The quantity, purchase amount and stock columns are summed, the same three sums nodeTotals
// supplies. yesprn shows a check mark for any nonzero value.
GridColumns StockBills::lineColumns()
{
    return {
        GridColumn(QStringLiteral("选择"), QStringLiteral("yesprn"), 36)
            .footer(QStringLiteral("小计"))
            .text([](const QVariant &v) {
                return v.toLongLong() != 0 ? QStringLiteral("√") : QString();
            }),
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 90),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 120),
        GridColumn(QStringLiteral("商品型号"), QStringLiteral("cxinho"), 70),
        GridColumn(QStringLiteral("进货数量"), QStringLiteral("cinputsu"), 60).sum(),
        GridColumn(QStringLiteral("单位"), QStringLiteral("indanwei"), 40),
        GridColumn(QStringLiteral("进货单价"), QStringLiteral("cinpujian"), 70)
            .format(QStringLiteral("￥0.00")),
        GridColumn(QStringLiteral("进货金额"), QStringLiteral("zhoncinpu"), 80)
            .format(QStringLiteral("￥0.00"))
            .sum(),
        GridColumn(QStringLiteral("零售单价"), QStringLiteral("danjain"), 70)
            .format(QStringLiteral("￥0.00")),
        GridColumn(QStringLiteral("产地"), QStringLiteral("candi"), 60),
        GridColumn(QStringLiteral("存货数量"), QStringLiteral("chensu"), 60).sum(),
        GridColumn(QStringLiteral("入库时间"), QStringLiteral("cinputdate"), 130),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 60),
        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 80),
        GridColumn(QStringLiteral("条形码"), QStringLiteral("barcode"), 110),
        GridColumn(QStringLiteral("序号"), QStringLiteral("id"), 50),
        GridColumn(QStringLiteral("最低价"), QStringLiteral("mindanjain"), 60),
        GridColumn(QStringLiteral("最高价"), QStringLiteral("mandanjain"), 60),
        GridColumn(QStringLiteral("批发价"), QStringLiteral("bifajian"), 60),
        GridColumn(QStringLiteral("代码"), QStringLiteral("dainho"), 110),
        GridColumn(QStringLiteral("单号"), QStringLiteral("DanHo"), 110),
    };
}

// sztype is shown through Ledger::typeText, and a null type is left blank.
GridColumns StockBills::billColumns()
{
    return {
        GridColumn(QStringLiteral("单号"), QStringLiteral("outDanHo"), 40)
            .footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("进货单"), QStringLiteral("jioutDanHo"), 110),
        GridColumn(QStringLiteral("进货金额"), QStringLiteral("zizufei"), 80)
            .format(QStringLiteral("￥0.00"))
            .sum(),
        GridColumn(QStringLiteral("发生时间"), QStringLiteral("cExOutdate"), 130),
        GridColumn(QStringLiteral("类型"), QStringLiteral("sztype"), 70)
            .text([](const QVariant &v) {
                return v.isNull() ? QString() : Ledger::typeText(int(v.toLongLong()));
            }),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 60),
        GridColumn(QStringLiteral("供货单位"), QStringLiteral("gongdan"), 100),
        GridColumn(QStringLiteral("供货单号"), QStringLiteral("gongdanHao"), 80),
        GridColumn(QStringLiteral("汇款单号"), QStringLiteral("feigauhao"), 80),
        GridColumn(QStringLiteral("汇款日期"), QStringLiteral("feigauDate"), 90),
    };
}

GridColumns StockBills::printColumns()
{
    return {
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"))
            .footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName")),
        GridColumn(QStringLiteral("进货数量"), QStringLiteral("cinputsu")).sum(),
        GridColumn(QStringLiteral("进货单价"), QStringLiteral("cinpujian")),
        GridColumn(QStringLiteral("进货金额"), QStringLiteral("zhoncinpu")).sum(),
        GridColumn(QStringLiteral("存货数量"), QStringLiteral("chensu")).sum(),
        GridColumn(QStringLiteral("入库时间"), QStringLiteral("cinputdate")),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 80),
        GridColumn(QStringLiteral("单号"), QStringLiteral("DanHo")),
    };
}

// The helper decodes titles as UTF-8 and field names as Latin-1; width 0 is the default. Both
// image columns read sjpgNetpath, and both 特价 and 热销 read rexiao, so each pair exports the same
// value.
GridColumns webShopColumns()
{
    auto c = [](const char *title, const char *field, int width = 0) {
        return GridColumn(QString::fromUtf8(title), QString::fromLatin1(field), width);
    };
    return {
        c("商品名称", "cName", 120).footer(QStringLiteral("小计")),
        c("商品编号", "cbiho", 90),
        c("商品品牌", "binbai"),
        c("商品规格", "cweige"),
        c("商品尺码", "cima"),
        c("商品颜色", "bincolor"),
        c("商品单位", "danwei"),
        c("市场价", "danjain", 80),
        c("会员价", "mindanjain"),
        c("VIP价", "bifajian"),
        c("赠送积分", "jinfen"),
        c("商品小图", "sjpgNetpath"),
        c("商品大图", "sjpgNetpath"),
        c("关键词", "gunzhi"),
        c("描述", "maosu"),
        c("详细说明", "memohelp"),
        c("新品", "newbin"),
        c("特价", "rexiao"),
        c("热销", "rexiao"),
        c("商品库存", "chensu"),
    };
}

} // namespace pyt
