#pragma once

#include "labels/label_sheet.h"

#include <QDialog>
#include <QStringList>

class QPushButton;

namespace pyt {

// "打印预览：": prints a batch of barcode labels. The caller sets the inputs and shows it; a
// moment after it appears it hides, prints the batch into the preview and closes.
class TpribarcodeForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TpribarcodeForm2(QWidget *parent = nullptr);

    QStringList labelTexts;
    bool formatOne = true;
    bool employeeCard = false;
    QString telephone;
    // Off: showing the window waits for "打印一批" (tests).
    bool printOnShow = true;

    // "打印一批": prints every label text; says which labels printed their value as text.
    bool printBatch();
    QPushButton *printButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_started = false;
};

} // namespace pyt
