/*
 * Keeps dialog requests in `shown` in the order they come, from construction, which installs the
 * recorder, to destruction, which leaves no presenter installed.
 */
#include "recording_presenter.h"

#include <QByteArray>

namespace pricelist::testing {

bool operator==(const Message& a, const Message& b)
{
    return a.title == b.title && a.text == b.text && a.parent == b.parent;
}

// Qt Test frees the text with delete[], which qstrdup() allows. Messages that differ only in
// parent print alike.
char* toString(const Message& message)
{
    return qstrdup(QStringLiteral("%1: %2").arg(message.title, message.text).toUtf8().constData());
}

RecordingPresenter::RecordingPresenter()
{
    ui::setDialogPresenter(this);
}

RecordingPresenter::~RecordingPresenter()
{
    ui::setDialogPresenter(nullptr);
}

void RecordingPresenter::showError(QWidget* parent, const QString& error)
{
    shown.append({QStringLiteral("Error"), error, parent});
}

void RecordingPresenter::showInformation(QWidget* parent, const QString& title, const QString& message)
{
    shown.append({title, message, parent});
}

}  // namespace pricelist::testing
