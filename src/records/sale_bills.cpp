/*
 * Builds the sales page's date tree, queries and totals from the Outdan bills, their OutSainbin
 * lines and the Tuidan/TuiSainbin returns. A DateTreeKey picks what is shown. periodOf and
 * conditionOf turn a year, month or day into a half-open range on cExOutdate, and a bill into its
 * number. A return node (a bill key with a group) is sent to returnLines instead. The tree and
 * period totals come from the day totals table, and a single bill's totals from Outdan and
 * OutSainbin directly; the footer helpers then format a SaleTotals as plain or rounded text by
 * tree level.
 */
#include "records/sale_bills.h"

#include "db/sale_day_totals.h"

#include <QDate>
#include <QSet>

namespace pyt {

namespace {

// The 实收 footer label; the amount arrives already formatted by the caller, plain or rounded.
QString receivedText(const QString &amount)
{
    return QStringLiteral("实收：") + amount;
}

// The 毛利 label puts the formatted amount between the prefix and the 元 unit.
QString profitText(const QString &amount)
{
    return QStringLiteral("毛利：") + amount + QStringLiteral("元");
}

// Zero-padded year-month-day, so these texts compare in date order as plain strings, which the
// range conditions rely on.
QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The first day of a node's period and the first day after it; none for the root and bills.
std::optional<std::pair<QString, QString>> periodOf(const DateTreeKey &key)
{
    QDate first;
    QDate next;
    switch (key.level) {
    case DateTreeKey::Year:
        first = QDate(key.year, 1, 1);
        next = first.addYears(1);
        break;
    case DateTreeKey::Month:
        first = QDate(key.year, key.month, 1);
        next = first.addMonths(1);
        break;
    case DateTreeKey::Day:
        first = QDate(key.year, key.month, key.day);
        next = first.addDays(1);
        break;
    default:
        return std::nullopt;
    }
    // An impossible date such as month 13 yields "~" as both bounds; no value is both >= and < the
    // same text, so the range matches nothing instead of the whole table.
    if (!first.isValid())
        return std::make_pair(QStringLiteral("~"), QStringLiteral("~"));
    return std::make_pair(dayText(first), dayText(next));
}

// The condition on a sales table for a node, with its values.
QString conditionOf(const DateTreeKey &key, QVariantList &params)
{
    // A bill node filters by its number alone; the date parts of its key play no part here.
    if (key.level == DateTreeKey::Bill) {
        params << key.bill;
        return QStringLiteral(" where outDanHo=?");
    }
    // The bounds are appended lower then upper, matching the order of the two placeholders.
    if (const auto period = periodOf(key)) {
        params << period->first << period->second;
        return QStringLiteral(" where cExOutdate>=? and cExOutdate<?");
    }
    // Root and group nodes get no condition, so the statement reads the whole table and params
    // stays untouched.
    return {};
}

// Five sums in the order readLineSums reads them: line count, cinpujian, chensu (null counted as 0
// and cast to integer), sabenjian and danjain; the money columns go through schema::totalUnits
// before summing.
const QString kLineSums = QStringLiteral("count(*), sum(%1), sum(cast(coalesce(chensu, 0) as "
                                         "integer)), sum(%2), sum(%3)")
                              .arg(schema::totalUnits(QStringLiteral("cinpujian")),
                                   schema::totalUnits(QStringLiteral("sabenjian")),
                                   schema::totalUnits(QStringLiteral("danjain")));

// The sold lines with what was taken back of each (已退数量).
const QString kLinesWithReturned =
    QStringLiteral("select OutSainbin.*, (select coalesce(sum(t.chensu),0) from TuiSainbin t "
                   "where t.OutSainbinID=OutSainbin.ID) as tuisu from OutSainbin");

// Reads the five kLineSums values starting at column at, so one reader serves a statement with the
// bill sums in front (at 4) and a bare line statement (at 0).
void readLineSums(SaleTotals &t, const QVariantList &row, int at)
{
    t.lines = row.value(at).toLongLong();
    t.linePurchase = StoredTotal::fromSum(row.value(at + 1));
    t.lineQuantity = row.value(at + 2).toLongLong();
    t.lineCost = StoredTotal::fromSum(row.value(at + 3));
    t.lineAmount = StoredTotal::fromSum(row.value(at + 4));
}

// Builds a contains pattern for LIKE with a backslash escape: each backslash, % and _ in the text
// gets a backslash so it matches literally, e.g. "5_a" becomes "%5\_a%". An empty text gives "%%",
// matching every non-null value.
QString likePattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

// Root and group round the received amount, every other level writes it plain. Month and day write
// the lines grid's profit plain, every other level rounds it, and the bills grid's profit is
// always rounded. E.g. a year node gets everything rounded; a day node gets received and lines
// profit plain, bills profit rounded.
SaleFooterTexts saleFooterTexts(DateTreeKey::Level level, const SaleTotals &totals)
{
    const StoredTotal profit = totals.profit();
    const bool root = level == DateTreeKey::Root || level == DateTreeKey::Group;
    const bool plainProfit = level == DateTreeKey::Month || level == DateTreeKey::Day;
    return {
        receivedText(root ? totals.received.roundedText() : totals.received.plainText()),
        profitText(plainProfit ? profit.plainText() : profit.roundedText()),
        profitText(profit.roundedText()),
    };
}

// The bill level writes received plain and both profits rounded.
SaleFooterTexts billRowFooterTexts(const SaleTotals &totals)
{
    return saleFooterTexts(DateTreeKey::Bill, totals);
}

// Walks the sorted days once and opens a year or month node only when it differs from the last
// child made, so each year and month appears once while the rows stay in date order.
DateTreeNode SaleBills::tree() const
{
    DateTreeNode root{DateTreeKey{}, rootText(), {}};
    // billCount>0 leaves out days with no bills; the empty-string check leaves out rows with no
    // day.
    const auto days = m_db.rows(QStringLiteral("select saleDay from %1 where billCount>0 and "
                                               "saleDay<>'' order by saleDay")
                                    .arg(schema::kSaleDayTotals));
    for (const QVariantList &row : days) {
        const QDate day = QDate::fromString(row.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        // Day texts that do not parse as yyyy-MM-dd are skipped rather than placed under a bogus
        // year.
        if (!day.isValid())
            continue;
        DateTreeKey key;
        key.year = day.year();
        // key keeps the year across the steps below, so the month node's key carries the year and
        // the day node's key carries the year and month.
        if (root.children.empty() || root.children.back().key.year != key.year) {
            key.level = DateTreeKey::Year;
            root.children.push_back({key, QString::number(key.year), {}});
        }
        DateTreeNode &year = root.children.back();
        key.month = day.month();
        if (year.children.empty() || year.children.back().key.month != key.month) {
            key.level = DateTreeKey::Month;
            year.children.push_back({key, monthNodeText(key.month), {}});
        }
        key.level = DateTreeKey::Day;
        key.day = day.day();
        year.children.back().children.push_back({key, dayNodeText(key.day), {}});
    }
    return root;
}

// Reads the day's bills by cExOutdate range, then the returns made against those bills, and hangs
// each return under its sold bill.
std::vector<DateTreeNode> SaleBills::billsOfDay(const DateTreeKey &day) const
{
    std::vector<DateTreeNode> out;
    const auto period = periodOf(day);
    // Only day nodes list bills; any other level gives an empty list.
    if (day.level != DateTreeKey::Day || !period)
        return out;
    // In the order of the date index, so no sorting; a number seen twice gets one node.
    Statement st(m_db, QStringLiteral("select outDanHo from Outdan where cExOutdate>=? and "
                                      "cExOutdate<? order by cExOutdate, ID"));
    st.bindAll({period->first, period->second});
    // Bill numbers already placed; a number stored on more than one Outdan row yields a single
    // node, at the position of its first row.
    QSet<QString> seen;
    while (st.step()) {
        DateTreeKey key = day;
        key.level = DateTreeKey::Bill;
        key.bill = st.text(0);
        if (seen.contains(key.bill))
            continue;
        seen.insert(key.bill);
        out.push_back({key, key.bill, {}});
    }
    // With no bills there is nothing to hang returns on, so the second query is skipped.
    if (out.empty())
        return out;
    // Selects the returns of bills sold in the same range, in Tuidan ID order, so a bill's return
    // children follow that order.
    Statement returns(m_db, QStringLiteral("select t.tuiDanHo, t.outDanHo from Tuidan t where "
                                           "t.outDanHo in (select outDanHo from Outdan where "
                                           "cExOutdate>=? and cExOutdate<?) order by t.ID"));
    returns.bindAll({period->first, period->second});
    while (returns.step()) {
        const QString sold = returns.text(1);
        // Linear search over the day's bills; numbers are unique in out, so the first match is the
        // only one. The child copies the bill's key and adds the return number as group, which
        // isReturnNode recognises.
        for (DateTreeNode &bill : out) {
            if (bill.key.bill != sold)
                continue;
            DateTreeKey key = bill.key;
            key.group = returns.text(0);
            bill.children.push_back({key, returns.text(0) + QStringLiteral(" 退货"), {}});
            break;
        }
    }
    return out;
}

bool SaleBills::isReturnNode(const DateTreeKey &key)
{
    return key.level == DateTreeKey::Bill && !key.group.toString().isEmpty();
}

// Amounts and quantity are negated and aliased to the lines grid's column names, so the same grid
// and lineTotals read them. The code, purchase price, origin and barcode come from the sold line
// through a left join, so they are null when no OutSainbin row has that ID.
RecordQuery SaleBills::returnLines(const QString &tuiDanHo)
{
    return {QStringLiteral(
                "select t.ID, o.cbiho, t.cName, o.cinpujian, -t.chensu as chensu, "
                "-t.sabenjian as sabenjian, -t.tuifei as danjain, t.danwei, o.candi, "
                "d.cExOutdate, d.wili as wanlin, d.pizhun as bazu, o.barcode, t.chensu as tuisu "
                "from TuiSainbin t join Tuidan d on d.tuiDanHo=t.tuiDanHo "
                "left join OutSainbin o on o.ID=t.OutSainbinID where t.tuiDanHo=?"),
            {tuiDanHo}};
}

// Return nodes show that return's lines; every other node shows the sold lines matched by
// conditionOf, each with its returned quantity.
RecordQuery SaleBills::lines(const DateTreeKey &key)
{
    if (isReturnNode(key))
        return returnLines(key.group.toString());
    RecordQuery q;
    q.sql = kLinesWithReturned + conditionOf(key, q.params);
    return q;
}

// Outdan rows under the node's condition; a return node is a bill-level key, so it lists its sold
// bill.
RecordQuery SaleBills::bills(const DateTreeKey &key)
{
    RecordQuery q;
    q.sql = QStringLiteral("select * from Outdan") + conditionOf(key, q.params);
    return q;
}

// Picks one of three sources. A return node mixes its bill's sums with the return's lines, a bill
// reads Outdan and OutSainbin, and any period or the root sums the day totals table.
SaleTotals SaleBills::totals(const DateTreeKey &key) const
{
    if (isReturnNode(key)) {
        // The sold bill above, the lines the return took back.
        SaleTotals t = billTotals(key.bill);
        // returnLines negates the amounts, so these line sums come out negative, e.g. a return of
        // 2 pieces gives lineQuantity -2.
        const SaleTotals back = lineTotals(returnLines(key.group.toString()));
        t.lines = back.lines;
        t.linePurchase = back.linePurchase;
        t.lineQuantity = back.lineQuantity;
        t.lineCost = back.lineCost;
        t.lineAmount = back.lineAmount;
        return t;
    }
    if (key.level == DateTreeKey::Bill)
        return billTotals(key.bill);
    // The nine sums line up with the reads below: four bill sums, then the five line sums from
    // column 4.
    QString sql = QStringLiteral("select sum(billCount), sum(billCost), sum(billReceivable), "
                                 "sum(billReceived), sum(lineCount), sum(linePurchase), "
                                 "sum(lineQuantity), sum(lineCost), sum(lineAmount) from %1")
                      .arg(schema::kSaleDayTotals);
    QVariantList params;
    // Root and group keys have no period, so they sum every day.
    if (const auto period = periodOf(key)) {
        sql += QStringLiteral(" where saleDay>=? and saleDay<?");
        params << period->first << period->second;
    }
    const auto rows = m_db.rows(sql, params);
    SaleTotals t;
    // An aggregate without group by gives one row; if rows is still empty, the totals stay zero.
    if (rows.empty())
        return t;
    const QVariantList &row = rows.front();
    t.bills = row.value(0).toLongLong();
    t.cost = StoredTotal::fromSum(row.value(1));
    t.receivable = StoredTotal::fromSum(row.value(2));
    t.received = StoredTotal::fromSum(row.value(3));
    readLineSums(t, row, 4);
    return t;
}

SaleTotals SaleBills::billTotals(const QString &bill) const
{
    // Two one-row aggregates are cross-joined into a single row: the bill's Outdan sums in columns
    // 0 to 3, its line sums from 4. The bill number is bound once for each subquery.
    const QString sql =
        QStringLiteral("select b.*, l.* from (select count(*), sum(%1), sum(%2), sum(%3) from "
                       "Outdan where outDanHo=?) b, (select %4 from OutSainbin where outDanHo=?) l")
            .arg(schema::totalUnits(QStringLiteral("sabenjian")),
                 schema::totalUnits(QStringLiteral("yujiaojain")),
                 schema::totalUnits(QStringLiteral("sidanjain")), kLineSums);
    const auto rows = m_db.rows(sql, {bill, bill});
    SaleTotals t;
    if (rows.empty())
        return t;
    const QVariantList &row = rows.front();
    t.bills = row.value(0).toLongLong();
    t.cost = StoredTotal::fromSum(row.value(1));
    t.receivable = StoredTotal::fromSum(row.value(2));
    t.received = StoredTotal::fromSum(row.value(3));
    readLineSums(t, row, 4);
    return t;
}

// Wraps any lines statement as a subquery. It works for whatever statement exposes the column
// names kLineSums uses, such as returnLines' aliases or the found lines.
SaleTotals SaleBills::lineTotals(const RecordQuery &lines) const
{
    SaleTotals t;
    const auto rows =
        m_db.rows(QStringLiteral("select %1 from (%2)").arg(kLineSums, lines.sql), lines.params);
    if (!rows.empty())
        readLineSums(t, rows.front(), 0);
    return t;
}

QStringList SaleBills::findFields()
{
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品型号"),
            QStringLiteral("管理员"),   QStringLiteral("商品产地"), QStringLiteral("条形码")};
}

// Maps the offered field label to its column; a label not in the table gives no query.
std::optional<RecordQuery> SaleBills::findLines(const QString &field, const QString &text)
{
    static const std::pair<QString, QString> kColumns[] = {
        {QStringLiteral("商品编号"), QStringLiteral("cbiho")},
        {QStringLiteral("商品名称"), QStringLiteral("cName")},
        {QStringLiteral("商品型号"), QStringLiteral("cxinho")},
        {QStringLiteral("管理员"), QStringLiteral("wanlin")},
        {QStringLiteral("商品产地"), QStringLiteral("candi")},
        {QStringLiteral("条形码"), QStringLiteral("barcode")},
    };
    for (const auto &[name, column] : kColumns)
        if (name == field)
            return RecordQuery{kLinesWithReturned +
                                   QStringLiteral(" where %1 like ? escape '\\'").arg(column),
                               {likePattern(text)}};
    return std::nullopt;
}

// Columns marked sum() get footer totals; 已退数量 is left out of them.
GridColumns SaleBills::lineColumns()
{
    return {
        GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 60).footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 90),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 120),
        GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian"), 70).sum(),
        GridColumn(QStringLiteral("售出数量"), QStringLiteral("chensu"), 60).sum(),
        GridColumn(QStringLiteral("已退数量"), QStringLiteral("tuisu"), 60),
        GridColumn(QStringLiteral("成本金额"), QStringLiteral("sabenjian"), 80).sum(),
        GridColumn(QStringLiteral("零售价"), QStringLiteral("danjain"), 80).sum(),
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 40),
        GridColumn(QStringLiteral("产地"), QStringLiteral("candi"), 130),
        GridColumn(QStringLiteral("售出时间"), QStringLiteral("cExOutdate"), 140),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 60),
        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 80),
        GridColumn(QStringLiteral("条形码"), QStringLiteral("barcode"), 110),
    };
}

GridColumns SaleBills::billColumns()
{
    return {
        GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 60).footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("售出单号"), QStringLiteral("outDanHo"), 120),
        GridColumn(QStringLiteral("成本金额"), QStringLiteral("sabenjian"), 80).sum(),
        GridColumn(QStringLiteral("应收总额"), QStringLiteral("yujiaojain"), 80).sum(),
        GridColumn(QStringLiteral("实收总额"), QStringLiteral("sidanjain"), 80).sum(),
        GridColumn(QStringLiteral("售出时间"), QStringLiteral("cExOutdate"), 140),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 60),
        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 80),
        GridColumn(QStringLiteral("地址"), QStringLiteral("adder"), 120),
        GridColumn(QStringLiteral("收货人"), QStringLiteral("ccName"), 70),
        GridColumn(QStringLiteral("类型"), QStringLiteral("cXiaotype"), 50).text(saleTypeText),
    };
}

// 应收总额 and 实收总额 take the totals' plain text, and 售出时间 the plain profit with the 毛利 label.
GridColumns SaleBills::printColumns(const std::optional<SaleTotals> &totals)
{
    GridColumn receivable(QStringLiteral("应收总额"), QStringLiteral("yujiaojain"), 70);
    GridColumn received(QStringLiteral("实收总额"), QStringLiteral("sidanjain"), 70);
    GridColumn when(QStringLiteral("售出时间"), QStringLiteral("cExOutdate"), 130);
    if (totals) {
        receivable.footer(totals->receivable.plainText());
        received.footer(totals->received.plainText());
        when.footer(profitText(totals->profit().plainText()));
    }
    return {
        GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 45).footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 80),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 110),
        GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian"), 60),
        GridColumn(QStringLiteral("售出数量"), QStringLiteral("chensu"), 62).sum(),
        GridColumn(QStringLiteral("成本金额"), QStringLiteral("sabenjian"), 65).sum(),
        GridColumn(QStringLiteral("零售价"), QStringLiteral("danjain"), 65).sum(),
        receivable,
        received,
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 40),
        GridColumn(QStringLiteral("产地"), QStringLiteral("candi"), 70),
        when,
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 55),
        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 60),
        GridColumn(QStringLiteral("条形码"), QStringLiteral("barcode"), 100),
    };
}

} // namespace pyt
