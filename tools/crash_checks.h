#pragma once

#include <QStringList>

namespace pyt {

class TDataModule1;

// What must hold in a shop folder after any kill: a start that reaches the data, a login,
// an intact file, every bill whole and under a number of its own, stock that adds up. Returns
// one line per fault found, none when the shop is sound.
QStringList crashFaults(TDataModule1 &dm);

} // namespace pyt
