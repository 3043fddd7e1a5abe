#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs.h"
#include "store/store.h"

namespace pricelist::test {

// A store of its own for one test: a fresh pricelist.db in a temporary folder
// that is also the working directory, as the program has it.
class TempStore {
public:
    TempStore() : m_previousDir(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        db = std::move(Database::open("sqlite3", "./pricelist.db")).value();
        initDB();
        items.clear();
    }
    ~TempStore()
    {
        db = Database();
        items.clear();
        QDir::setCurrent(m_previousDir);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
};

// Records what the actions asked the dialogs to show instead of opening them.
class RecordingPresenter : public ui::DialogPresenter {
public:
    struct Shown {
        QString kind;  // "error" or "information"
        QWidget* parent;
        QString title;
        QString text;
    };

    RecordingPresenter() { ui::setDialogPresenter(this); }
    ~RecordingPresenter() override { ui::setDialogPresenter(nullptr); }
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    void showError(QWidget* parent, const QString& error) override
    {
        shown.push_back({QStringLiteral("error"), parent, QString(), error});
    }
    void showInformation(QWidget* parent, const QString& title, const QString& message) override
    {
        shown.push_back({QStringLiteral("information"), parent, title, message});
    }

    std::vector<Shown> shown;
};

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
inline SeenMessageBox answerMessageBox(const std::function<void()>& open)
{
    auto seen = std::make_shared<SeenMessageBox>();
    QTimer::singleShot(0, [seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->appeared = true;
        seen->parent = box->parentWidget();
        seen->icon = box->icon();
        seen->textFormat = box->textFormat();
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen->buttons << button->text();
        if (!box->buttons().isEmpty())
            box->buttons().first()->click();
    });
    open();
    return *seen;
}

}  // namespace pricelist::test
