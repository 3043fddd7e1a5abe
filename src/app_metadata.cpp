/*
 * Keeps one read-only record of identity values, built on the first call and shared by reference;
 * registration and the icon step both read it, so they cannot disagree.
 */
#include "app_metadata.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

namespace pricelist {

const AppMetadata& appMetadata()
{
    // Matched to AppMetadata's fields by position: two texts swapped here would still compile.
    static const AppMetadata metadata{
        QStringLiteral("com.doded.Pricelist"),
        QStringLiteral("vorir-ivode-vadu"),
        QStringLiteral("0.0.1"),
        5,
        QStringLiteral(":/template_icon.png"),
        false,
        {},
    };
    return metadata;
}

void registerAppMetadata()
{
    const AppMetadata& metadata = appMetadata();
    QCoreApplication::setApplicationName(metadata.name);
    QCoreApplication::setApplicationVersion(metadata.version);
    QCoreApplication::setOrganizationDomain(metadata.identifier);
    QGuiApplication::setDesktopFileName(metadata.identifier);
}

void applyAppIcon()
{
    QGuiApplication::setWindowIcon(QIcon(appMetadata().icon));
}

}  // namespace pricelist
