#pragma once

#include "app/app_context.h"

#include <QWidget>

namespace pyt {

// The main window of the program.
class TmainForm5 : public QWidget
{
    Q_OBJECT
public:
    explicit TmainForm5(AppContext &ctx, QWidget *parent = nullptr);

private:
    AppContext &m_ctx;
};

} // namespace pyt
