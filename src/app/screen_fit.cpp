/*
 * Fits a window size into a screen's work area, allowing for the frame.
 */
#include "screen_fit.h"

namespace pricelist::ui {

std::optional<QRect> fittedWindowGeometry(QSize wanted, const QRect& available, const QMargins& frame)
{
    if (wanted.width() <= available.width() && wanted.height() <= available.height()) {
        return std::nullopt;
    }
    const QRect inner = available.marginsRemoved(frame);
    // 900 by 600 in 853 by 480 at (0, 0), with margins 8, 31, 8, 8, gives 837 by 441 at (8, 31).
    return QRect(inner.topLeft(), wanted.boundedTo(inner.size()));
}

}  // namespace pricelist::ui
