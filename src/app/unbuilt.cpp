// Menu items awaiting their operations.
//
// Every function here is the entry point of a menu item whose operation is
// not written yet. Each does nothing and yields 1 ("done"), so the menus
// open, dispatch and come back exactly as they will once the operation
// exists. Whoever writes an operation deletes its stub here and defines the
// function in the file of its own subsystem, under the header that already
// declares it.
#include "clipboard/clipboard.h"
#include "enhance/effects.h"
#include "enhance/histogram.h"
#include "enhance/stretch.h"
#include "geometry/generators.h"
#include "geometry/scale_zoom.h"
#include "geometry/twirls.h"
#include "imagefiles/prf.h"
#include "paint/line_measure.h"
#include "paint/paint_mode.h"
#include "paint/paint_settings.h"
#include "palette/colour_editor.h"
#include "palette/palette_files.h"
#include "palette/reduce.h"

// --- Tool menu

// --- Color menu

// --- Enhance menu

// --- File menu
