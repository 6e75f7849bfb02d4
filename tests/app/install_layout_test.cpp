#include "app/install_layout.h"
#include "app/program_options.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pyt::testing {
namespace {

TEST(InstallLayout, InstalledProgramKeepsTheShopInTheUsersFolderAndReadsSharedFiles)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    const QString bin = prefix.filePath("bin");
    const QString shop = prefix.filePath("shop");
    ASSERT_TRUE(QDir().mkpath(shop));

    // From the build folder: shop and sounds beside the executable.
    EXPECT_FALSE(isInstalledLayout(bin));
    EXPECT_EQ(defaultProgramFolder(bin), bin);
    EXPECT_EQ(resourceFolder(bin, shop), bin);

    // Installed: <prefix>/share/puyitong holds the read-only files.
    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/puyitong/sound"));
    EXPECT_TRUE(isInstalledLayout(bin));
    EXPECT_EQ(defaultProgramFolder(bin),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/puyitong");
    EXPECT_EQ(resourceFolder(bin, shop), prefix.filePath("share/puyitong"));

    // A shop with recordings of its own speaks with those.
    ASSERT_TRUE(QDir(shop).mkpath("sound"));
    EXPECT_EQ(resourceFolder(bin, shop), shop);
}

// What handleInfoOptions prints for the arguments, and the code it returns.
std::pair<int, QString> runOptions(std::vector<const char *> args)
{
    std::vector<char *> argv;
    for (const char *a : args)
        argv.push_back(const_cast<char *>(a));
    ::testing::internal::CaptureStdout();
    const int code = handleInfoOptions(int(argv.size()), argv.data());
    return {code, QString::fromStdString(::testing::internal::GetCapturedStdout())};
}

TEST(ProgramOptions, VersionAndHelpAnswerBeforeAnyWindowAndOtherOptionsPassOn)
{
    EXPECT_EQ(runOptions({"puyitong", "--version"}),
              std::make_pair(0, QStringLiteral("铺易通 (puyitong) 2.55\n")));
    const auto [code, usage] = runOptions({"puyitong", "--home", "/tmp/x", "--help"});
    EXPECT_EQ(code, 0);
    for (const char *option : {"--home", "--reader-send", "--version", "--help"})
        EXPECT_TRUE(usage.contains(QString::fromLatin1(option))) << option;
    EXPECT_EQ(runOptions({"puyitong", "--home", "/tmp/x"}), std::make_pair(-1, QString()));
    EXPECT_EQ(runOptions({"puyitong"}), std::make_pair(-1, QString()));
}

} // namespace
} // namespace pyt::testing
