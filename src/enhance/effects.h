// Effects over the Work Area and the x2 / x4 replicates.
#pragma once

int effect_relief();
int effect_reverse();
int effect_solarize();
int effect_melt();
int effect_bentley();
int effect_oil();
int replicate(int factor);   // 2 or 4
