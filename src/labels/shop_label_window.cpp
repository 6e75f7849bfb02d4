/*
 * A dialog that shows the warranty label picture and prints it on a ShopLabelSheet. m_picture
 * holds what printSheet prints, and showPicture sets it together with the shown label. The
 * built-in picture is shown first; image/wq.bmp in the program directory replaces it when
 * readable, and 装入标签图 replaces it with a chosen file of exactly the sheet's picture size.
 */
#include "labels/shop_label_window.h"

#include "app/app_context.h"
#include "labels/label_sheet.h"
#include "ui/msg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace pyt {

TlbaixiaoForm2::TlbaixiaoForm2(AppContext &ctx, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("保修标签打印"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(420, 260);
    // The default chooser returns an empty path on cancel, which loadClicked ignores; replacing
    // chooseFile changes where paths come from.
    chooseFile = [](QWidget *p) {
        QFileDialog d(p, QStringLiteral("装入标签图"));
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(QStringLiteral("bmp"));
        d.setNameFilters({QStringLiteral("位图文件 (*.bmp)"),
                          QStringLiteral("图片文件 (*.bmp *.png *.jpg *.jpeg *.gif)")});
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()
                   ? d.selectedFiles().constFirst()
                   : QString();
    };

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    loadButton = tools->addAction(QStringLiteral("装入标签图"), this, [this] { loadClicked(); });
    printButton = tools->addAction(QStringLiteral("打印"), this, [this] { printSheet(); });
    quitButton = tools->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    m_shown = new QLabel(this);
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setStyleSheet(QStringLiteral("background: #eef1f4;"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(tools);
    box->addWidget(m_shown, 1);

    // The built-in picture is set first, so a missing or unreadable file still leaves something to
    // print.
    showPicture(builtInShopLabel());
    const QString path = QDir(ctx.programDir()).filePath(QStringLiteral("image/wq.bmp"));
    // Without the file the window's own picture serves; a file that cannot be read is reported.
    if (QFileInfo::exists(path)) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            msg::error(this, QStringLiteral("标签图读不出来：") + QDir::toNativeSeparators(path) +
                                 QLatin1Char('\n') + reader.errorString());
        else
            showPicture(image);
    }
}

void TlbaixiaoForm2::showPicture(const QImage &picture)
{
    // Stored before display so that printing uses the same image the window shows.
    m_picture = picture;
    QPixmap shown = QPixmap::fromImage(picture);
    m_shown->setPixmap(shown);
}

bool TlbaixiaoForm2::loadPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        msg::error(this, QStringLiteral("标签图读不出来：") + QDir::toNativeSeparators(path) +
                             QLatin1Char('\n') + reader.errorString());
        return false;
    }
    // A readable file of another size is refused, and the shown picture stays.
    const QSize need = ShopLabelSheet::kPictureSize;
    if (image.size() != need) {
        // The message gives the needed width as 长 and the height as 宽.
        msg::info(this, QStringLiteral("图形大小应该是：长：") + QString::number(need.width()) +
                            QStringLiteral(" 宽：") + QString::number(need.height()) +
                            QStringLiteral("\n图片大小不合适！"));
        return false;
    }
    showPicture(image);
    return true;
}

void TlbaixiaoForm2::loadClicked()
{
    const QString path = chooseFile(this);
    if (!path.isEmpty())
        loadPicture(path);
}

bool TlbaixiaoForm2::printSheet()
{
    // Prints whatever picture is current; a new sheet object is made each time.
    return ShopLabelSheet().print(m_picture);
}

} // namespace pyt
