#pragma once

#include <QLabel>
#include <QUrl>

namespace pricelist::ui {

// A text that opens its web address with the system's handler when it is
// clicked, or when Space is pressed while it has focus. Without an address it
// still shows its text and does nothing.
class Hyperlink : public QLabel {
    Q_OBJECT
public:
    Hyperlink(const QString& text, const QUrl& url, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();

    QUrl m_url;
};

}  // namespace pricelist::ui
