// The drawing order: a 32-bit registry value beside ActivePainter, the Settings menu's choice. As listed is
// the rows' order, blended without a depth test; far to near blends the bars sorted by their distance from
// the eye; opaque tests depth without blending. The two others draw the selected bar's edges over the scene.
#pragma once
#include "cubrix.h"

enum class TDrawingOrder { AsListed = CUBRIX_ORDER_AS_LISTED, FarToNear = CUBRIX_ORDER_FAR_TO_NEAR,
                           Opaque = CUBRIX_ORDER_OPAQUE };

// CUBRIX_DRAWING_ORDER_VALUE: 1 far to near, 2 opaque; absent, any other number or a value of another type
// or size is as listed. The form takes it with SetDrawingOrder.
TDrawingOrder ReadDrawingOrder();
