// The paint settings: see paint_settings.h.
#include "paint/paint_settings.h"

int16_t fill_pattern = 1;
int16_t line_style = 0;
int16_t line_thickness = 1;
int16_t brush_shape = 0;
int16_t paint_effect = 1;
int16_t air_switch = 1;
int16_t pbr_switch = 0;
