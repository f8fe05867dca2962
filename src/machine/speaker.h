// The PC speaker: a short square-wave tone (silent headless).
#pragma once
void speaker_tone(int hz, int ms);
