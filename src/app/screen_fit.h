#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

namespace pricelist::ui {

// Where a first window goes when its size does not fit the screen's work
// area (a 1280 pixel wide screen at 150 % has 853 units across): at the
// area's top left, its frame included, sized to fill the area where it was
// too large, so that its title bar and edges stay reachable. The window's
// inner geometry is answered; nothing when the wanted size fits, as the
// window then opens as it is, placed by the system.
std::optional<QRect> fittedWindowGeometry(QSize wanted, const QRect& available, const QMargins& frame);

}  // namespace pricelist::ui
