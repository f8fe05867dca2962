// The PC speaker: the front end plays the tone; with no front end hook (the
// headless runner) the machine is silent.
#include "machine/speaker.h"

#include "machine/host.h"

void speaker_tone(int hz, int ms)
{
    if (host.tone)
        host.tone(hz, ms);
}
