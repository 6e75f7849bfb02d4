#pragma once

#include "print/page_record.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace pyt {

// The preview of a print job: zoom 60–100 %, page navigation, print, save as PDF, close.
class TPrintPreview : public QDialog
{
    Q_OBJECT
public:
    // `print` sends the pages to paper; it reports (and shows) its own failures.
    TPrintPreview(const PrintDocument &doc, std::function<bool(const PrintDocument &)> print,
                  int startPercent = 70, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    int zoomPercent() const { return m_zoom; }
    void showPage(int page);
    void setZoom(int percent);
    // Saves without asking for a name (the save button asks first).
    bool saveAsPdf(const QString &path);

    QToolButton *printButton = nullptr;
    QToolButton *pdfButton = nullptr;
    QToolButton *closeButton = nullptr;
    QLabel *pageLabel = nullptr;

private:
    void render();

    PrintDocument m_doc;
    std::function<bool(const PrintDocument &)> m_print;
    int m_page = 0;
    int m_zoom = 70;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_canvas = nullptr;
    QComboBox *m_zoomBox = nullptr;
};

} // namespace pyt
