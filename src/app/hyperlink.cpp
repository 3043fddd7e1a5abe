/*
 * Makes a label act as a link: a left click or Space leads to open(), which hands a non-empty
 * address to the system.
 */
#include "hyperlink.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>

namespace pricelist::ui {

Hyperlink::Hyperlink(const QString& text, const QUrl& url, QWidget* parent) : QLabel(text, parent), m_url(url)
{
    setTextFormat(Qt::PlainText);
    setForegroundRole(QPalette::Link);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void Hyperlink::mouseReleaseEvent(QMouseEvent* event)
{
    // The release comes to the label that was pressed even when the pointer has left it, so
    // dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
    }
    QLabel::mouseReleaseEvent(event);
}

void Hyperlink::keyPressEvent(QKeyEvent* event)
{
    // Ignoring auto-repeat makes a held Space open the address once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        open();
        return;
    }
    QLabel::keyPressEvent(event);
}

void Hyperlink::open()
{
    // A failure of the system to open the address is the toolkit's to log.
    if (!m_url.isEmpty()) {
        QDesktopServices::openUrl(m_url);
    }
}

}  // namespace pricelist::ui
