#pragma once

#include <QMap>
#include <QString>

namespace pricelist {

// The application's fixed identity as the toolkit knows it.
struct AppMetadata {
    QString identifier;
    QString name;
    QString version;
    int buildNumber;
    QString icon;  // resource path of the 512 by 512 PNG
    bool release;
    QMap<QString, QString> custom;
};

const AppMetadata& appMetadata();

// Gives the toolkit the application's name, version and identifier. Must run
// before the application object is created.
void registerAppMetadata();

// Makes the metadata icon the application's and so every window's icon. Needs
// the application object.
void applyAppIcon();

}  // namespace pricelist
