#include "app/main_window.h"

namespace pyt {

TmainForm5::TmainForm5(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("铺易通："));
    resize(1024, 700);
}

} // namespace pyt
