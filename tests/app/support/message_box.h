#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace pricelist::testing {

// What a real message box showed before the test pressed its only button.
struct SeenMessageBox {
    bool appeared = false;
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat textFormat = Qt::AutoText;
    QString title;
    QString text;
    QStringList buttons;
};

// Runs `open`, which shows a modal message box, reads that box once it is up
// and closes it with its first button.
SeenMessageBox answerMessageBox(const std::function<void()>& open);

// The same, but closes the box with its button `button`; when it has no such
// button, with its first.
SeenMessageBox answerMessageBox(const std::function<void()>& open, const QString& button);

}  // namespace pricelist::testing
