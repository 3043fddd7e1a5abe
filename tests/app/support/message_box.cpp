/*
 * Answers a modal message box from inside its own event loop. A zero timer is queued before open()
 * blocks; once the box runs, the timer copies what it shows and clicks a button, which lets open()
 * return.
 */
#include "message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <memory>

namespace pricelist::testing {

SeenMessageBox answerMessageBox(const std::function<void()>& open)
{
    return answerMessageBox(open, QString());
}

SeenMessageBox answerMessageBox(const std::function<void()>& open, const QString& button)
{
    // Shared with the timer's function, so the record still exists if that runs after this
    // function has returned.
    auto seen = std::make_shared<SeenMessageBox>();
    QTimer::singleShot(0, [seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box active, `appeared` stays false.
        if (!box) {
            return;
        }
        seen->appeared = true;
        seen->parent = box->parentWidget();
        seen->icon = box->icon();
        seen->textFormat = box->textFormat();
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* shown : box->buttons()) {
            seen->buttons << shown->text();
        }
        // The fallback when no button's text matches.
        QAbstractButton* pressed = box->buttons().isEmpty() ? nullptr : box->buttons().first();
        for (QAbstractButton* candidate : box->buttons()) {
            if (candidate->text() == button) {
                pressed = candidate;
            }
        }
        if (pressed) {
            pressed->click();
        }
    });
    open();
    return *seen;
}

}  // namespace pricelist::testing
