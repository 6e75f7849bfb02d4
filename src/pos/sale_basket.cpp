/*
 * Finds the batch to sell for a typed or scanned code and keeps the till's basket as rows of the
 * `LinSainbin` table. `lookup` searches `Sainbin` by barcode, then by `cbiho`, and picks a batch.
 * It then takes off what the basket already holds of that `cbiho`, through `quantityInBasket`.
 * `addProduct` either inserts a line for a batch or raises the line that batch already has.
 * `lines`, `isEmpty`, `firstBillNumber` and `deleteLine` read or remove those rows. `cardLookup`
 * reads a member card from `feica` and copies its stored totals into the matching entry of the
 * shared card-type list.
 */
#include "pos/sale_basket.h"

#include "db/textfmt.h"

namespace pyt {

namespace {

// The order of these columns is the order of the indexes `productFrom` reads, so a column added or
// moved here must move there too.
const char kProductColumns[] = "ID,cbiho,barcode,DanHo,cName,cxinho,danwei,bianma,cinputdate,"
                               "candi,gongdan,danjain,bifajian,mindanjain,mandanjain,cinpujian,"
                               "chensu";

// Reads one row selected with `kProductColumns` by position; money columns go through
// `Money::fromStored`.
ProductRow productFrom(const Statement &st)
{
    ProductRow p;
    p.ID = st.integer(0);
    p.cbiho = st.text(1);
    p.barcode = st.text(2);
    p.DanHo = st.text(3);
    p.cName = st.text(4);
    p.cxinho = st.text(5);
    p.danwei = st.text(6);
    p.bianma = st.text(7);
    p.cinputdate = st.text(8);
    p.candi = st.text(9);
    p.gongdan = st.text(10);
    p.danjain = Money::fromStored(st.value(11));
    p.bifajian = Money::fromStored(st.value(12));
    p.mindanjain = Money::fromStored(st.value(13));
    p.mandanjain = Money::fromStored(st.value(14));
    p.cinpujian = Money::fromStored(st.value(15));
    p.chensu = st.integer(16);
    return p;
}

// `column` is put into the SQL text, while `value` is bound. Rows come ordered by `danjain`,
// highest first, which is what lets `lookup` take the first batch with `chensu` above zero as the
// highest-priced one.
std::vector<ProductRow> productsWhere(Database &db, const char *column, const QString &value)
{
    Statement st(db, QStringLiteral("select %1 from Sainbin where %2=? order by danjain desc")
                         .arg(QLatin1String(kProductColumns), QLatin1String(column)));
    st.bind(1, value);
    std::vector<ProductRow> rows;
    while (st.step())
        rows.push_back(productFrom(st));
    return rows;
}

} // namespace

QString SaleBasket::barcodeForSearch(const QString &trimmed)
{
    // Only one leading zero goes, and only for even lengths: "0123" becomes "123", while "01234"
    // and "1234" stay as they are.
    if (trimmed.size() % 2 == 0 && trimmed.startsWith(QLatin1Char('0')))
        return trimmed.mid(1);
    return trimmed;
}

CodeLookup SaleBasket::lookup(const QString &typed)
{
    CodeLookup result;
    // A blank or all-space code returns with status `Empty`, so the page does nothing.
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return result;

    // The barcode search uses the stripped form, but the `cbiho` search falls back to the trimmed
    // code as typed.
    std::vector<ProductRow> rows = productsWhere(m_db, "barcode", barcodeForSearch(code));
    if (rows.empty())
        rows = productsWhere(m_db, "cbiho", code);
    // Set before the remaining checks, so every early return below reports `NotFound`.
    result.status = CodeLookup::NotFound;
    if (rows.empty())
        return result;

    const ProductRow *chosen = nullptr;
    for (const ProductRow &row : rows) {
        if (row.chensu > 0) {
            chosen = &row;
            break;
        }
    }
    // With no batch in stock a negative last batch is still taken; the availability check
    // below turns it away like an empty one.
    if (!chosen) {
        // `rows.back()` is the lowest-priced batch. When it is exactly 0 the code is not found;
        // when it is negative it is kept and refused at the availability check.
        if (rows.back().chensu == 0)
            return result;
        chosen = &rows.back();
    }

    // The subtraction is per `cbiho`, across all batches of that code. Example: `chensu` 5 with 3
    // already in the basket gives 2; with 5 in the basket it gives 0, and the result stays
    // `NotFound`.
    const qint64 available = chosen->chensu - quantityInBasket(chosen->cbiho);
    if (available <= 0)
        return result;
    result.status = CodeLookup::Found;
    result.product = *chosen;
    result.available = available;
    return result;
}

qint64 SaleBasket::quantityInBasket(const QString &cbiho)
{
    // Adds up `chensu` over every basket line with this `cbiho`; `coalesce` makes it 0 when there
    // is none.
    return m_db
        .scalar(QStringLiteral("select coalesce(sum(chensu),0) from LinSainbin where "
                               "cbiho=?"),
                {cbiho})
        .toLongLong();
}

// Quantities of zero or below return `Nothing` and write nothing; above `kMaxQuantity` they return
// `TooLarge`.
SaleBasket::Added SaleBasket::addProduct(const ProductRow &p, qint64 quantity, bool wholesale,
                                         const QString &billNumber, const QString &seller)
{
    if (quantity <= 0)
        return Added::Nothing;
    if (quantity > kMaxQuantity)
        return Added::TooLarge;

    // The line is matched by `SainbinID`. Because this method only inserts when no match is found,
    // each batch gets one basket line.
    Statement find(m_db, QStringLiteral("select ID,chensu,danjain,bifajian from LinSainbin "
                                        "where SainbinID=?"));
    find.bind(1, p.ID);
    if (find.step()) {
        const qint64 lineId = find.integer(0);
        const qint64 newQuantity = find.integer(1) + quantity;
        // A raised line is priced from its own stored columns: `bifajian` (column 3) when selling
        // wholesale, `danjain` (column 2) otherwise.
        const Money unitPrice = Money::fromStored(find.value(wholesale ? 3 : 2));
        const std::optional<Money> amount = unitPrice.times(newQuantity);
        // Both the summed quantity and the product must fit; when either fails, the line is left
        // untouched.
        if (newQuantity > kMaxQuantity || !amount)
            return Added::TooLarge;
        // The pending select is reset before the same table is written.
        find.reset();
        m_db.exec(QStringLiteral("update LinSainbin set chensu=?,saofei=? where ID=?"),
                  {newQuantity, amount->toSql(), lineId});
        return Added::Raised;
    }

    // Example: wholesale with `bifajian` 3.50 and quantity 4 gives `saofei` 14.00. `danjain` is
    // stored as zero, `bifajian` and `sijindanjain` as 3.50, and `cXiaotype` as 1.
    const Money unitPrice = wholesale ? p.bifajian : p.danjain;
    const std::optional<Money> amount = unitPrice.times(quantity);
    if (!amount)
        return Added::TooLarge;
    // `IDD` and `SainbinID` both get the batch ID; `feilu` 100, `CAHO` "-" and both `catype`
    // columns 0 are fixed values.
    m_db.exec(QStringLiteral(
                  "insert into LinSainbin (IDD,SainbinID,cbiho,barcode,DanHo,cName,cxinho,danwei,"
                  "cinpujian,bianma,cinputdate,candi,gongdan,danjain,bifajian,mindanjain,"
                  "mandanjain,sijindanjain,cXiaotype,chensu,saofei,outDanHo,feilu,CAHO,"
                  "cExOutdate,wanlin,catypeid,catypepaid) values "
                  "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,100,'-',?,?,0,0)"),
              {p.ID,
               p.ID,
               p.cbiho,
               p.barcode,
               p.DanHo,
               p.cName,
               p.cxinho,
               p.danwei,
               p.cinpujian.toSql(),
               p.bianma,
               p.cinputdate,
               p.candi,
               p.gongdan,
               (wholesale ? Money() : p.danjain).toSql(),
               (wholesale ? p.bifajian : Money()).toSql(),
               p.mindanjain.toSql(),
               p.mandanjain.toSql(),
               unitPrice.toSql(),
               wholesale ? 1 : 0,
               quantity,
               amount->toSql(),
               billNumber,
               nowText(),
               seller});
    return Added::NewLine;
}

bool SaleBasket::deleteLine(qint64 lineId)
{
    m_db.exec(QStringLiteral("delete from LinSainbin where ID=?"), {lineId});
    // Reports whether the delete removed a row; an unknown ID gives false.
    return m_db.changes() > 0;
}

std::vector<BasketLine> SaleBasket::lines()
{
    // Ordered by `ID`, the same order the page's grid query uses.
    Statement st(
        m_db, QStringLiteral("select ID,SainbinID,cbiho,barcode,DanHo,outDanHo,cName,CAHO,cxinho,"
                             "danwei,candi,gongdan,cinputdate,cExOutdate,bianma,wanlin,feilu,"
                             "danjain,bifajian,mindanjain,mandanjain,sijindanjain,saofei,cinpujian,"
                             "chensu,catypeid,catypepaid,cXiaotype from LinSainbin order by ID"));
    std::vector<BasketLine> out;
    while (st.step()) {
        BasketLine l;
        l.ID = st.integer(0);
        l.SainbinID = st.integer(1);
        l.cbiho = st.text(2);
        l.barcode = st.text(3);
        l.DanHo = st.text(4);
        l.outDanHo = st.text(5);
        l.cName = st.text(6);
        l.CAHO = st.text(7);
        l.cxinho = st.text(8);
        l.danwei = st.text(9);
        l.candi = st.text(10);
        l.gongdan = st.text(11);
        l.cinputdate = st.text(12);
        l.cExOutdate = st.text(13);
        l.bianma = st.text(14);
        l.wanlin = st.text(15);
        l.feilu = Rate::fromStored(st.value(16));
        l.danjain = Money::fromStored(st.value(17));
        l.bifajian = Money::fromStored(st.value(18));
        l.mindanjain = Money::fromStored(st.value(19));
        l.mandanjain = Money::fromStored(st.value(20));
        l.sijindanjain = Money::fromStored(st.value(21));
        l.saofei = Money::fromStored(st.value(22));
        l.cinpujian = Money::fromStored(st.value(23));
        l.chensu = st.integer(24);
        l.catypeid = st.integer(25);
        l.catypepaid = st.integer(26);
        l.cXiaotype = int(st.integer(27));
        out.push_back(std::move(l));
    }
    return out;
}

bool SaleBasket::isEmpty()
{
    // The query yields 1 when any line exists, so the basket counts as empty only when the scalar
    // comes back invalid.
    return !m_db.scalar(QStringLiteral("select 1 from LinSainbin limit 1")).isValid();
}

QString SaleBasket::firstBillNumber()
{
    // The earliest line by `ID` gives the number, trimmed.
    return m_db.scalar(QStringLiteral("select outDanHo from LinSainbin order by ID limit 1"))
        .toString()
        .trimmed();
}

// Returns nullptr both for a card with no `feica` row and for a `catype` missing from the list. On
// success it writes the card's stored values into that shared list entry and returns a pointer
// into `cardTypes`.
Tfeitype *cardLookup(Database &db, std::vector<Tfeitype> &cardTypes, const QString &cardNumber)
{
    Statement st(db, QStringLiteral("select catype,usfei,jinfen from feica where caho=?"));
    st.bind(1, cardNumber);
    if (!st.step())
        return nullptr;
    const int catype = int(st.integer(0));
    for (Tfeitype &type : cardTypes) {
        if (type.ctype == catype) {
            type.Oldusfei = Money::fromStored(st.value(1));
            type.Oldjinfen = int(st.integer(2));
            type.Oldctype = catype;
            return &type;
        }
    }
    return nullptr;
}

} // namespace pyt
