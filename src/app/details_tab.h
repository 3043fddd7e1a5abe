#pragma once

#include <QWidget>

#include <string>

#include "models/business_details.h"

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pricelist::ui {

// Fills the Details widgets from the stored business row. With no row, or on
// any failure, the fields not read are left empty.
void loadBusinessDetails(QLineEdit* bName, QLineEdit* bAddr, QLineEdit* bPhone, QLineEdit* bPostal,
                         QLabel* bLogo);

// The file dialog of "Upload Logo" over `w`: lists folders and the files whose
// extension is .jpg, .png or .jpeg in any case.
QFileDialog* makeLogoFileDialog(QWidget* w);

// The Details tab, `businessForm`: the business's name, address, phone and
// postal address, the logo path with "Upload Logo", and "Save Business
// Details". Its dialogs open over `w`.
class DetailsTab : public QWidget {
    Q_OBJECT
public:
    explicit DetailsTab(QWidget* w, QWidget* parent = nullptr);

    QLineEdit* bName() const { return m_name; }
    QLineEdit* bAddr() const { return m_address; }
    QLineEdit* bPhone() const { return m_phone; }
    QLineEdit* bPostal() const { return m_postal; }
    QLabel* bLogo() const { return m_logo; }
    QPushButton* selectLogoBtn() const { return m_selectLogo; }
    QPushButton* saveBusinessBtn() const { return m_saveBusiness; }

    // Fills the form from the store (see loadBusinessDetails) and keeps
    // whether that read failed.
    void load();

    // Why the stored details could not be read when the form was filled;
    // empty when they were. While they are unread, "Save Business Details"
    // reads them again instead of saving over them.
    const std::string& unreadReason() const { return m_unreadReason; }

private:
    void uploadLogo();
    void logoPicked(const QString& path);
    void save();
    void readAgain();

    QWidget* m_window;
    // What the form was filled from: a field the user leaves as it is saves
    // these bytes unchanged.
    BusinessDetails m_stored;
    std::string m_unreadReason;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_phone;
    QLineEdit* m_postal;
    QLabel* m_logo;
    QPushButton* m_selectLogo;
    QPushButton* m_saveBusiness;
};

}  // namespace pricelist::ui
