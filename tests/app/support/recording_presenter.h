#pragma once

#include <QList>
#include <QString>

#include "dialogs.h"

class QWidget;

namespace pricelist::testing {

// What an action asked the dialog seam to show, instead of a message box:
// its title as the box shows it, "Error" for an error.
struct Message {
    QString title;
    QString text;
    QWidget* parent;
};

bool operator==(const Message& a, const Message& b);
char* toString(const Message& message);  // for QCOMPARE

// Records what the actions ask the dialogs to show instead of opening them,
// installed as the dialog seam for as long as it lives.
class RecordingPresenter : public ui::DialogPresenter {
public:
    RecordingPresenter();
    ~RecordingPresenter() override;
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    void showError(QWidget* parent, const QString& error) override;
    void showInformation(QWidget* parent, const QString& title, const QString& message) override;

    QList<Message> shown;
};

}  // namespace pricelist::testing
