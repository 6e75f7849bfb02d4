#include "app/app_context.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "db/data_module.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("puyitong"));
    // The windows and prints name 宋体; map it to an installed CJK serif face.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));

    const QString home =
        pyt::resolveProgramFolder(QApplication::arguments(), QApplication::applicationDirPath());

    // The data module comes first: configuration, database, schema, card types.
    pyt::TDataModule1 dataModule(home);
    if (dataModule.start() != pyt::TDataModule1::StartState::Ready) {
        QMessageBox::critical(nullptr, QStringLiteral("错误："), dataModule.startError());
        return 1;
    }
    if (dataModule.keyChangeFailed())
        QMessageBox::information(nullptr, QStringLiteral("提示："), QStringLiteral("修改失败!"));

    pyt::AppContext ctx(dataModule);
    pyt::TmainForm5 mainForm(ctx);
    mainForm.show();
    return QApplication::exec();
}
