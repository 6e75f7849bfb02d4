/*
 * Builds the benchmark shops of a given ShopSize and hands out one open copy per size. generate()
 * fills a fresh database through bulk SQL with categories, products, sold lines, sale bills, the
 * work log, the book and cards, then writes a "complete" stamp file. The result is cached in a
 * folder named by size name and kFixtureVersion, and the stamp's presence is the only test for
 * reuse. ShopFixture::get keeps one fixture per size name; its constructor generates when needed,
 * opens the cached shop once, copies it into a per-run temporary folder and opens that copy with
 * an AppContext whose user is Admin. barcodeOf and leafCategory return values the generator is
 * known to have written.
 */
#include "shop_fixture.h"

#include "db/database.h"
#include "finance/ledger.h"
#include "stock/name_index.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <map>

using namespace pyt;

namespace {

// Raised whenever what the generator writes changes, so an old cached shop is not reused.
constexpr int kFixtureVersion = 1;

// Forty words, indexed 0–39 through the temp table w; a product's name is word base%40 followed by
// the four-digit base/40, so base 85 gives word 5 with "0002". Entry 0 is the word nameFound()
// returns.
const char *const kWords[] = {
    "胶带",   "铅笔", "墨水",   "纸巾",   "电池",   "插座",   "鼠标", "键盘", "硬盘", "内存",
    "水杯",   "毛巾", "牙刷",   "香皂",   "饼干",   "矿泉水", "酱油", "大米", "面粉", "食用油",
    "洗衣粉", "拖把", "扫帚",   "衣架",   "雨伞",   "手套",   "袜子", "围巾", "帽子", "口罩",
    "剪刀",   "胶水", "订书机", "文件夹", "笔记本", "计算器", "台灯", "插头", "灯泡", "螺丝刀",
};

// Made when missing: the run's copy is a temporary folder inside it, made before any shop.
QString cacheRoot()
{
    const QString root = QStringLiteral(PYT_BENCH_DATA_DIR);
    QDir().mkpath(root);
    return root;
}

// With kSmallShop and version 1 this gives "<root>/small-v1"; raising kFixtureVersion points at a
// new folder, leaving the old one unread.
QString cachedHome(const ShopSize &size)
{
    return cacheRoot() +
           QStringLiteral("/%1-v%2").arg(QString::fromLatin1(size.name)).arg(kFixtureVersion);
}

// Leaf category codes under the root "QJS": one group of nine for ten categories, ten groups
// of nine of ten for a thousand.
struct Categories
{
    // Parents always come before their children here. The int is 1 for first-level codes and 0
    // below them, and generate() reads it as "top".
    std::vector<std::pair<QString, int>> all; // code, parent row
    // Codes with no children, in creation order; a code's position here becomes its k in the temp
    // table leaf, which products are dealt over.
    std::vector<QString> leaves;
};

// Each code adds a zero-padded three-digit number to its parent: "QJS" → "QJS001" → "QJS001005" →
// "QJS001005005". Any count below 100 gives 1 + 9 codes with 9 second-level leaves; 100 or more
// gives 10 + 90 + 900 = 1,000 codes with 900 third-level leaves.
Categories categoriesFor(int count)
{
    Categories c;
    const auto code = [](const QString &parent, int n) {
        return parent + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    };
    const int groups = count >= 100 ? 10 : 1;
    const bool third = count >= 100;
    for (int a = 1; a <= groups; ++a) {
        const QString l1 = code(QStringLiteral("QJS"), a);
        c.all.emplace_back(l1, 1);
        for (int b = 1; b <= 9; ++b) {
            const QString l2 = code(l1, b);
            c.all.emplace_back(l2, 0);
            if (!third) {
                c.leaves.push_back(l2);
                continue;
            }
            for (int d = 1; d <= 10; ++d) {
                c.all.emplace_back(code(l2, d), 0);
                c.leaves.push_back(code(l2, d));
            }
        }
    }
    return c;
}

// Prints the seconds since the last restart and restarts the timer, so each line times one stage
// only.
void step(const char *what, QElapsedTimer &t)
{
    std::fprintf(stderr, "  %-28s %6.1f s\n", what, t.elapsed() / 1000.0);
    t.restart();
}

void generate(const ShopSize &size, const QString &home)
{
    // Clears whatever an interrupted earlier run left, since a folder without the stamp is never
    // reused.
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    TDataModule1 dm(home);
    if (dm.start() != TDataModule1::StartState::Ready)
        qFatal("cannot create the shop in %s", qPrintable(home));
    Database &db = dm.db();
    // SQLite stops waiting for the disk on each write; bulk inserts get faster, and a shop cut
    // short lacks the stamp and is rebuilt.
    db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    std::fprintf(stderr, "Generating the %s shop in %s\n", size.name, qPrintable(home));
    QElapsedTimer t;
    t.start();

    // Small shop: 20 stock bills of fifty products, 2000/180 = 11 expenses, 2000 − 40 − 11 = 1,949
    // sale bills. The book then gets saleBills + stockBills + expenses = ledgerRows − stockBills
    // rows.
    const int products = size.products;
    const int stockBills = products / 50;
    const int expenses = size.ledgerRows / 180;
    const int saleBills = size.ledgerRows - 2 * stockBills - expenses;

    // Everything from the word table through the cards is one transaction, committed before the
    // stock value refresh.
    Transaction tx(db);
    // Temp tables live only on this connection and let the SQL below pick a word or a leaf with a
    // join on k.
    db.exec(QStringLiteral("create temp table w (k integer primary key, word text)"));
    for (int k = 0; k < int(std::size(kWords)); ++k)
        db.exec(QStringLiteral("insert into w values (?, ?)"), {k, QString::fromUtf8(kWords[k])});

    const Categories cats = categoriesFor(size.categories);
    // One row per leaf: k as in cats.leaves, code, its own row id and its parent's row id, so
    // products copy category ids without lookups.
    db.exec(QStringLiteral("create temp table leaf (k integer primary key, code text, id int, "
                           "paid int)"));
    {
        Statement cat(db, QStringLiteral("insert into Saincatype (bianma, cName, paID) "
                                         "values (?, ?, ?)"));
        Statement leaf(db, QStringLiteral("insert into leaf values (?, ?, ?, ?)"));
        // Maps each inserted code to its row id; filled in order, so a parent is always found
        // before its children.
        std::map<QString, qint64> ids;
        int k = 0;
        for (const auto &[code, top] : cats.all) {
            // Dropping the last three characters gives the parent code; for a first-level code
            // that is "QJS", which is never inserted and falls back to 1.
            const QString parent = code.chopped(3);
            cat.reset();
            cat.bindAll({code, QStringLiteral("分类") + code.mid(3),
                         top                 ? 1
                         : ids.count(parent) ? ids[parent]
                                             : 1});
            cat.exec();
            ids[code] = db.lastInsertId();
            // Linear search: for the big shop 1,000 codes each scan up to 900 leaves, cheap beside
            // the later inserts.
            if (std::find(cats.leaves.begin(), cats.leaves.end(), code) != cats.leaves.end()) {
                leaf.reset();
                leaf.bindAll({k++, code, ids[code], ids.count(parent) ? ids[parent] : 1});
                leaf.exec();
            }
        }
    }
    step("categories", t);

    // Product rows: stock-in bills of fifty lines over three years; one row in ten is a product
    // taken in again under an earlier name; a quarter of the rows are sold out.
    db.exec(QStringLiteral(
                "insert into Sainbin (ID,barcode,cbiho,cName,cxinho,candi,danjain,DanHo,catypeid,"
                "catypepaid,cinputsu,indanwei,cinpujian,zhoncinpu,bianma,danwei,bifajian,"
                "mindanjain,mandanjain,chensu,cinputdate,cExOutdate,YesDenLuMi,wanlin,dainho,"
                "gongdan,bazu,yesprn) "
                "with recursive n(i) as (select 0 union all select i+1 from n where i<?1-1) "
                "select i+1, printf('69%011d', i), printf('WQ%06d', i+10001), "
                " (select word from w where k=base%40)||printf('%04d', base/40), printf('X-%d', "
                "i%97), '本地', "
                " round(price*1.3, 2), printf('SA%s%03d', strftime('%Y%m%d', day), b%1000), "
                " l.id, l.paid, qty, '个', price, price*qty, l.code, '个', round(price*1.2, 2), "
                " round(price*1.1, 2), round(price*1.5, 2), "
                " case when i*37%100<25 then 0 else 1+i*13%40 end, "
                " day||printf(' %02d:%02d:00', 8+b%10, b*7%60), "
                " day||printf(' %02d:%02d:00', 8+b%10, b*7%60), '铺易通', 'Admin', '-', "
                " '供货商'||(b%30), '-', 0 "
                "from (select i, case when i<?1*9/10 then i else i*13%(?1*9/10) end as base, "
                "      i/50 as b, 1+(i*17%20000)/100.0 as price, 10+i%30 as qty, "
                "      date('2023-01-01', '+'||(i/50*1095/?2)||' days') as day from n) "
                "join leaf l on l.k=i%?3"),
            {products, stockBills, int(cats.leaves.size())});
    // The product insert numbers rows 1..products with barcode "69" plus i in eleven digits. Rows
    // past nine tenths reuse an earlier base, i*13 % (nine tenths): with 1,000 products row 950
    // takes base 650 and so row 650's name. Fifty rows share bill b = i/50, dated
    // b*1095/stockBills days in. Since 37 and 100 share no factor, i*37%100 < 25 marks exactly 25
    // rows in each 100 with zero stock (i=3 gives 11). Leaves are dealt round by i % leaf count.
    step("products", t);

    // Sale bills spread evenly over the three years, from eight in the morning to nine at night.
    db.exec(QStringLiteral("create temp table sb (k integer primary key, bill text, t text)"));
    // t adds s*1095/saleBills days to eight o'clock and a share of 46,800 seconds, thirteen hours,
    // ending at nine. For s=1000 of 1,949: 561 days in and 38,683 seconds past eight, 18:44:43.
    db.exec(
        QStringLiteral("insert into sb "
                       "with recursive n(s) as (select 0 union all select s+1 from n where s<?1-1) "
                       "select s, printf('OA%s%05d', strftime('%Y%m%d', t), s%100000), t from "
                       "(select s, datetime('2023-01-01 08:00:00', '+'||(s*1095/?1)||' days', "
                       " '+'||((s*46800*1095/?1)%46800)||' seconds') as t from n)"),
        {saleBills});
    // 7919 shares no factor with 1,000 or 100,000, so pid = 1 + j*7919 % products visits every
    // product before repeating. Both sizes have at least as many sold lines as sale bills, so s =
    // j*saleBills/soldLines never skips a bill, and each bill gets its lines in order.
    db.exec(QStringLiteral(
                "insert into OutSainbin (SainbinID,cbiho,cName,cxinho,barcode,danwei,DanHo,feilu,"
                "CAHO,OutDanHo,danjain,chensu,sabenjian,cExOutdate,wanlin,catypeid,catypepaid,"
                "bianma,cinpujian,candi,cinputdate,cXiaotype,bifajian,mindanjain,mandanjain,"
                "YesDenLuMi) "
                "with recursive n(j) as (select 0 union all select j+1 from n where j<?1-1) "
                "select p.ID, p.cbiho, p.cName, p.cxinho, p.barcode, p.danwei, p.DanHo, 100, '-', "
                " s.bill, p.danjain*x.q, x.q, p.cinpujian*x.q, s.t, 'Admin', p.catypeid, "
                " p.catypepaid, p.bianma, p.cinpujian, p.candi, p.cinputdate, 0, p.bifajian, "
                " p.mindanjain, p.mandanjain, '铺易通' "
                "from (select j, 1+(j*7919)%?2 as pid, 1+j%3 as q, j*?3/?1 as s from n) x "
                "join Sainbin p on p.ID=x.pid join sb s on s.k=x.s"),
            {size.soldLines, products, saleBills});
    step("sold lines", t);
    // One bill row per sale bill, with cost and paid summed from its lines; ordered by s.k so row
    // ids follow time.
    db.exec(QStringLiteral(
        "insert into Outdan (outDanHo,cExOutdate,sabenjian,yujiaojain,sidanjain,cuilu,feilu,CAHO,"
        "wanlin,YesDenLuMi,adder,ccName,cXiaotype,bazu) "
        "select s.bill, s.t, x.cost, x.paid, x.paid, 0, 100, '-', 'Admin', '铺易通', '-', '-', 0, "
        "'-' from sb s join (select OutDanHo, sum(sabenjian) as cost, sum(danjain) as paid "
        "from OutSainbin group by OutDanHo) x on x.OutDanHo=s.bill order by s.k"));
    // One work-log row per bill row, taken in ID order; liyun is sidanjain minus sabenjian.
    db.exec(QStringLiteral(
        "insert into yaingong (cbiho,outDanHo,ximu,liyun,danjain,yujiaojain,benjain,sidanjain,"
        "bazu,jeiDate,wili) select 'Admin', outDanHo, '出售一批商品', sidanjain-sabenjian, "
        "sidanjain, yujiaojain, sabenjian, sidanjain, '出售一批商品', cExOutdate, 'Admin' "
        "from Outdan order by ID"));
    step("sale bills and work log", t);

    // The book in date order: sales, stock-in bills and the shop's expenses.
    db.exec(QStringLiteral(
                "insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,"
                "saoziOption,sztype,YesDenLuMi,wanlin,danwei,gongdan,gongdanHao,feigauhao,adder,"
                "ccName,cXiaotype,bazu) "
                "select '-', bill, inc, outg, t, item, ty, '铺易通', 'Admin', '-', sup, '-', '-', "
                " '-', '-', 0, '-' from ("
                " select outDanHo as bill, sidanjain as inc, 0 as outg, cExOutdate as t, "
                "  '售货收入' as item, 50 as ty, null as sup from Outdan "
                " union all select DanHo, 0, sum(zhoncinpu), min(cinputdate), '进货支出', 7, "
                "  max(gongdan) from Sainbin group by DanHo "
                " union all select printf('ZI%s%03d', strftime('%Y%m%d', d), e%1000), 0, "
                "  50+e*7%900, d||' 17:30:00', (select ZanMuName from OutZanMutype where "
                "  zutype=ty), ty, null from (select e, case when e%10=7 then 9 else e%10 end "
                "  as ty, date('2023-01-01', '+'||(e*1095/?1)||' days') as d from "
                "  (with recursive n(e) as (select 0 union all select e+1 from n where e<?1-1) "
                "  select e from n))"
                ") order by t"),
            {expenses});
    // The book unites one income row (type 50) per sale bill, one outgo row (type 7) per stock
    // bill at its earliest input time, and expenses. Expense e gets type e%10 with 7 turned into
    // 9, so type 7 stays with stock bills; it costs 50 + e*7%900 and falls at 17:30. The item name
    // comes from OutZanMutype by type.
    step("ledger", t);

    // Card numbers and phone fields are printf of c, so each card's are distinct.
    db.exec(QStringLiteral(
                "insert into FEICA (CAHO,catype,cName,szOrga,szTele,szAddr,riji,usfei,cisu,feilu,"
                "jinfen,bazu,YesDenLuMi) "
                "with recursive n(c) as (select 0 union all select c+1 from n where c<?1-1) "
                "select printf('8%07d', c), c%8, '会员'||c, '-', printf('139%08d', c), '-', "
                "date('2023-01-01', '+'||(c%1095)||' days'), c%5000, c%40, 100-c%4, c%900, '-', "
                "'铺易通' from n"),
            {size.cards});
    tx.commit();
    step("cards", t);

    // Runs on committed rows, outside the generator's transaction.
    Ledger(db).refreshStockValue();
    step("stock value entries", t);
    // The stamp is written only after the database is closed and every stage has finished.
    dm.db().close();
    QFile stamp(home + QStringLiteral("/complete"));
    stamp.open(QIODevice::WriteOnly);
}

// Copies files and subfolders one by one; QFile::copy will not overwrite, so the target starts
// empty. Stops at the first failure and returns false, leaving a partial copy.
bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &fi :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir() ? !copyFolder(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

// One fixture per size name for the whole process, built on first request; a second ShopSize with
// the same name but other numbers gets the first one.
ShopFixture &ShopFixture::get(const ShopSize &size)
{
    static std::map<QString, std::unique_ptr<ShopFixture>> shops;
    auto &slot = shops[QString::fromLatin1(size.name)];
    if (!slot)
        slot.reset(new ShopFixture(size));
    return *slot;
}

// QTemporaryDir fills in the six X's and by default removes the folder when the fixture is
// destroyed, so a run's writes stay out of the cache.
ShopFixture::ShopFixture(const ShopSize &size)
    : m_size(size), m_dir(cacheRoot() + QStringLiteral("/run-XXXXXX"))
{
    const QString cached = cachedHome(size);
    if (!QFile::exists(cached + QStringLiteral("/complete")))
        generate(size, cached);
    {
        // The cached shop follows the upgrade list once, not every run.
        TDataModule1 upgraded(cached);
        upgraded.start();
    }
    if (!copyFolder(cached, m_dir.path()))
        qFatal("cannot copy the %s shop", size.name);
    m_dm = std::make_unique<TDataModule1>(m_dir.path());
    if (m_dm->start() != TDataModule1::StartState::Ready)
        qFatal("cannot open the %s shop", size.name);
    // As the program does while its login dialog waits.
    m_dm->db().extension<NameIndex>().load();
    m_ctx = std::make_unique<AppContext>(*m_dm);
    // The same login name the generator wrote into its rows.
    m_ctx->currentUser = QStringLiteral("Admin");
}

// Steps forward from n % products until a row past the sold-out rule, wrapping to 0 at the end;
// three of every four rows pass, so the loop ends soon. n=3: 111%100=11 is sold out, 4 gives 48,
// so "6900000000004".
QString ShopFixture::barcodeOf(int n) const
{
    // Rows whose number passes the sold-out rule keep stock (see the generator).
    int i = n % m_size.products;
    while (i * 37 % 100 < 25)
        i = (i + 1) % m_size.products;
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

// A third-level leaf for the big shop (100,000 / 900 ≈ 111 products) and a second-level leaf for
// the small one (1,000 / 9 ≈ 111).
QString ShopFixture::leafCategory() const
{
    return m_size.categories >= 100 ? QStringLiteral("QJS005005005") : QStringLiteral("QJS001005");
}
