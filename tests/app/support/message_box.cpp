#include "message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <memory>

namespace pricelist::testing {

SeenMessageBox answerMessageBox(const std::function<void()>& open)
{
    auto seen = std::make_shared<SeenMessageBox>();
    QTimer::singleShot(0, [seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        seen->appeared = true;
        seen->parent = box->parentWidget();
        seen->icon = box->icon();
        seen->textFormat = box->textFormat();
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            seen->buttons << button->text();
        }
        if (!box->buttons().isEmpty()) {
            box->buttons().first()->click();
        }
    });
    open();
    return *seen;
}

}  // namespace pricelist::testing
