#pragma once

#include "pos/spoken_amounts.h"

namespace pyt {

// Plays wave files on the default sound device with Qt Multimedia. It sits with the windows
// because only the window library links Qt Multimedia; it shows nothing.
class WavePlayer : public SoundOutput
{
public:
    void play(const QString &path) override;
};

} // namespace pyt
