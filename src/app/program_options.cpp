/*
 * Looks for the version and help switches and prints the matching text to standard output. Only
 * the first match in argument order counts, so `-h -v` prints the help alone. All other arguments
 * are ignored here.
 */
#include "app/program_options.h"

#include <cstdio>
#include <cstring>

#ifndef PUYITONG_VERSION
// A build that defines no version reports version 0.
#define PUYITONG_VERSION "0"
#endif

namespace pyt {

int handleInfoOptions(int argc, char **argv)
{
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("铺易通 (puyitong) %s\n", PUYITONG_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("用法：puyitong [选项]\n"
                        "铺易通 %s：小店的进货、销售、库存与收支管理。\n"
                        "\n"
                        "选项：\n"
                        "  --home 目录           店铺数据放在这个目录（默认：安装后为\n"
                        "                        "
                        "~/.local/share/puyitong，从源码目录运行时为程序所在目录）\n"
                        "  --reader-send 代码    把读卡器读到的代码交给在同一目录运行的铺易通\n"
                        "  --copy-to-server      把本地数据库复制到设置里的服务器数据库（须为空库），\n"
                        "                        复制后核对每张表的行数；本地文件不改动\n"
                        "  -v, --version         显示版本\n"
                        "  -h, --help            显示本帮助\n",
                        PUYITONG_VERSION);
            return 0;
        }
    }
    return -1;
}

} // namespace pyt
