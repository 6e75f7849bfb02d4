#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QAction;
class QLabel;

namespace pyt {

struct AppContext;

// "保修标签打印": one A4 sheet of the shop's own small picture label (a warranty sticker).
// The picture comes from "image/wq.bmp" in the program folder, or is the window's own.
class TlbaixiaoForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TlbaixiaoForm2(AppContext &ctx, QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    QLabel *pictureLabel() const { return m_shown; }

    // "装入标签图" with the file already chosen; false when the picture was refused.
    bool loadPicture(const QString &path);
    void loadClicked();
    bool printSheet();

    QAction *loadButton = nullptr;
    QAction *printButton = nullptr;
    QAction *quitButton = nullptr;
    // Where "装入标签图" gets its file name; a file dialog unless replaced.
    std::function<QString(QWidget *)> chooseFile;

private:
    void showPicture(const QImage &picture);

    QImage m_picture;
    QLabel *m_shown;
};

} // namespace pyt
