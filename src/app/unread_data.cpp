/*
 * Words the two messages for stored data that cannot be read or kept.
 */
#include "unread_data.h"

#include <QDir>

namespace pricelist::ui {

QString unreadDataMessage(const std::string& reason)
{
    // The full stop after the reason is added here, so `reason` should come without one.
    return QStringLiteral("The stored data could not be read: ") + QString::fromStdString(reason) +
           QStringLiteral(".\n\nNothing is saved or printed until it is read, so that nothing stored is "
                          "lost. Close any other program that uses pricelist.db, then try again.");
}

QString unusableFolderMessage(const QString& folder, const std::string& reason)
{
    // Qt writes paths with forward slashes; on Windows the user sees C:\Lists, not C:/Lists.
    return QStringLiteral("The price list cannot be kept in the folder \"") +
           QDir::toNativeSeparators(folder) + QStringLiteral("\": ") + QString::fromStdString(reason) +
           QStringLiteral(".\n\nStart the program from a folder you can write to.");
}

}  // namespace pricelist::ui
