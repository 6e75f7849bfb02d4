/*
 * A dialog whose public fields carry the labels and options, printed through LabelSheet. With
 * printOnShow set, the first showing prints by itself a moment later; otherwise the "打印一批" button
 * prints.
 */
#include "labels/label_print_window.h"

#include "ui/msg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pyt {

TpribarcodeForm2::TpribarcodeForm2(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印预览："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    printButton = new QPushButton(QStringLiteral("打印一批"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(printButton, &QPushButton::clicked, this, [this] { printBatch(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(cancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("正在准备标签……"), this));
    box->addLayout(buttons);
}

void TpribarcodeForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_started keeps it to one automatic print even if the window is shown again.
    if (!printOnShow || m_started)
        return;
    m_started = true;
    // The delay lets the show finish before hiding. accept() then closes the dialog with Accepted.
    QTimer::singleShot(5, this, [this] {
        hide();
        printBatch();
        accept();
    });
}

bool TpribarcodeForm2::printBatch()
{
    LabelSheet sheet;
    const bool printed = sheet.print(labelTexts, {formatOne, employeeCard, telephone});
    // In the automatic path this dialog is hidden by then, so the warning goes to the parent when
    // there is one.
    if (!sheet.failures().empty())
        msg::warn(parentWidget() ? parentWidget() : this, sheet.failureMessage());
    return printed;
}

} // namespace pyt
