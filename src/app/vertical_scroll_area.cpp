/*
 * Derives the area's width from its content and leaves the height to QScrollArea.
 */
#include "vertical_scroll_area.h"

#include <QScrollBar>

namespace pricelist::ui {

VerticalScrollArea::VerticalScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(content);
}

int VerticalScrollArea::widthAround(int contentWidth) const
{
    // The bar's width is reserved even while it is hidden: content 400, frame 1 and bar 17 give
    // 419.
    return contentWidth + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    const QSize base = QScrollArea::minimumSizeHint();
    if (!widget()) {
        return base;
    }
    return {widthAround(widget()->minimumSizeHint().width()), base.height()};
}

QSize VerticalScrollArea::sizeHint() const
{
    const QSize base = QScrollArea::sizeHint();
    if (!widget()) {
        return base;
    }
    // QScrollArea caps its own hint, so wide content has to raise the width here.
    return {qMax(base.width(), widthAround(widget()->sizeHint().width())), base.height()};
}

}  // namespace pricelist::ui
