// A shop that is killed at random moments: `run` starts the program's data module on a folder
// and posts sales, credit sales, held sales and stock-in lines without end, now and then asking
// for a new database key and starting again to apply it; `check` starts on the folder the way
// the program does and prints every fault it finds. scripts/crash-test kills `run` with
// SIGKILL and calls `check` after each kill.

#include "app/app_context.h"
#include "app/instance_lock.h"
#include "app/myinifile.h"
#include "crash_checks.h"
#include "db/bill_numbers.h"
#include "db/data_module.h"
#include "db/scramble.h"
#include "db/textfmt.h"
#include "maint/settings_store.h"
#include "pos/credit_sale.h"
#include "pos/held_sales.h"
#include "pos/sale_basket.h"
#include "pos/settlement.h"
#include "stock/stock_bills.h"
#include "stock/stockin_posting.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

using namespace pyt;

namespace {

constexpr int kProducts = 12;

QString code(int i)
{
    return QStringLiteral("CT%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString barcode(int i)
{
    return QStringLiteral("69012345%1").arg(i, 5, 10, QLatin1Char('0'));
}

class Shop
{
public:
    Shop(TDataModule1 &dm, quint32 seed) : m_dm(dm), m_ctx(dm), m_random(seed)
    {
        m_ctx.settings = loadSettings(dm.iniPath());
        m_ctx.currentUser = QStringLiteral("Admin");
        // The sale page on show: a basket left by a kill keeps its number.
        SaleBasket basket(db());
        m_shown = basket.isEmpty()
                      ? BillNumbers(db()).saleNumberOnShow(QStringLiteral("..."), now())
                      : basket.firstBillNumber();
    }

    // One step of shop work; false when a key change was asked for and the shop must restart.
    bool step()
    {
        const int r = int(m_random.bounded(100));
        if (r < 20)
            stockIn();
        else if (r < 70)
            cashSale();
        else if (r < 82)
            creditSale();
        else if (r < 97)
            holdAndRecall();
        else
            return !askForNewKey();
        return true;
    }

private:
    Database &db() { return m_dm.db(); }
    int pick(int n) { return int(m_random.bounded(n)); }

    void stockIn()
    {
        if (m_bill.isEmpty() || pick(3) == 0)
            m_bill = StockBills(db()).newBillNumber(now());
        const int i = pick(kProducts);
        TSainbin line;
        line.cbiho = code(i);
        line.barcode = barcode(i);
        line.cName = QStringLiteral("商品%1").arg(i);
        line.DanHo = m_bill;
        line.cinputsu = 1 + pick(20);
        line.cinpujian = Money::fromFen(100 + pick(9900));
        line.danjain = line.cinpujian.scaled(3, 2);
        line.bianma = QStringLiteral("QJS");
        line.cinputdate = now();
        StockInPosting(db(), m_ctx.settings.shopName, m_ctx.currentUser)
            .AddSainbin(line.fitted(), {QStringLiteral("甲厂"), QStringLiteral("G1"), {}});
    }

    // Puts one to three products into the basket; false when nothing is in stock yet.
    bool fillBasket()
    {
        SaleBasket basket(db());
        const int lines = 1 + pick(3);
        for (int n = 0; n < lines; ++n) {
            const CodeLookup found = basket.lookup(barcode(pick(kProducts)));
            if (found.status == CodeLookup::Found && found.available > 0)
                basket.addProduct(found.product, 1 + pick(qMin<qint64>(2, found.available)), false,
                                  m_shown, QStringLiteral("小王"));
        }
        return !basket.isEmpty();
    }

    SettlementRequest request()
    {
        SettlementRequest r;
        r.handler = QStringLiteral("小王");
        for (const BasketLine &l : SaleBasket(db()).lines())
            r.agreed += l.saofei;
        r.paid = r.agreed + Money::fromYuan(pick(50));
        r.billNumber = m_shown;
        r.adder = r.ccName = QStringLiteral("-");
        return r;
    }

    void cashSale()
    {
        if (!fillBasket())
            return;
        const SettlementResult r =
            Settlement(db(), m_dm.cardTypes(), m_ctx.settings.shopName, m_ctx.currentUser)
                .settle(request());
        if (r.outcome == SettlementResult::Posted)
            m_shown = r.billNumber;
    }

    void creditSale()
    {
        if (!fillBasket())
            return;
        const SettlementResult r =
            CreditSale(db(), m_dm.cardTypes(), m_ctx.settings.shopName, m_ctx.currentUser)
                .settle(request(), QStringLiteral("江北五金店"));
        if (r.outcome == SettlementResult::Posted)
            m_shown = r.billNumber;
    }

    void holdAndRecall()
    {
        HeldSales held(db(), m_ctx.settings.shopName);
        if (SaleBasket(db()).isEmpty() && fillBasket()) {
            const HoldResult h =
                held.wagaiAddOUtSainbinsql(QStringLiteral("-"), QStringLiteral("-"), false, now());
            if (h.outcome == HoldResult::Held)
                m_shown = h.nextNumber;
        }
        const std::vector<HeldSale> sales = held.heldSales();
        if (sales.empty() || !SaleBasket(db()).isEmpty())
            return;
        const RecallResult r = held.recall(sales[size_t(pick(int(sales.size())))].number);
        if (r.outcome != RecallResult::Recalled)
            return;
        // A recalled sale is settled under its own number; the screen then shows the counter.
        m_shown = r.number;
        cashSale();
        if (SaleBasket(db()).isEmpty())
            m_shown = BillNumbers(db()).saleNumberOnShow(m_shown, now());
    }

    bool askForNewKey()
    {
        const QString current = unscrambleStored(
            TMyIniFile(m_dm.iniPath())
                .readString(QStringLiteral("SaJicajing"), QStringLiteral("netsrmiws"), QString()));
        const QString next = QStringLiteral("k%1").arg(m_random.generate() % 1000000);
        return requestKeyChange(m_dm.iniPath(), current, next) == KeyChangeResult::Pending;
    }

    TDataModule1 &m_dm;
    AppContext m_ctx;
    QRandomGenerator m_random;
    QString m_shown;
    QString m_bill;
};

int run(const QString &home, quint32 seed)
{
    const auto lock = InstanceLock::acquire(home);
    if (!lock) {
        std::fprintf(stderr, "folder is locked by a running program\n");
        return 3;
    }
    for (quint32 round = 0;; ++round) {
        // Each round is a program start; a key change is applied by the next one.
        TDataModule1 dm(home);
        if (dm.start() != TDataModule1::StartState::Ready) {
            std::fprintf(stderr, "start: %s\n", qPrintable(dm.startError()));
            return 2;
        }
        Shop shop(dm, seed + round);
        while (shop.step()) {
        }
    }
}

int check(const QString &home)
{
    const auto lock = InstanceLock::acquire(home);
    if (!lock) {
        std::printf("fault: the lock of the killed program was not taken over\n");
        return 1;
    }
    TDataModule1 dm(home);
    if (dm.start() != TDataModule1::StartState::Ready) {
        std::printf("fault: start: %s\n", qPrintable(dm.startError()));
        return 1;
    }
    if (!dm.writeProblem().isEmpty())
        std::printf("fault: cannot write: %s\n", qPrintable(dm.writeProblem()));
    const QStringList faults = crashFaults(dm);
    for (const QString &f : faults)
        std::printf("fault: %s\n", qPrintable(f));
    const qint64 sales = dm.db().scalar(QStringLiteral("select count(*) from Outdan")).toLongLong();
    const qint64 lines =
        dm.db().scalar(QStringLiteral("select count(*) from Sainbin")).toLongLong();
    std::printf("checked: %lld sales, %lld stock-in lines\n", sales, lines);
    return faults.isEmpty() && dm.writeProblem().isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("run"))
        return run(args[2], args.size() > 3 ? args[3].toUInt() : 1);
    if (args.size() >= 3 && args[1] == QLatin1String("check"))
        return check(args[2]);
    std::fprintf(stderr, "usage: puyitong_crashloop run HOME [SEED] | check HOME\n");
    return 2;
}
