#pragma once

#include <QScrollArea>

namespace pricelist::ui {

// A scroll area that scrolls vertically only. Its content always spans the
// full width, and the area is never narrower than the content needs, so a
// long line widens the window instead of being cut off.
class VerticalScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit VerticalScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    int widthAround(int contentWidth) const;
};

}  // namespace pricelist::ui
