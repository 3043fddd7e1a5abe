#pragma once

#include <QString>

#include <string>

namespace pricelist::ui {

// What the user is told when the stored data could not be read (another
// program holds a lock on the file, the file is damaged): the store's
// reason, that nothing is saved or printed from data that was not read, and
// what to do.
QString unreadDataMessage(const std::string& reason);

// What the user is told when the database cannot be opened or made in the
// folder the program was started in: the folder, the reason, and that the
// price list cannot be kept there.
QString unusableFolderMessage(const QString& folder, const std::string& reason);

}  // namespace pricelist::ui
