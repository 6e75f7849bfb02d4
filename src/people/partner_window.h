#pragma once

#include "people/partners.h"

#include <QDialog>
#include <functional>
#include <map>

class QLineEdit;

namespace pyt {

struct AppContext;
class DataGrid;
class TprintForm1;

// "单位往来：": the shop's customers and suppliers, added, changed, deleted, found and printed.
class TwandanwieForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TwandanwieForm1(AppContext &ctx, QWidget *parent = nullptr);

    // The edit behind a caption such as "单位编号：" or "银行账号：".
    QLineEdit *field(const QString &caption) const;
    DataGrid *grid() const { return m_grid; }

    void selectRow(int row);
    void addPartner();
    void modifyPartner();
    void deletePartner();
    void findPartners();
    // Runs a search as the find dialog would hand it over.
    void search(const QString &caption, const QString &text);
    void printPartners();
    // Lays the partner list into the table print window that "打印" opens.
    void preparePrint(TprintForm1 &f) const;

private:
    void showRow();
    Partner fromFields() const;
    bool run(const std::function<void()> &change);

    AppContext &m_ctx;
    Partners m_partners;
    std::map<QString, QLineEdit *> m_fields;
    DataGrid *m_grid;
};

} // namespace pyt
