// The shape classes of the engine, registered in the order documents and tools know them.
#include "engine/effects/dtp_effect_shape.h"
#include "engine/page/dtp_page.h"
#include "engine/shape/dtp_shape.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "engine/shapes/dtp_freehand_shape.h"
#include "engine/shapes/dtp_group_shape.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_pentagon_shape.h"
#include "engine/shapes/dtp_place_holder.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_rhombus_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_snap_bitmap.h"
#include "engine/shapes/dtp_sony_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/shapes/dtp_trapezoid_shape.h"
#include "engine/shapes/dtp_triangle_shape.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_poly_memo.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"

// The order is fixed by these lines alone. Plain calls in one function run from top to bottom,
// whereas global objects in the shapes' own source files would be initialised in an order the
// language leaves open between files. Insert, move or sort lines only if whatever relies on the
// order can take it. A new shape class needs its header included above and its own call here.
void RegisterShapeClasses()
{
    AddShapeClass<TdtpShape>();
    AddShapeClass<TdtpPage>();
    AddShapeClass<TdtpPolygonShape>();
    AddShapeClass<TdtpEllipseShape>();
    AddShapeClass<TdtpRectangleShape>();
    AddShapeClass<TdtpRoundRectShape>();
    AddShapeClass<TdtpTriangleShape>();
    AddShapeClass<TdtpPentagonShape>();
    AddShapeClass<TdtpStarShape>();
    AddShapeClass<TdtpTrapezoidShape>();
    AddShapeClass<TdtpRhombusShape>();
    AddShapeClass<TdtpSonyShape>();
    AddShapeClass<TdtpLineShape>();
    AddShapeClass<TdtpFreehandShape>();
    AddShapeClass<TdtpBitmapShape>();
    AddShapeClass<TdtpSnapBitmap>();
    AddShapeClass<TdtpExposedMetafile>();
    AddShapeClass<TdtpEffectShape>();
    AddShapeClass<TdtpGroupShape>();
    AddShapeClass<TdtpPlaceHolder>();
    AddShapeClass<TdtpTextShape>();
    AddShapeClass<TdtpMemoShape>();
    AddShapeClass<TdtpPolygonText>();
    AddShapeClass<TdtpCurvedText>();
    AddShapeClass<TdtpWavyText>();
    // No header above carries this class's name; its declaration arrives through one of the other
    // includes. An include that seems to serve only one class may therefore be needed by this line
    // too, so check here before dropping or splitting a text header.
    AddShapeClass<TdtpOutLineText>();
    AddShapeClass<TdtpPolyMemo>();
    AddShapeClass<TdtpProjectiveText>();
}
