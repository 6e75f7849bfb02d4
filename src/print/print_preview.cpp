/*
 * A dialog that shows one recorded page at a time as an image, with print, PDF save, page
 * navigation and zoom. Every change of page or zoom goes through render. render redraws the whole
 * page at the widget's logical dpi scaled by the zoom percent and refreshes the page label.
 * Printing is done by the caller's callback, and only a successful print closes the dialog.
 */
#include "print/print_preview.h"

#include "ui/msg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pyt {

namespace {

// The button is parented to the toolbar, which owns it.
QToolButton *addButton(QToolBar *bar, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

} // namespace

TPrintPreview::TPrintPreview(const PrintDocument &doc,
                             std::function<bool(const PrintDocument &)> print, int startPercent,
                             QWidget *parent)
    : QDialog(parent), m_doc(doc), m_print(std::move(print))
{
    setWindowTitle(QStringLiteral("打印预览"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);

    printButton = addButton(bar, QStringLiteral("打印"));
    pdfButton = addButton(bar, QStringLiteral("保存为PDF"));
    bar->addSeparator();
    QToolButton *first = addButton(bar, QStringLiteral("首页"));
    QToolButton *prev = addButton(bar, QStringLiteral("上一页"));
    pageLabel = new QLabel(bar);
    pageLabel->setMinimumWidth(90);
    pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel);
    QToolButton *next = addButton(bar, QStringLiteral("下一页"));
    QToolButton *last = addButton(bar, QStringLiteral("末页"));
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    // Five items, 60 to 100 in steps of ten. Each item's data is the percent, which the activated
    // handler reads back.
    for (int z = 60; z <= 100; z += 10)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    closeButton = addButton(bar, QStringLiteral("关闭"));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The canvas is the scroll area's widget, so a page larger than the view scrolls.
    m_canvas = new QLabel;
    m_scroll->setWidget(m_canvas);
    layout->addWidget(m_scroll, 1);

    connect(first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(prev, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QToolButton::clicked, this, [this] { showPage(m_doc.pageCount() - 1); });
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    // Printed, the preview closes so the window behind it (the till's code box) has the keys again.
    connect(printButton, &QToolButton::clicked, this, [this] {
        if (m_print && m_print(m_doc))
            accept();
    });
    // Return and Enter click the print button, so they take the same print-and-close path.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, printButton,
                &QToolButton::click);
    connect(pdfButton, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存为PDF"),
                                                          m_doc.title + QStringLiteral(".pdf"),
                                                          QStringLiteral("PDF (*.pdf)"));
        // An empty path means the dialog was cancelled, and nothing happens; only a failed write
        // shows the error.
        if (!path.isEmpty() && !saveAsPdf(path))
            msg::error(this, QStringLiteral("错误."));
    });

    m_zoom = qBound(60, startPercent, 100);
    // Rounds the clamped percent to the nearest step: 70 gives (10+5)/10 = 1, the 70% item.
    m_zoomBox->setCurrentIndex((m_zoom - 60 + 5) / 10);
    if (const QScreen *screen = this->screen())
        resize(screen->availableSize() * 0.8);
    render();
}

void TPrintPreview::showPage(int page)
{
    // With no pages the upper bound is qMax(0,-1) = 0, so the page stays 0 and render draws a
    // blank sheet.
    m_page = qBound(0, page, qMax(0, m_doc.pageCount() - 1));
    render();
}

void TPrintPreview::setZoom(int percent)
{
    m_zoom = qBound(60, percent, 100);
    // findData returns -1 for a percent that is not a step, such as 65. The box then keeps its
    // selection while render uses the exact percent.
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    render();
}

bool TPrintPreview::saveAsPdf(const QString &path)
{
    return writePdf(m_doc, path);
}

void TPrintPreview::render()
{
    // At 100% an inch of paper takes one logical inch of screen; 70% at 96 dpi renders at 67.2
    // dpi.
    const double dpi = logicalDpiX() * m_zoom / 100.0;
    m_canvas->setPixmap(QPixmap::fromImage(renderPageImage(m_doc, m_page, dpi)));
    m_canvas->adjustSize();
    // An empty document still reads "1 / 1".
    pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(qMax(1, m_doc.pageCount())));
}

} // namespace pyt
