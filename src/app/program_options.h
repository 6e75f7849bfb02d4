#pragma once

namespace pyt {

// `--version` and `--help`: printed to standard output before any window or display is
// needed. Returns the exit code when one of them was given, -1 otherwise.
int handleInfoOptions(int argc, char **argv);

} // namespace pyt
