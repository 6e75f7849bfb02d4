/*
 * Runs the widget tests without a display: uses the offscreen platform unless one is already set,
 * installs the Chinese setup and gives 宋体 a substitute font.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include "ui/chinese.h"

int main(int argc, char **argv)
{
    // Widget tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pyt::installChinese(app);
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
