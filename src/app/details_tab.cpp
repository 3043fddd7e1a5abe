/*
 * Shows the stored business row in a form and writes it back on request. The constructor reads
 * nothing, so load() has to run before the form is used: it fills the fields and keeps both the
 * record and the reason of a failed read. save() looks at that reason first and, while there is
 * one, turns the click into another read. A picked logo changes just the label, so its path
 * reaches the store with the next save.
 */
#include "details_tab.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs.h"
#include "pdf/images/logo_file.h"
#include "store/store.h"
#include "text_entry.h"
#include "unread_data.h"

namespace pricelist::ui {
namespace {

QLineEdit* plainEntry(const QString& name)
{
    QLineEdit* entry = makeTextEntry();
    entry->setObjectName(name);
    return entry;
}

// No row yet, and a file that cannot be read, both leave the form empty.
BusinessDetails storedDetails()
{
    Result<BusinessDetails> details = readBusinessDetails();
    return details ? std::move(details).value() : BusinessDetails{};
}

void showBusinessDetails(const BusinessDetails& details, QLineEdit* bName, QLineEdit* bAddr,
                         QLineEdit* bPhone, QLineEdit* bPostal, QLabel* bLogo)
{
    bName->setText(QString::fromStdString(details.name));
    bAddr->setText(QString::fromStdString(details.address));
    bPhone->setText(QString::fromStdString(details.phone));
    bPostal->setText(QString::fromStdString(details.postal));
    bLogo->setText(QString::fromStdString(details.logo));
    bLogo->update();
}

}  // namespace

// Drops the reason of a failed read, so a caller cannot tell it from a missing row;
// DetailsTab::load() keeps it.
void loadBusinessDetails(QLineEdit* bName, QLineEdit* bAddr, QLineEdit* bPhone, QLineEdit* bPostal,
                         QLabel* bLogo)
{
    showBusinessDetails(storedDetails(), bName, bAddr, bPhone, bPostal, bLogo);
}

QFileDialog* makeLogoFileDialog(QWidget* w)
{
    auto* fd = new QFileDialog(w);
    // The dialog deletes itself once it closes, whether a file was picked or not, so each use
    // needs a new one.
    fd->setAttribute(Qt::WA_DeleteOnClose);
    fd->setFileMode(QFileDialog::ExistingFile);
    fd->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog and the Windows and macOS ones match these without
    // regard to case, so logo.PNG is listed too.
    fd->setNameFilter(QStringLiteral("Images (*.jpg *.png *.jpeg)"));
    return fd;
}

DetailsTab::DetailsTab(QWidget* w, QWidget* parent)
    : QWidget(parent), m_window(w), m_name(plainEntry(QStringLiteral("bName"))),
      m_address(plainEntry(QStringLiteral("bAddr"))), m_phone(plainEntry(QStringLiteral("bPhone"))),
      m_postal(plainEntry(QStringLiteral("bPostal"))), m_logo(new QLabel),
      m_selectLogo(new QPushButton(QStringLiteral("Upload Logo"))),
      m_saveBusiness(new QPushButton(QStringLiteral("Save Business Details")))
{
    setObjectName(QStringLiteral("businessForm"));
    m_logo->setObjectName(QStringLiteral("bLogo"));
    m_logo->setTextFormat(Qt::PlainText);
    m_logo->setWordWrap(false);
    m_selectLogo->setObjectName(QStringLiteral("selectLogoBtn"));
    m_saveBusiness->setObjectName(QStringLiteral("saveBusinessBtn"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Company Name"), m_name);
    form->addRow(QStringLiteral("Address"), m_address);
    form->addRow(QStringLiteral("Phone"), m_phone);
    form->addRow(QStringLiteral("Postal"), m_postal);
    form->addRow(QStringLiteral("Logo Path"), m_logo);

    auto* box = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Business/Company Details"));
    heading->setTextFormat(Qt::PlainText);
    box->addWidget(heading);
    // Adding the form to the tab's own layout makes the tab the parent, and so the owner, of the
    // fields and labels created without one.
    box->addLayout(form);
    box->addWidget(m_selectLogo);
    box->addWidget(m_saveBusiness);
    box->addStretch();

    connect(m_selectLogo, &QPushButton::clicked, this, &DetailsTab::uploadLogo);
    connect(m_saveBusiness, &QPushButton::clicked, this, &DetailsTab::save);
}

void DetailsTab::load()
{
    Result<BusinessDetails> details = readBusinessDetails();
    // save() takes an empty reason as a successful read, so success has to clear it just as
    // failure sets it.
    m_unreadReason = details ? std::string() : details.message();
    m_stored = details ? std::move(details).value() : BusinessDetails{};
    showBusinessDetails(m_stored, m_name, m_address, m_phone, m_postal, m_logo);
}

void DetailsTab::readAgain()
{
    // A failed retry changes neither the form nor the reason, so the next press of the save button
    // tries again.
    Result<BusinessDetails> details = readBusinessDetails();
    if (!details) {
        showError(m_window, unreadDataMessage(details.message()));
        return;
    }
    m_unreadReason.clear();
    m_stored = std::move(details).value();
    // This replaces whatever was typed while the details were unread, which is why nothing is
    // saved until the user has checked the form and pressed again.
    showBusinessDetails(m_stored, m_name, m_address, m_phone, m_postal, m_logo);
    showInformation(m_window, QStringLiteral("Details read"),
                    QStringLiteral("The stored business details could be read now and are shown. "
                                   "Check them, then save again."));
}

void DetailsTab::uploadLogo()
{
    QFileDialog* fd = makeLogoFileDialog(m_window);
    // Cancelling emits nothing here, and the label keeps its text.
    connect(fd, &QFileDialog::fileSelected, this, &DetailsTab::logoPicked);
    // open() returns at once; the choice arrives later in logoPicked().
    fd->open();
}

void DetailsTab::logoPicked(const QString& path)
{
    // The picked file must be a readable picture file now, opened without
    // waiting on it; it is closed again at once and read only when a price
    // list is generated.
    if (const Status usable = pdf::checkLogoFile(path.toStdString()); !usable) {
        // A refused file leaves the earlier path in the label.
        showError(m_window, QString::fromStdString(usable.message()));
        return;
    }
    // The path is kept with forward slashes: on Windows C:\art\logo.png becomes C:/art/logo.png,
    // while elsewhere it stays as it is.
    m_logo->setText(QDir::fromNativeSeparators(path));
    m_logo->update();
}

void DetailsTab::save()
{
    // Saved over details never read, the fields left empty would wipe them.
    if (!m_unreadReason.empty()) {
        readAgain();
        return;
    }
    // Bytes that are not valid UTF-8 do not survive the trip through QString, so storedText() is
    // given the stored bytes along with the shown text. The values are positional and must follow
    // the order of the struct's fields.
    const BusinessDetails details{
        storedText(m_name->text(), m_stored.name),   storedText(m_address->text(), m_stored.address),
        storedText(m_phone->text(), m_stored.phone), storedText(m_postal->text(), m_stored.postal),
        storedText(m_logo->text(), m_stored.logo),
    };
    if (const Status saved = saveBusinessDetails(details); !saved) {
        showError(m_window, QString::fromStdString(saved.message()));
        return;
    }
    // The saved record becomes what the next save compares with; after a failed save the old one
    // stays, as does the typed text.
    m_stored = details;
    showInformation(m_window, QStringLiteral("Saved"), QStringLiteral("Business details saved"));
}

}  // namespace pricelist::ui
