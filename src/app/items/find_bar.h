#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace pricelist::ui {

// The bar under the items table that narrows the rows shown to the entries
// whose names contain what is typed: an entry named "Find", how many rows
// are shown, and a close button. Escape in it closes it too. Closing shows
// every row again.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar with the focus in its entry and what it holds selected,
    // so that typing replaces it.
    void open();
    // Hides the bar and shows every row again.
    void close();

    // Says how many of the entries the table shows.
    void showCount(std::size_t shown, std::size_t all);

    QLineEdit* entry() const { return m_entry; }
    QToolButton* closeButton() const { return m_close; }

signals:
    // The text to find changed; empty when the bar was closed.
    void findTextChanged(const QString& text);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_entry;
    QLabel* m_count;
    QToolButton* m_close;
};

}  // namespace pricelist::ui
