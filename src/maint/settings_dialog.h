#pragma once

#include "app/app_context.h"
#include "maint/settings_store.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace pyt {

// The settings dialog: shop identity, receipt texts, switches, price limits, the database key
// and the operation log.
class TsetForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TsetForm1(AppContext &ctx, QWidget *parent = nullptr);

    // "保存返回": false (and the dialog stays open) when a number is not a number.
    bool saveAndReturn();
    // "确定修改".
    void changeKey();
    // "测试连接": signs in to the server the boxes name (saved or not) and says what came back.
    void testConnection();
    // "复制到服务器": the local shop file into the empty server database the boxes name.
    void copyLocalToServer();
    QRadioButton *remoteChoice() const { return m_remote; }
    QRadioButton *localChoice() const { return m_local; }

    QLineEdit *edit(const QString &name) const;
    QCheckBox *check(const QString &name) const;
    QTabWidget *pages() const { return m_pages; }
    QTableWidget *logGrid() const { return m_log; }
    QLabel *previewLine(int i) const { return m_preview[i]; }
    // 小票打印机: the A4 page, 58 mm or 80 mm.
    QComboBox *paperBox() const { return m_paper; }

private:
    QWidget *buildSystemPage();
    QWidget *buildPricingPage();
    QWidget *buildPrintPage();
    QWidget *buildReceiptPrinterGroup(QWidget *page);
    QWidget *buildOtherPage();
    QLineEdit *addEdit(const QString &name, const QString &text);
    QCheckBox *addCheck(const QString &caption, bool on);
    void fillLog();
    void updatePreview();
    SettingsForm collect() const;

    AppContext &m_ctx;
    SettingsForm m_form;
    QTabWidget *m_pages;
    std::map<QString, QLineEdit *> m_edits;
    std::map<QString, QCheckBox *> m_checks;
    QRadioButton *m_local = nullptr;
    QRadioButton *m_remote = nullptr;
    QWidget *m_localPanel = nullptr;
    QWidget *m_networkPanel = nullptr;
    QRadioButton *m_usage[3] = {};
    QLabel *m_preview[4] = {};
    QComboBox *m_paper = nullptr;
    QTableWidget *m_log = nullptr;
};

} // namespace pyt
